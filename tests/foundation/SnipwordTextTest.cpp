// One set of Snipword characters: what a dialog or the text import accepts
// is what the tray program's matcher sees as part of a word.
#include "foundation/SnipwordText.h"

#include <gtest/gtest.h>

#include "hook/SnipwordMatch.h"

namespace foundation {
namespace {

TEST(SnipwordText, OneSetForChecksAndMatcher) {
  std::string accepted;
  for (int c = 1; c < 256; ++c) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (IsSnipwordText(std::string(1, static_cast<char>(c)))) accepted += static_cast<char>(c);
    const bool closing = std::string_view(")]`\"").find(static_cast<char>(c)) != std::string_view::npos;
    EXPECT_EQ(hook::IsSnipwordChar(byte), hook::IsSnipwordTextChar(byte) || closing) << c;
  }
  EXPECT_EQ(accepted, "!#$%&'*+,-./0123456789;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ\\^_abcdefghijklmnopqrstuvwxyz");
  EXPECT_FALSE(IsSnipwordText(std::string_view("a\0b", 3)));
  EXPECT_EQ(WithSnipwordChars("it's (a) b\xe9"), "it's##a##b#");
  EXPECT_EQ(WithSnipwordChars("it's"), "it's");
}

}  // namespace
}  // namespace foundation
