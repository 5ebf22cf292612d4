#include "platform/sim/SimMedia.h"

#include "platform/sim/Effects.h"

namespace platform::sim {

std::int64_t SoundPlayer::Play(std::uint32_t pid, std::string_view file, bool wait) {
  const auto it = sounds_.find(file);
  const bool exists = it != sounds_.end();
  effects_.Add(pid, SoundEffect{std::string(file), wait, exists && !noDevice_});
  if (!exists) return -1;
  return noDevice_ ? -2 : it->second;
}

}  // namespace platform::sim
