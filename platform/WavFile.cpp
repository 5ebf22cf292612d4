/*
 * Turns the bytes of a RIFF WAVE file into a WavSound by walking its chunks in file order. A
 * format chunk must come before the sample chunk, which ends the walk; other chunks are skipped. A
 * failed check gives nothing rather than a partly filled sound.
 */
#include "platform/WavFile.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

std::uint32_t U32(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
         static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t U16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

}  // namespace

std::optional<WavSound> ParseWav(std::string_view b) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
  std::optional<WavSound> fmt;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    std::string_view id = b.substr(at, 4);
    std::uint64_t size = U32(b, at + 4);
    std::size_t body = at + 8;
    std::size_t available = b.size() - body;
    if (id == "fmt ") {
      if (size < 16 || available < 16) return std::nullopt;
      WavSound s;
      std::uint16_t format = U16(b, body);
      s.Channels = U16(b, body + 2);
      // Clamping first keeps the value within int, and a clamped rate still fails the upper limit
      // below.
      s.SampleRate = static_cast<int>(std::min<std::uint32_t>(U32(b, body + 4), 1u << 30));
      std::uint16_t blockAlign = U16(b, body + 12);
      s.BitsPerSample = U16(b, body + 14);
      bool bitsOk = s.BitsPerSample == 8 || s.BitsPerSample == 16 || s.BitsPerSample == 24 || s.BitsPerSample == 32;
      if (format != 1 || s.Channels < 1 || s.Channels > 8 || s.SampleRate < 1000 || s.SampleRate > 384000 ||
          !bitsOk || blockAlign != s.FrameBytes())
        return std::nullopt;
      fmt = s;
    } else if (id == "data") {
      if (!fmt) return std::nullopt;
      std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, available));
      // Drops a trailing partial frame: 16-bit stereo has 4-byte frames, so 1003 bytes become
      // 1000. The divisor cannot be zero, since the format checks have passed.
      n -= n % static_cast<std::size_t>(fmt->FrameBytes());
      fmt->Samples.assign(b.substr(body, n));
      return fmt;
    }
    // Chunks are padded to an even length.
    std::uint64_t next = body + size + (size & 1);
    // Compared in 64 bits before narrowing, so a huge chunk size ends the walk instead of wrapping
    // the position.
    if (next > b.size()) break;
    at = static_cast<std::size_t>(next);
  }
  return std::nullopt;
}

}  // namespace platform
