#pragma once
// The windows a played macro talks to the user through. Each floats above
// every other window, has no taskbar button, is centred on the screen and is
// shown modally by the command that needs it, which then frees it.
#include "forms/Controls.h"
#include "forms/Form.h"

namespace player {

// What the run-time windows share: stay-on-top, tool window, a fixed client
// size that every show restores, centred.
class TRunTimeWindow : public forms::Form {
 protected:
  TRunTimeWindow(forms::Owner owner, int clientWidth, int clientHeight);
  // `ok` is the default button and closes the window.
  void SetOkButton(forms::Button& ok);
  void FormShow() override;

 private:
  int clientWidth_, clientHeight_;
};

// The stay-on-top message box through which every error of a play is shown.
class TOnTopMessage : public TRunTimeWindow {
 public:
  explicit TOnTopMessage(forms::Owner owner);

  forms::Label TheMessage{*this, "", {4, 4, 229, 97}};
  forms::Button OkButton{*this, "&Ok", {96, 106, 41, 21}};
};

// A window with a scrolling text, for texts of any length.
class TDoMyMessage : public TRunTimeWindow {
 public:
  explicit TDoMyMessage(forms::Owner owner);

  forms::Memo TheMessage{*this, {4, 4, 265, 141}};
  forms::Button OkButton{*this, "&Ok", {120, 150, 41, 21}};
};

}  // namespace player
