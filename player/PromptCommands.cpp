// The run-time prompts as the player shows them, and the pause, menu and
// password tokens.
#include <algorithm>

#include "forms/Context.h"
#include "foundation/Cipher.h"
#include "foundation/HotKeys.h"
#include "foundation/ProgramContext.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"
#include "player/Player.h"
#include "player/Prompts.h"

namespace player {
namespace {

using foundation::TokenId;

// Marks the pause window open for as long as it exists.
struct PauseOpen {
  bool& Flag;
  explicit PauseOpen(bool& flag) : Flag(flag) { Flag = true; }
  ~PauseOpen() { Flag = false; }
};

}  // namespace

bool TPlayer::PauseDialog(int top, int left, std::string_view message) {
  PauseForNoSpeed(0.3);
  const PauseOpen open(State.PauseWindowOpen);
  TPauseMacro pause(forms_);
  // The tray program's resume hot key closes the window through the state.
  State.OpenPauseWindow = &pause;
  pause.MacroTitle = State.MacroNickname.Str();
  const foundation::TActivationCode code = State.CurrentRecord.Activation;
  if (code <= foundation::kLastHotKeyCode) pause.HotKeyName = foundation::HotKeyNames()[code].Str();
  pause.Message = std::string(message);
  pause.WantedLeft = left;
  pause.WantedTop = top;
  pause.FocusBackTo = State.LastActivatedWindow;
  ShowOverPlay(pause);
  State.OpenPauseWindow = nullptr;
  return pause.ResumeChosen;
}

std::uint16_t TPlayer::DoRepPrompt() {
  PauseForNoSpeed(0.3);
  TRepeatPrompt prompt(forms_);
  // The window closes only on a valid count, by its button or its close box.
  ShowOverPlay(prompt);
  return static_cast<std::uint16_t>(prompt.RepeatCount);
}

std::string TPlayer::InputValue(int kind, std::string_view prompt) {
  PauseForNoSpeed(0.3);
  TInputAValue input(forms_);
  input.ValueKind = kind;
  input.PromptText = std::string(prompt.substr(0, 255));
  ShowOverPlay(input);
  return input.EnteredValue;
}

bool TPlayer::ShowChoiceMenu(int kind, std::int64_t variable, std::string_view title, std::string_view prompt,
                             std::string_view items) {
  if (!Banks().TextSlot(variable)) {
    VariableFailed(InvalidVariableText('T', variable), "Set Variable");
    return false;
  }
  PauseForNoSpeed(0.3);
  TShowAMenu menu(forms_);
  menu.MenuKind = kind;
  menu.MenuTitle = std::string(title.substr(0, 255));
  menu.PromptText = std::string(prompt.substr(0, 255));
  menu.MenuItemText = std::string(items.substr(0, 255));
  ShowOverPlay(menu);
  *Banks().TextSlot(variable) = menu.MenuChoice;
  return true;
}

bool TPlayer::AskMacroPassword(std::string_view password) {
  PauseForNoSpeed(0.3);
  TProcessPassword ask(forms_);
  ask.ExpectedPassword = std::string(password);
  ask.OnWrongPassword = [this] {
    if (State.LogErrors) LogError("Password attempt made with incorrect password.");
  };
  ShowOverPlay(ask);
  return ask.PasswordOk;
}

std::size_t TPlayer::PromptCommand(std::string_view text, std::size_t pos, const foundation::TokenMatch& match) {
  const std::size_t end = pos + match.Length;
  switch (match.Id()) {
    case TokenId::Pause:
    case TokenId::PauseAt: {
      int top = (forms_.ScreenHeight() - 94) / 2, left = (forms_.ScreenWidth() - kPauseWindowWidth) / 2;
      std::string message;
      if (match.Id() == TokenId::PauseAt) {
        const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
        message = ExpandedField(f.Field("message"), 255);
        top = static_cast<int>(std::min<std::int64_t>(f.Int("top"), forms_.ScreenHeight() - PauseWindowHeight(message)));
        left = static_cast<int>(std::min<std::int64_t>(f.Int("left"), forms_.ScreenWidth() - kPauseWindowWidth));
      }
      // Abort ends the text in hand only. Caps Lock is left alone here: the
      // top-level play turns it back on once, at its end.
      return PauseDialog(top, left, message) ? end : text.size();
    }
    case TokenId::Menu: {
      const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
      ShowChoiceMenu(static_cast<int>(f.Int("kind")), f.Int("variable"), ExpandedField(f.Field("title"), 255),
                     ExpandedField(f.Field("prompt"), 255), ExpandedField(f.Field("items"), std::string::npos));
      return end;
    }
    case TokenId::PassP: {
      const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
      foundation::TBrisEncryption cipher;
      base::ShortString<> password;
      foundation::DecryptIt(cipher, program_.Settings, f.Text("password"), password);
      if (AskMacroPassword(password.View())) return end;
      // Nothing of the protected macro may play, at this level or any other.
      ReportError("Password Protection", "Password input aborted. Macro will abort.");
      State.AbortFlag = true;
      return text.size();
    }
    default: return end;
  }
}

}  // namespace player
