/*
 * Checks paths converted between UTF-8 outside and code page 1252 inside, with no result for a
 * path that could not be converted back unchanged.
 */
#include <gtest/gtest.h>

#include "base/OsPath.h"

namespace {

TEST(OsPath, ConvertsAtTheSystemEdgeAndRefusesWhatWouldBeDamaged) {
  struct Case {
    const char* os;
    std::optional<std::string> inside;
  } cases[] = {
      {"/home/u/caf\xC3\xA9/Main.klx", "/home/u/caf\xE9/Main.klx"},
      {"/data/\xE2\x82\xAC", "/data/\x80"},
      {"/data/\xE4\xB8\xAD", std::nullopt},     // no byte for it
      {"/data/\xFF\xFE", std::nullopt},         // not UTF-8 at all
      {"/data/\xC0\xAF" "etc", std::nullopt},   // overlong "/"
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base::FromOsPath(c.os), c.inside) << c.os;
    // A refused path has no inner form, so only accepted ones are converted back.
    if (c.inside) {
      EXPECT_EQ(base::ToOsPath(*c.inside), c.os);
    }
  }
  EXPECT_NE(base::PathRefusedText("/data/\xE4\xB8\xAD").find("/data/?"), std::string::npos);
}

}  // namespace
