// The sound file reader on whatever a sound file may hold.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<platform::WavSound> s = platform::ParseWav(bytes);
  if (!s) return 0;
  // Whole frames only, never more than the file holds.
  if (s->FrameBytes() <= 0 || s->Samples.size() % s->FrameBytes() != 0 || s->Samples.size() > size) std::abort();
  return 0;
}
