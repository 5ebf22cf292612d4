#pragma once
// The run-time prompts of a played macro: pause, repeat count, value input,
// choice menu, question and macro password. Each is a small stay-on-top form
// that the player creates for one question, shows modally, reads and frees;
// the forms check what the user typed and keep themselves open until it fits.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"
#include "forms/Containers.h"
#include "forms/Form.h"
#include "player/RunTimeWindows.h"
#include "platform/Types.h"

namespace player {

// The lines a prompt needs when wrapped at blanks to `limit` pixels in the
// font of `measure`; 0 for an empty prompt. A word wider than the limit
// stops the counting at its line. `atLimitWraps`: a line exactly as wide as
// the limit wraps too (the menu's rule).
int CalcMessageSize(const forms::Control& measure, std::string_view prompt, int limit, bool atLimitWraps = false);

// Where the pause window stands: the height of its message label, and the
// window clamped to the screen ("<PAUSE:" top and left).
int PauseMessageHeight(std::string_view message);
int PauseWindowHeight(std::string_view message);
inline constexpr int kPauseWindowWidth = 224;

class TPauseMacro : public TRunTimeWindow {
 public:
  explicit TPauseMacro(forms::Owner owner);
  forms::Label Label1{*this, "Keyloom Pause", {8, 4, 201, 17}};
  forms::Label MacroTitleLabel{*this, "", {8, 23, 201, 17}};
  forms::Label MessageLabel{*this, "", {8, 42, 201, 17}};
  forms::Button ResumeButton{*this, "&Resume", {14, 42, 89, 21}};
  forms::Button AbortButton{*this, "&Abort", {114, 42, 89, 21}};

  // Set before the show: the nickname of the playing macro, the name of its
  // hot key (empty when it has none), the message, the window's place, and
  // the window that keeps the keyboard while the pause floats above it.
  std::string MacroTitle, HotKeyName, Message;
  int WantedLeft = 0, WantedTop = 0;
  platform::Hwnd FocusBackTo = platform::kNoWindow;

  bool ResumeChosen = false;

 protected:
  void FormShow() override;
  void FormActivate() override;
};

class TRepeatPrompt : public TRunTimeWindow {
 public:
  explicit TRepeatPrompt(forms::Owner owner);
  forms::Label TheMessage{*this, "Times To Repeat", {4, 4, 105, 21}};
  forms::Edit NumReps{*this, {116, 0, 41, 24}};
  forms::Button OkButton{*this, "&Ok", {64, 30, 41, 21}};

  std::int32_t RepeatCount = 0;

 protected:
  void FormShow() override;
  // The count is checked whenever the window is asked to close, by its
  // button or its close box: it cannot be left without a valid count.
  bool FormCloseQuery() override;
};

class TInputAValue : public TRunTimeWindow {
 public:
  explicit TInputAValue(forms::Owner owner);
  forms::Label TheMessage{*this, "", {4, 4, 197, 16}};
  forms::Edit Value{*this, {4, 40, 197, 24}};
  forms::Button OkButton{*this, "&Ok", {64, 68, 75, 21}};

  std::int32_t ValueKind = 1;  // 1 text, 2 integer, 3 decimal
  std::string PromptText;
  std::string EnteredValue;

 protected:
  void FormShow() override;
  void OkButtonClick();
};

class TShowAMenu : public TRunTimeWindow {
 public:
  explicit TShowAMenu(forms::Owner owner);
  forms::Label TheMessage{*this, "", {4, 4, 291, 16}};
  forms::Panel RadioPanel{*this, {4, 24, 291, 212}};
  forms::Panel CheckPanel{*this, {4, 24, 291, 212}};
  // Radio1 … Radio10 in RadioPanel, Check1 … Check10 in CheckPanel.
  forms::RadioButton& Radio(int n) { return *radios_.at(static_cast<std::size_t>(n - 1)); }
  forms::CheckBox& Check(int n) { return *checks_.at(static_cast<std::size_t>(n - 1)); }
  forms::Button OkButton{*this, "&Ok", {112, 240, 75, 21}};

  std::int32_t MenuKind = 1;  // 1: one choice; any other: several
  std::string MenuTitle, PromptText, MenuItemText;
  std::vector<std::string> MenuItems;
  std::int32_t MenuCount = 0;
  std::string MenuChoice;

  // Items from MenuItemText: one a line, blank lines dropped, at most ten;
  // gives the width the widest item needs.
  int GetMenuItems();

 protected:
  void FormShow() override;
  void OkButtonClick();

 private:
  std::vector<std::unique_ptr<forms::RadioButton>> radios_;
  std::vector<std::unique_ptr<forms::CheckBox>> checks_;
};

class TShowAQuestion : public TRunTimeWindow {
 public:
  explicit TShowAQuestion(forms::Owner owner);
  forms::Label TheMessage{*this, "", {4, 4, 293, 16}};
  forms::Button OkButton{*this, "&Ok", {68, 46, 81, 21}};
  forms::Button CancelButton{*this, "&Cancel", {160, 46, 81, 21}};

  std::string PromptText;
  bool QuestionOk = false;

 protected:
  void FormShow() override;
};

class TProcessPassword : public TRunTimeWindow {
 public:
  explicit TProcessPassword(forms::Owner owner);
  forms::Label TheMessage{*this, "This macro is password protected.  Please enter the password below.",
                          {4, 4, 197, 32}};
  forms::Edit Password{*this, {20, 40, 161, 24}};
  forms::Button OkButton{*this, "&Ok", {40, 70, 57, 21}};
  forms::Button AbortButton{*this, "&Abort", {104, 70, 57, 21}};

  std::string ExpectedPassword;
  bool PasswordOk = false;
  // Told of every wrong attempt (the player logs it when logging is on).
  std::function<void()> OnWrongPassword;

 protected:
  void FormShow() override;
  void OkButtonClick();
};

}  // namespace player
