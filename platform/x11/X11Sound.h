#pragma once
// Sound files on the real desktop: WAVE files played on ALSA's default
// device. A new sound stops the one still playing; a sound that does not wait
// is fed to the device from the program's event loop.
#include <memory>
#include <string>

#include "platform/MediaService.h"

namespace platform::x11 {

class X11Sound final : public MediaService {
 public:
  // `device`: the ALSA device the sounds play on.
  explicit X11Sound(std::string device = "default");
  ~X11Sound() override;
  SoundResult PlaySoundFile(std::string_view file, bool wait) override;

 private:
  struct Playing;
  std::string device_;
  std::unique_ptr<Playing> playing_;
};

}  // namespace platform::x11
