#pragma once
// The field in which the user picks a hot key by pressing it. While it has
// the focus (and its window is in front), its own message window is the hook library's hot-key entry
// window: the library takes no key away from the desktop then and sends the
// code of every combination pressed (WM_USER+1), which the field shows by
// its name. The form registers the window with the library through
// OnEntryWindow, the program's own routine for that.
#include <functional>

#include "forms/Controls.h"
#include "platform/Types.h"

namespace foundation {

class THotKeyEdit : public forms::Edit {
 public:
  THotKeyEdit(forms::Container& parent, const forms::Bounds& bounds);
  ~THotKeyEdit() override;

  // The hot-key code shown; -1 none.
  int Code() const { return code_; }
  // Shows the code's name; a code out of range shows nothing.
  void SetCode(int code);
  // Gives up the entry window (the form closes); the next focus takes it again.
  void StopEntry();

  // Registers (on) or gives up the entry window with the hook library.
  std::function<void(platform::Hwnd window, bool on)> OnEntryWindow;
  // The library sent a code, now shown.
  forms::Event OnHotKey;

 protected:
  // While the field has the focus a chord (a key with Ctrl, Alt or Meta
  // down) is a hot key for the field alone: no accelerator or shortcut of
  // the window acts on it. Plain keys stay the window's: Tab and Shift+Tab
  // move on, Enter and Escape reach the default and cancel buttons.
  bool FilterEvent(QEvent* event) override;

 private:
  void StartEntry();
  platform::Hwnd window_ = platform::kNoWindow;
  bool entry_ = false;
  int code_ = -1;
};

}  // namespace foundation
