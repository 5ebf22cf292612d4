#include "foundation/Utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "tests/support/TempFolder.h"

namespace foundation {
namespace {

TEST(Utils, TextRoutinesTable) {
  struct Case {
    ShortStr got;
    std::string_view want;
  } cases[] = {
      {NumToStr(1, 0, -5), "-5"},
      {NumToStr(4, 0, -5), "  -5"},
      {NumToStr(1, 2, 3.14159), "3.14"},
      {NumToStrCommas(1, 0, 1234567), "1,234,567"},
      {NumToStrCommas(1, 0, -123456), "-123,456"},
      {NumToStrCommas(1, 0, -999), "-999"},
      {NumToStrCommas(1, 0, 999), "999"},
      {NumToStrCommas(1, 0, 5000), "5,000"},
      {NumToStrCommas(1, 2, 1234567.891), "1,234,567.89"},
      {NumToStrCommas(8, 0, 1234), "   1,234"},
      {TrimStr("    "), ""},
      {TrimStr("  a b  "), "a b"},
      {TrimStr("\t a \t "), "\t a \t"},
      {PadLeft("ab", 5), "   ab"},
      {PadLeft("abcdef", 3), "abcdef"},
      {StringOfChars('*', 0), ""},
      {StringOfChars('-', 3), "---"},
      {ReplaceLast3("MACROS.KLX", "KLN"), "MACROS.KLN"},
      {ReplaceLast3("MACROS", "KLN"), "MACKLN"},
      {ReplaceLast3("AB", "KLN"), "KLN"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got.View(), c.want);
}

TEST(Utils, DirExistsTellsFoldersFromFilesWithoutChangingTheCurrentFolder) {
  testsupport::TempFolder temp;
  temp.Write("plain.txt", "x");
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);

  EXPECT_TRUE(DirExists(temp.Path()));
  EXPECT_FALSE(DirExists(temp.File("plain.txt")));
  EXPECT_FALSE(DirExists(temp.File("missing")));
  EXPECT_FALSE(DirExists(""));
  EXPECT_TRUE(FileExists(temp.File("plain.txt")));
  EXPECT_FALSE(FileExists(temp.Path()));

  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

TEST(Utils, ProgDirFollowsTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string want;
  } cases[] = {
      {{{"KEYLOOM_HOME", "/srv/loom/"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}}, "/srv/loom"},
      {{{"KEYLOOM_HOME", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}}, "/x/keyloom"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/share/keyloom"},
  };
  for (const Case& c : cases) {
    auto env = [&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(ResolveProgDir(env), c.want);
  }
}

}  // namespace
}  // namespace foundation
