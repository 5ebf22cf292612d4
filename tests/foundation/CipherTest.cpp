/*
 * Checks two ways of hiding text: a seeded cipher that writes hex digits, and a scramble that
 * undoes itself. Most cipher tests fix the seed through Seeds, so that results repeat and can be
 * compared with known answers; the clock-seeded source serves where two results must differ.
 * Transform drives the cipher object directly, while EncryptIt and DecryptIt go through the
 * settings and a separate output string. Failures are judged by their result code and by an output
 * that ends up empty.
 */
#include "foundation/Cipher.h"

#include <gtest/gtest.h>

#include <functional>

#include <vector>

#include "foundation/Settings.h"

namespace foundation {
namespace {

// Hands out the given seed bytes in turn.
TBrisEncryption::RandomSource Seeds(std::vector<std::uint8_t> seeds) {
  // The closure owns its copy of the seeds and counts its calls, hence mutable. The remainder
  // wraps round at the end, so a list of one gives the same seed each time; an empty list would
  // divide by zero.
  return [seeds, next = std::size_t{0}]() mutable { return seeds[next++ % seeds.size()]; };
}

// Runs one action on the cipher and returns its output. The result is checked with EXPECT, so
// after a mismatch the caller still gets the output to compare.
std::string Transform(TBrisEncryption& cipher, TActionType action, std::string_view input,
                TCipherResult want = TCipherResult::Ok) {
  cipher.Action = action;
  cipher.Input = input;
  EXPECT_EQ(cipher.Execute(), want) << input;
  return cipher.Output.Str();
}

TEST(Cipher, KnownAnswersWithAGivenSeed) {
  TBrisEncryption cipher(Seeds({0x10}));
  cipher.Key = "abc";
  // The fourth character takes the first key character again.
  EXPECT_EQ(Transform(cipher, atEncryption, "ABCD"), "1030103015");
  // The text opens with the seed, 10, followed by two digits for each character: 2 + 4 * 2 = 10
  // digits.
  EXPECT_EQ(Transform(cipher, atDecryption, "1030103015"), "ABCD");

  const TSettingsRec settings;
  base::ShortString<> text;
  TBrisEncryption program(Seeds({0x9c}));
  ASSERT_EQ(EncryptIt(program, settings, "Secret 42", text), TCipherResult::Ok);
  EXPECT_EQ(text, "9ca366a6749262fb67fc");
  ASSERT_EQ(DecryptIt(program, settings, "9ca366a6749262fb67fc", text), TCipherResult::Ok);
  EXPECT_EQ(text, "Secret 42");
}

TEST(Cipher, CharacterAfterASeedOfFFComesBack) {
  const TSettingsRec settings;
  TBrisEncryption cipher(Seeds({0xFF}));
  base::ShortString<> text;
  ASSERT_EQ(EncryptIt(cipher, settings, "\xFF", text), TCipherResult::Ok);
  EXPECT_EQ(text, "ff4c");
  // Here text is both source and target, and the result must still come out right, so DecryptIt
  // may not lose the source by emptying the target first.
  ASSERT_EQ(DecryptIt(cipher, settings, text, text), TCipherResult::Ok);
  EXPECT_EQ(text, "\xFF");
}

TEST(Cipher, EveryEncipheringTakesANewSeed) {
  TBrisEncryption cipher(TBrisEncryption::ClockSeededRandom(12345));
  const std::string a = Transform(cipher, atEncryption, "same text");
  const std::string b = Transform(cipher, atEncryption, "same text");
  EXPECT_NE(a, b);
  // Two encipherings have passed, yet both texts can still be read: the seed travels in the text
  // and is not remembered by the cipher.
  EXPECT_EQ(Transform(cipher, atDecryption, a), "same text");
  EXPECT_EQ(Transform(cipher, atDecryption, b), "same text");
}

TEST(Cipher, LongestTextRoundTripsAndALongerOneIsRefused) {
  const TSettingsRec settings;
  TBrisEncryption cipher(Seeds({0x42}));
  std::string plain;
  // The values run from 32 to 249 and repeat after 32 characters. Byte 0, which would be refused,
  // does not occur.
  for (int i = 0; i < 126; ++i) plain += static_cast<char>(32 + (i * 7) % 224);
  base::ShortString<> text;
  ASSERT_EQ(EncryptIt(cipher, settings, plain, text), TCipherResult::Ok);
  // Seed and characters take 2 * (1 + 126) = 254 digits. One character more would need 256, over
  // the 255 that a ShortString can hold.
  EXPECT_EQ(text.Length(), 254u);
  base::ShortString<> back;
  ASSERT_EQ(DecryptIt(cipher, settings, text, back), TCipherResult::Ok);
  EXPECT_EQ(back, plain);

  plain += 'x';
  EXPECT_EQ(Transform(cipher, atEncryption, plain, TCipherResult::TooLong), "");
  EXPECT_FALSE(CipherResultText(TCipherResult::TooLong).empty());
}

TEST(Cipher, EmptyTextStaysEmptyBothWays) {
  TBrisEncryption cipher(Seeds({1}));
  // Not even a seed is written for an empty text; otherwise the result would be "01".
  EXPECT_EQ(Transform(cipher, atEncryption, ""), "");
  EXPECT_EQ(Transform(cipher, atDecryption, ""), "");
}

TEST(Cipher, MalformedCipherTextFails) {
  TBrisEncryption cipher(Seeds({1}));
  // In turn: a seed with no character, half a character, a bad digit in the seed, a bad digit in a
  // character, a blank among the digits, and half a seed.
  for (std::string_view bad : {"10", "103", "zz30", "10g0", "1030 0", "1"}) {
    cipher.Output = "stale";
    EXPECT_EQ(Transform(cipher, atDecryption, bad, TCipherResult::Malformed), "");
  }
  const TSettingsRec settings;
  base::ShortString<> plain;
  // The length is even and "a" is a hex digit, so it is the length over 255 alone that makes this
  // text malformed.
  EXPECT_EQ(DecryptIt(cipher, settings, std::string(256, 'a'), plain), TCipherResult::Malformed);
  EXPECT_FALSE(CipherResultText(TCipherResult::Malformed).empty());
}

// A failure never leaves an earlier result behind, whichever way it is asked.
TEST(Cipher, EveryFailureLeavesTheOutputEmpty) {
  const TSettingsRec settings;
  TBrisEncryption cipher(Seeds({7}));
  const std::string tooLong(kMaxPlainLength + 1, 'p');
  const std::string overlong(256, 'a');
  // Each case wraps one call that takes only the output, so the loop below can treat both
  // directions alike. The texts with byte 0 are built with an explicit length, because a plain
  // literal would end at that byte.
  struct Case {
    const char* name;
    std::function<TCipherResult(base::ShortString<>&)> run;
    TCipherResult want;
  } cases[] = {
      {"EncryptIt too long", [&](auto& out) { return EncryptIt(cipher, settings, tooLong, out); }, TCipherResult::TooLong},
      {"EncryptIt byte 0", [&](auto& out) { return EncryptIt(cipher, settings, std::string("a\0b", 3), out); },
       TCipherResult::HoldsNul},
      {"EncryptIt byte 0 alone", [&](auto& out) { return EncryptIt(cipher, settings, std::string(1, '\0'), out); },
       TCipherResult::HoldsNul},
      {"DecryptIt over 255", [&](auto& out) { return DecryptIt(cipher, settings, overlong, out); }, TCipherResult::Malformed},
      {"DecryptIt odd length", [&](auto& out) { return DecryptIt(cipher, settings, "103", out); }, TCipherResult::Malformed},
      {"DecryptIt not hex", [&](auto& out) { return DecryptIt(cipher, settings, "10g0", out); }, TCipherResult::Malformed},
  };
  for (const Case& c : cases) {
    // A new string for each case, filled beforehand, so an empty result must come from the failing
    // call itself.
    base::ShortString<> out("stale");
    EXPECT_EQ(c.run(out), c.want) << c.name;
    EXPECT_EQ(out, "") << c.name;
  }
}

TEST(Scramble, IsItsOwnInverseAndHidesPrintableText) {
  for (int v = 0; v < 256; ++v) {
    const std::string one(1, static_cast<char>(v));
    const std::string scrambled = ScrambleText(one).Str();
    EXPECT_EQ(ScrambleText(scrambled).Str(), one) << v;
    // A printable password character is hidden and never becomes the end of
    // its token, a text separator or a line end.
    if (v >= 32 && v <= 126) {
      // The cast is needed where char is signed: values above 127 would be negative there and fail
      // the comparison.
      const auto s = static_cast<unsigned char>(scrambled[0]);
      EXPECT_GE(s, 158) << v;
      EXPECT_TRUE(ScrambledTextFits(one)) << v;
    }
  }
  EXPECT_FALSE(ScrambledTextFits("pass\xBC"));  // 188 scrambles to ">"
  EXPECT_FALSE(ScrambledTextFits("\x80"));      // 128 scrambles to byte 2
}

}  // namespace
}  // namespace foundation
