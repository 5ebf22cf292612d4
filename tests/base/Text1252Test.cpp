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

}  // namespace
