#include <gtest/gtest.h>

#include "base/Text1252.h"

namespace {

TEST(Text1252, AllBytesRoundTripThroughUtf8) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(base::Utf8ToCp1252(base::Cp1252ToUtf8(all)), all);
}

TEST(Text1252, KnownCharacters) {
  EXPECT_EQ(base::Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");  // euro sign
  EXPECT_EQ(base::Cp1252ToUtf8("\xE9"), "\xC3\xA9");      // e acute
  EXPECT_EQ(base::Utf8ToCp1252("\xE2\x80\x9C" "a" "\xE2\x80\x9D"), "\x93" "a" "\x94");
  EXPECT_EQ(base::Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // no byte for it
  EXPECT_EQ(base::Utf8ToCp1252("\xC3"), "?");          // cut sequence
}

// A text file is UTF-8 when all of it reads as UTF-8, else 1252 as it stands:
// one stray byte makes the whole file 1252, never a mix.
TEST(Text1252, TextFileIsUtf8WhenValidElse1252) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain\r\nascii", "plain\r\nascii"},
      {"caf\xC3\xA9 \xE2\x82\xAC" "5", "caf\xE9 \x80" "5"},
      {"\xEF\xBB\xBF" "bom \xC3\xA9", "bom \xE9"},
      {"\xE4\xB8\xAD", "?"},                      // valid, but not in the code page
      {"caf\xE9 \xC3\xA9", "caf\xE9 \xC3\xA9"},  // 1252 with a pair that looks like UTF-8
      {"\xEF\xBB\xBF\xE9", "\xEF\xBB\xBF\xE9"},
      {std::string("a\0\xC3\xA9", 4), std::string("a\0\xE9", 3)},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(base::TextFileTo1252(c.bytes), c.text) << c.bytes;
}

// Invalid and overlong sequences must not turn into the bytes that end or
// split a token (">", byte 1).
TEST(Text1252, InvalidUtf8BecomesQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  } cases[] = {
      {"\xC0\xBE", "?"},              // overlong ">"
      {"\xC0\x81", "?"},              // overlong byte 1
      {"\xE0\x80\xBE", "?"},          // overlong ">" in three bytes
      {"\xF0\x80\x80\xBE", "?"},      // and in four
      {"\xED\xA0\x80", "?"},          // a surrogate
      {"\xF4\x90\x80\x80", "?"},      // beyond U+10FFFF
      {"\xC3" "a", "?a"},             // cut short: the next byte stands
      {"\x80>", "?>"},                // a lone continuation byte
      {"\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(base::Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

}  // namespace

// Every byte that changes case changes to its partner and back; the rest stay.
TEST(Text1252, CaseMappingPairsLetters) {
  EXPECT_EQ(base::UpperCase1252("notepad - \xE9t\xE9 \x9A\x9C\x9E\xFF \xDF\xB5\xF7"),
            "NOTEPAD - \xC9T\xC9 \x8A\x8C\x8E\x9F \xDF\xB5\xF7");
  EXPECT_EQ(base::LowerCase1252("ABC \xC0\xDE\xD7 \x8A\x9F"), "abc \xE0\xFE\xD7 \x9A\xFF");
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    const unsigned char up = base::UpperChar1252(c);
    if (up != c) {
      EXPECT_EQ(base::LowerChar1252(up), c) << b;
    }
  }
}
