#include "platform/sim/SimMedia.h"

#include "platform/sim/Effects.h"

namespace platform::sim {

std::int64_t SoundPlayer::Play(std::uint32_t pid, std::string_view file, bool wait) {
  const auto it = sounds_.find(file);
  const bool exists = it != sounds_.end();
  effects_.Add(pid, SoundEffect{std::string(file), wait, exists});
  return exists ? it->second : -1;
}

}  // namespace platform::sim
