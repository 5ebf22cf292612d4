#include "player/RunTimeWindows.h"

#include "forms/Context.h"
#include "player/Player.h"

namespace player {
namespace {

// What every run-time window shares: above all others, no taskbar button.
void MakeRunTimeWindow(forms::Form& form, int width, int height) {
  form.SetCaption("Message");
  form.SetBorderStyle(forms::BorderStyle::Dialog);
  form.SetStayOnTop(true);
  form.SetToolWindow(true);
  form.SetClientSize(width, height);
}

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

TOnTopMessage::TOnTopMessage(forms::Owner owner) : Form(owner) {
  MakeRunTimeWindow(*this, 235, 130);
  TheMessage.SetWordWrap(true);
  TheMessage.SetShowAccelChar(false);
  OkButton.SetDefault(true);
  OkButton.OnClick = [this] { SetModalResult(forms::mrOk); };
  Created();
}

void TOnTopMessage::FormShow() {
  SetStayOnTop(true);
  SetClientSize(235, 130);
  CenterOnScreen();
}

TDoMyMessage::TDoMyMessage(forms::Owner owner) : Form(owner) {
  MakeRunTimeWindow(*this, 270, 172);
  TheMessage.SetReadOnly(true);
  TheMessage.SetScrollBars(forms::ScrollBars::Vertical);
  OkButton.SetDefault(true);
  OkButton.OnClick = [this] { SetModalResult(forms::mrOk); };
  Created();
}

void TDoMyMessage::FormShow() {
  SetStayOnTop(true);
  SetClientSize(270, 172);
  CenterOnScreen();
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
