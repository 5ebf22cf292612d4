#pragma once
// Keyboard and mouse of the simulated desktop: synthesised input from the
// programs (recorded as effects), the user's input that tests inject, the key
// and lock-key state, the cursor, and the input stream: listeners see every
// event before the focused window does and may swallow it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/InputService.h"
#include "platform/Types.h"
#include "platform/sim/KeyboardLayoutUS.h"

namespace platform::sim {

class EffectsLog;
class VirtualClock;
class WindowTable;

enum class MouseButton { Left, Right, Middle };

class InputDevice {
 public:
  InputDevice(const VirtualClock& clock, EffectsLog& effects, WindowTable& windows)
      : clock_(clock), effects_(effects), windows_(windows) {}

  // Input synthesised by program `pid`: recorded, then fed to the stream as
  // injected. Absolute moves put the cursor at dx * width / 65536.
  void KeybdEvent(std::uint32_t pid, std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo);
  void MouseEvent(std::uint32_t pid, std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                  std::uintptr_t extraInfo);
  bool SetCursorPos(std::uint32_t pid, int x, int y);
  Point CursorPos() const { return cursor_; }

  // The user at the keyboard and mouse: not injected, not recorded as effects.
  void UserKey(std::uint8_t vk, bool down);
  // Types each character as the user would through the US layout; characters
  // the layout lacks go as Alt + "0" and their three-digit code on the keypad.
  void UserType(std::string_view text);
  void UserMove(int x, int y);
  void UserButton(MouseButton button, bool down);
  void UserClick(int x, int y, MouseButton button = MouseButton::Left);
  void UserWheel(int delta);

  // High bit: down; low bit: toggled (the lock keys).
  std::int16_t KeyState(int vk) const;
  void SetToggled(std::uint8_t vk, bool on) { toggled_[vk] = on; }
  bool ButtonsSwapped() const { return swapped_; }
  void SetButtonsSwapped(bool swapped) { swapped_ = swapped; }

  // The newest listener hears each event first; `pid` owns it.
  int AddListener(std::uint32_t pid, InputListener listener);
  void RemoveListener(int id);
  void RemoveListenersOf(std::uint32_t pid);

 private:
  void Key(InputEvent e);
  void Mouse(InputEvent e);
  bool Swallowed(const InputEvent& e);
  void SetDown(std::uint8_t vk, bool down);
  void ApplyKey(const InputEvent& e);
  Point Clamp(Point p) const;

  const VirtualClock& clock_;
  EffectsLog& effects_;
  WindowTable& windows_;
  bool down_[256]{};
  bool toggled_[256]{};
  Point cursor_{};
  bool swapped_ = false;
  CharComposer composer_;
  struct Listener {
    int Id;
    std::uint32_t Pid;
    std::shared_ptr<InputListener> Fn;
  };
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
};

}  // namespace platform::sim
