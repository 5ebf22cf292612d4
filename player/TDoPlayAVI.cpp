/*
 * Opens the clip in VideoFile when the window is shown, fits the window round it and, on the first
 * activation, plays it as VideoMode asks. VideoFile must therefore be set before showing and
 * VideoMode before activation. FormClose and the destructor both end in Closed, which releases the
 * clip and clears the flag in the shared device state.
 */
#include "player/TDoPlayAVI.h"

#include <algorithm>

namespace player {

TDoPlayAVI::TDoPlayAVI(forms::Owner owner, TDeviceState& state, platform::Platform& desktop)
    : Form(owner), state_(state), video_(desktop.Video()) {
  SetCaption("Video Clip Player");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetClientSize(529, 201);
  PlayPanel.SetBevel(forms::Bevel::None);
  PlayButton.OnClick = [this] { video_.Play(false); };
  StopButton.OnClick = [this] { video_.CloseClip(), clipOpen_ = false; };
  MyTimer.OnTimer = [this] {
    MyTimer.SetEnabled(false);
    Close();
  };
  Created();
}

TDoPlayAVI::~TDoPlayAVI() { Closed(); }

void TDoPlayAVI::FormShow() {
  state_.VideoWindowOpen = true;
  std::optional<platform::Size> size = video_.OpenClip(VideoFile, platform::kNoWindow);
  clipOpen_ = size.has_value();
  if (size) {
    // The width never drops below the button row: a 160 by 120 clip gives a client area of 253 by
    // 151.
    SetClientSize(std::max(size->Width, Player.Width()), size->Height + 31);
    PlayPanel.SetBounds({0, 0, ClientWidth(), size->Height});
    Panel1.SetBounds({0, size->Height, ClientWidth(), 29});
  }
  CenterOnScreen();
}

void TDoPlayAVI::FormActivate() {
  if (activated_) return;
  activated_ = true;
  if (VideoMode == 1 || VideoMode == 2) video_.Play(VideoMode == 2);
  if (VideoMode == 2) MyTimer.SetEnabled(true);
}

void TDoPlayAVI::FormClose() { Closed(); }

void TDoPlayAVI::Closed() {
  // clipOpen_ keeps the clip from being closed again when the destructor follows FormClose or the
  // Stop button.
  if (clipOpen_) video_.CloseClip();
  clipOpen_ = false;
  state_.VideoWindowOpen = false;
}

}  // namespace player
