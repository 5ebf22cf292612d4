#pragma once
// Media: sound files. (Mixer controls, CD audio and video have services of
// their own: MixerService.h, CdAudioService.h, VideoService.h.)
#include <string_view>

namespace platform {

class MediaService {
 public:
  virtual ~MediaService() = default;
  // Plays a sound file (a path in Windows-1252). A missing or unplayable file
  // plays nothing and gives false; no default sound stands in for it. With
  // `wait` the call returns once the sound has ended (this program dispatches
  // nothing meanwhile); without, it returns at once and the sound goes on.
  virtual bool PlaySoundFile(std::string_view file, bool wait) = 0;
};

}  // namespace platform
