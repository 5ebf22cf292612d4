/*
 * Builds small WAV files in memory and checks what ParseWav accepts, skips and cuts off. Wav
 * assembles the chunks from its arguments through Le, so a test can vary single fields.
 */
#include "platform/WavFile.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Gives the lowest n bytes of v, low byte first, as RIFF files store numbers.
std::string Le(std::uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
  return s;
}

// A sound file with the given format chunk fields and data.
std::string Wav(int format, int channels, int rate, int bits, std::string data, std::string extra = {}) {
  const int align = channels * bits / 8;
  std::string fmt = "fmt " + Le(16, 4) + Le(format, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) +
                    Le(align, 2) + Le(bits, 2);
  std::string body = "WAVE" + fmt + extra + "data" + Le(static_cast<std::uint32_t>(data.size()), 4) + data;
  return "RIFF" + Le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

TEST(WavFile, ReadsPcmFormatsAndSkipsOtherChunks) {
  // The LIST chunk states 3 bytes, but odd chunks are padded to an even size, so the parser has to
  // step over 4 to find the data chunk.
  std::optional<WavSound> s = ParseWav(Wav(1, 2, 44100, 16, "abcdefgh", "LIST" + Le(3, 4) + std::string("xyz\0", 4)));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Channels, 2);
  EXPECT_EQ(s->SampleRate, 44100);
  EXPECT_EQ(s->BitsPerSample, 16);
  EXPECT_EQ(s->Samples, "abcdefgh");
}

TEST(WavFile, RefusesWhatItCannotPlayAndKeepsWholeFramesOnly) {
  EXPECT_FALSE(ParseWav(Wav(3, 1, 8000, 32, "abcd")));   // floating point
  EXPECT_FALSE(ParseWav(Wav(1, 0, 8000, 16, "abcd")));   // no channels
  EXPECT_FALSE(ParseWav(Wav(1, 1, 8000, 12, "abcd")));   // odd sample size
  EXPECT_FALSE(ParseWav("RIFF\x04\0\0\0WAVE"));          // no chunks
  EXPECT_FALSE(ParseWav("not a sound file at all"));
  std::string cut = Wav(1, 2, 8000, 16, "abcdefgh");
  // A frame is 2 * 16 / 8 = 4 bytes. Five data bytes remain although the header still says 8, so
  // one whole frame survives.
  cut.resize(cut.size() - 3);  // the file ends inside the second frame
  std::optional<WavSound> s = ParseWav(cut);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Samples, "abcd");
}

}  // namespace
}  // namespace platform
