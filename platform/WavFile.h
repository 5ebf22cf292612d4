#pragma once
// Sound files in the RIFF WAVE format with PCM samples: what the real
// desktop plays for the sound commands.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct WavSound {
  int Channels = 0;
  int SampleRate = 0;
  int BitsPerSample = 0;  // 8 (unsigned), 16, 24 or 32 (signed little-endian)
  std::string Samples;    // whole frames only, interleaved
  int FrameBytes() const { return Channels * BitsPerSample / 8; }
};

// Nothing for a file that is not such a sound (another format, a broken
// header); samples past the file's end are not invented.
std::optional<WavSound> ParseWav(std::string_view bytes);

}  // namespace platform
