#include "player/RunTimeWindows.h"

#include "forms/Context.h"
#include "player/Player.h"

namespace player {
namespace {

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
  const OpenFlag open(messageWindowOpen_);
  PauseForNoSpeed(0.3);
  TOnTopMessage box(forms_);
  box.SetCaption(caption);
  box.TheMessage.SetCaption(text);
  box.ShowModal();
}

void TPlayer::MyMessage(std::string_view caption, std::string_view text) {
  if (textWindowOpen_) return;
  {
    const OpenFlag open(textWindowOpen_);
    PauseForNoSpeed(0.3);
    TDoMyMessage box(forms_);
    box.SetCaption(caption);
    box.TheMessage.SetText(text);
    box.ShowModal();
  }
  PauseForNoSpeed(0.3);
}

}  // namespace player
