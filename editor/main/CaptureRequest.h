#pragma once
// What a capture records and how it ends, as the capture dialog and the
// Quick Wizard ask LoomRun's hook engine for it (the capture settings of the
// activation table).
#include <cstdint>
#include <string>

namespace editor {

struct CaptureRequest {
  bool Keys = true;
  // The user will press Alt to open menus while capturing.
  bool DoubleAlt = false;
  bool Mouse = false;
  // Mouse positions relative to: 1 the screen, 2 the top-most window, 3 the last position.
  int RelativeTo = 1;
  bool ClicksOnly = false;
  bool WindowSize = false;
  // The timing is recorded, at speed 1 actual, 2 half, 3 double, 4 quadruple, 5 ten times.
  bool Time = false;
  int Speed = 1;
  // The macro the capture fills; 1000 when it belongs to none.
  std::int32_t Macro = 1000;
  // The hot-key codes that end the capture; -1 for none.
  std::int64_t StopKey = -1;
  std::int64_t OwnKey = -1;
  // The macro takes the program scope of the window in front when the capture ends.
  bool AsProgram = false;
  // The title of the window the capture starts in; empty: the editor steps aside.
  std::string Window;
};

}  // namespace editor
