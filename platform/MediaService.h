#pragma once
// Media: sound files. (Mixer controls, CD audio and video have services of
// their own: MixerService.h, CdAudioService.h, VideoService.h.)
#include <string_view>

namespace platform {

enum class SoundResult {
  Played,   // the sound plays (or has played, when waited for)
  NoSound,  // no such file, or not a sound this desktop plays: nothing plays
  Failed,   // a sound, but the desktop could not play it (no sound device)
};

class MediaService {
 public:
  virtual ~MediaService() = default;
  // Plays a sound file (a path in Windows-1252); no default sound stands in
  // for one that cannot be played. With `wait` the call returns once the
  // sound has ended (this program dispatches nothing meanwhile); without, it
  // returns at once and the sound goes on. A new sound ends the one playing.
  virtual SoundResult PlaySoundFile(std::string_view file, bool wait) = 0;
};

}  // namespace platform
