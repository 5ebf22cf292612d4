#include "player/RunTimeWindows.h"

#include <algorithm>
#include <utility>

#include "forms/Context.h"
#include "player/Player.h"

namespace player {
namespace {

// How long a play waits, once its run-time windows have gone, for the window
// it types into to have the keyboard again and for the user to let go of the
// keys that closed them, before it goes on regardless.
constexpr std::uint32_t kKeyboardBackWaitMs = 2000;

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
  const WindowOverPlay over(*this);
  return form.ShowModal();
}

void TPlayer::BeginWindowOverPlay() {
  if (windowsOverPlay_++ == 0) typedInto_ = ForegroundWindow();
}

void TPlayer::EndWindowOverPlay() {
  // Only the last to go: a box over a status window hands the focus back to
  // that window, which then goes too.
  if (windowsOverPlay_ == 0 || --windowsOverPlay_ > 0) return;
  KeyboardBackTo(std::exchange(typedInto_, platform::kNoWindow));
}

void TPlayer::KeyboardBackTo(platform::Hwnd target) {
  auto& windows = platform_.Windows();
  auto& input = platform_.Input();
  // The window manager hands the focus on in its own time once a window has
  // gone, if at all (a close box's click may leave it nowhere, another
  // window of ours may take it first), and the program takes it in its own
  // time: the keys typed meanwhile reach no window. The window is asked back
  // when another is in front, and waited for until it has the keyboard.
  const bool wanted = target != platform::kNoWindow && windows.IsWindow(target);
  if (wanted && !windows.HasKeyboard(target) && windows.GetForegroundWindow() != target)
    windows.SetForegroundWindow(target);
  // The keys or the button that closed a window (Alt+F4, the close box) are
  // the user's, and may be held a moment longer: while they are, the play's
  // keys would go out as chords with them, or to the window manager that
  // took the keyboard for its own key.
  const auto userHolds = [&] {
    const platform::KeyboardState keys = input.GetKeyboardState();
    return std::any_of(keys.begin() + 1, keys.end(), [](std::uint8_t k) { return (k & 0x80) != 0; });
  };
  windows.PumpUntil(
      [&] { return State.AbortFlag || ((!wanted || windows.HasKeyboard(target)) && !userHolds()); },
      kKeyboardBackWaitMs);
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
