#pragma once
// Sound files on the real desktop: WAVE files played on ALSA's default
// device. A new sound stops the one still playing; a sound that does not wait
// is fed to the device from the program's event loop.
#include <memory>

#include "platform/MediaService.h"

namespace platform::x11 {

class X11Sound final : public MediaService {
 public:
  X11Sound();
  ~X11Sound() override;
  bool PlaySoundFile(std::string_view file, bool wait) override;

 private:
  struct Playing;
  std::unique_ptr<Playing> playing_;
};

}  // namespace platform::x11
