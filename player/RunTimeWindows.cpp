#include "player/RunTimeWindows.h"

#include <algorithm>

#include "forms/Context.h"
#include "player/Player.h"

namespace player {
namespace {

// How long a play waits for the user to let go of the keys that closed a
// run-time window before it goes on regardless.
constexpr std::uint32_t kUserKeysUpWaitMs = 2000;

// An open flag that is set for as long as its window lives.
class OpenFlag {
 public:
  explicit OpenFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~OpenFlag() { flag_ = false; }
  OpenFlag(const OpenFlag&) = delete;
  OpenFlag& operator=(const OpenFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TRunTimeWindow::TRunTimeWindow(forms::Owner owner, int clientWidth, int clientHeight)
    : Form(owner), clientWidth_(clientWidth), clientHeight_(clientHeight) {
  SetCaption("Message");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetStayOnTop(true);
  SetToolWindow(true);
  SetClientSize(clientWidth_, clientHeight_);
}

void TRunTimeWindow::SetOkButton(forms::Button& ok) {
  ok.SetDefault(true);
  ok.OnClick = [this] { SetModalResult(forms::mrOk); };
}

void TRunTimeWindow::FormShow() {
  SetStayOnTop(true);
  SetClientSize(clientWidth_, clientHeight_);
  CenterOnScreen();
}

forms::ModalResult TPlayer::ShowOverPlay(forms::Form& form) {
  auto& windows = platform_.Windows();
  const platform::Hwnd before = windows.GetForegroundWindow();
  const forms::ModalResult result = form.ShowModal();
  // The window manager hands the focus on in its own time once the window
  // has gone, if at all (a close box's click may leave it nowhere): the
  // window before is asked back and waited for.
  if (before != platform::kNoWindow && windows.GetForegroundWindow() != before && windows.IsWindow(before))
    windows.SetForegroundWindow(before);
  // The keys or the button that closed it (Alt+F4, the close box) are the
  // user's, and may be held a moment longer: while they are, the play's keys
  // would go out as chords with them, or to the window manager that took
  // the keyboard for its own key.
  auto& input = platform_.Input();
  auto& clock = platform_.Clock();
  const auto userHolds = [&] {
    const platform::KeyboardState keys = input.GetKeyboardState();
    return std::any_of(keys.begin() + 1, keys.end(), [](std::uint8_t k) { return (k & 0x80) != 0; });
  };
  const std::uint32_t since = clock.TickCount();
  while (userHolds() && clock.TickCount() - since < kUserKeysUpWaitMs && !State.AbortFlag) {
    windows.ProcessMessages();
    windows.WaitMessage(20);
  }
  return result;
}

TOnTopMessage::TOnTopMessage(forms::Owner owner) : TRunTimeWindow(owner, 235, 130) {
  TheMessage.SetWordWrap(true);
  TheMessage.SetShowAccelChar(false);
  SetOkButton(OkButton);
  Created();
}

TDoMyMessage::TDoMyMessage(forms::Owner owner) : TRunTimeWindow(owner, 270, 172) {
  TheMessage.SetReadOnly(true);
  TheMessage.SetScrollBars(forms::ScrollBars::Vertical);
  SetOkButton(OkButton);
  Created();
}

void TPlayer::DoAMessage(std::string_view caption, std::string_view text) {
  // A second message while one is open is dropped, not queued: a macro
  // started from the box's own message loop must not stack boxes.
  if (messageWindowOpen_) return;
  ShowOnTopMessage(caption, text);
}

void TPlayer::DoAMessageInTurn(std::string_view caption, std::string_view text) {
  if (!messageWindowOpen_) return ShowOnTopMessage(caption, text);
  // Told once each: a loop that fails the same way again and again while
  // the box is open leaves one box to close, not one for every round.
  const std::pair<std::string, std::string> message(caption, text);
  if (std::find(messagesInTurn_.begin(), messagesInTurn_.end(), message) == messagesInTurn_.end())
    messagesInTurn_.push_back(message);
}

void TPlayer::ShowOnTopMessage(std::string_view caption, std::string_view text) {
  std::pair<std::string, std::string> message(caption, text);
  for (;;) {
    {
      const OpenFlag open(messageWindowOpen_);
      PauseForNoSpeed(0.3);
      TOnTopMessage box(forms_);
      box.SetCaption(message.first);
      box.TheMessage.SetCaption(message.second);
      ShowOverPlay(box);
    }
    // Those that came while the box was open, one after the other; what
    // comes while one of them is open waits behind them.
    if (messagesInTurn_.empty()) return;
    message = std::move(messagesInTurn_.front());
    messagesInTurn_.erase(messagesInTurn_.begin());
  }
}

void TPlayer::MyMessage(std::string_view caption, std::string_view text) {
  if (textWindowOpen_) return;
  {
    const OpenFlag open(textWindowOpen_);
    PauseForNoSpeed(0.3);
    TDoMyMessage box(forms_);
    box.SetCaption(caption);
    box.TheMessage.SetText(text);
    ShowOverPlay(box);
  }
  PauseForNoSpeed(0.3);
}

}  // namespace player
