#pragma once
// The video clip window: shows one clip at its natural size with the
// player's buttons below it. Mode 1 plays and stays open, 2 plays to the end
// and closes, 3 opens without playing.
#include <string>

#include "forms/Forms.h"
#include "player/CommandHost.h"

namespace player {

class TDoPlayAVI : public forms::Form {
 public:
  TDoPlayAVI(forms::Owner owner, TDeviceState& state, platform::Platform& desktop);
  ~TDoPlayAVI() override;

  std::string VideoFile;
  std::int32_t VideoMode = 3;

  forms::Panel PlayPanel{*this, {0, 0, 529, 172}};
  forms::Panel Panel1{*this, {0, 172, 529, 29}};
  forms::Panel Player{Panel1, {0, 0, 253, 30}};
  forms::Button PlayButton{Player, "Play", {0, 0, 84, 29}};
  forms::Button PauseButton{Player, "Pause", {84, 0, 84, 29}};
  forms::Button StopButton{Player, "Stop", {168, 0, 85, 29}};
  forms::Timer MyTimer{*this, 1000, false};

  // Whether the clip could be opened when the window was shown.
  bool ClipOpen() const { return clipOpen_; }

 protected:
  void FormShow() override;
  void FormActivate() override;
  void FormClose() override;

 private:
  void Closed();
  TDeviceState& state_;
  platform::VideoService& video_;
  bool clipOpen_ = false;
  bool activated_ = false;
};

}  // namespace player
