/*
 * Pins down the text and number helpers with a table of results, and the file helpers with a real
 * temporary folder. The folder of the program is worked out from a map that takes the place of the
 * environment, so the real one has no influence. Two tests also cover the border between the
 * programs' 1252 text and the UTF-8 used outside.
 */
#include "foundation/Utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "tests/support/TempFolder.h"

namespace foundation {
namespace {

TEST(Utils, TextRoutinesTable) {
  struct Case {
    // Each routine runs while the table is built, and the loop below only compares. The first
    // number given to the formatting calls is a least width, commas included: 8 turns "1,234" into
    // "   1,234", while 1 adds nothing.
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
      // Large numbers keep their last digit.
      {NumToStr(1, 0, 1e15), "1000000000000000"},
      {NumToStr(1, 2, 5e12), "5000000000000.00"},
      {NumToStrCommas(1, 0, 1e15), "1,000,000,000,000,000"},
      // More decimals than formatting keeps: grouped by those it wrote.
      {NumToStrCommas(1, 20, 1234567), "1,234,567.000000000000000000"},
      // Too long for a short string: the exponent form, never a cut number.
      {NumToStr(1, 0, 1e300), "1e+300"},
      {NumToStrCommas(1, 2, -1e300), "-1e+300"},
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
  // One digit and 254 zeros make 255 characters, the most a short string holds. A double cannot
  // hold 1e254 exactly, so the zeros also show that the digits of its binary value are not written
  // out.
  EXPECT_EQ(NumToStr(1, 0, 1e254).Str(), "1" + std::string(254, '0'));  // just fits
}

TEST(Utils, DirExistsTellsFoldersFromFilesWithoutChangingTheCurrentFolder) {
  testsupport::TempFolder temp;
  temp.Write("plain.txt", "x");
  char before[4096];
  // The current folder belongs to the whole process, so a test for a folder that worked by
  // changing into it would disturb every relative path used elsewhere.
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
    // Empty when the folder is refused, as for a character that 1252 does not have. The rows also
    // fix the order of the variables, and that one set to nothing counts as not set.
    std::optional<std::string> want;
  } cases[] = {
      // The environment speaks UTF-8, the programs 1252.
      {{{"KEYLOOM_HOME", "/home/u/caf\xC3\xA9"}}, "/home/u/caf\xE9"},
      {{{"KEYLOOM_HOME", "/home/u/\xE4\xB8\xAD"}}, std::nullopt},
      {{{"KEYLOOM_HOME", "/srv/loom/"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}}, "/srv/loom"},
      {{{"KEYLOOM_HOME", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}}, "/x/keyloom"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, "/home/u/.local/share/keyloom"},
  };
  for (const Case& c : cases) {
    // Keeps a missing variable apart from one that is set but empty, as a real environment does.
    auto env = [&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    std::string refusal;
    EXPECT_EQ(ResolveProgDir(env, &refusal), c.want);
    // A reason must be given exactly when no folder is, so a caller can rely on either one.
    EXPECT_EQ(refusal.empty(), c.want.has_value()) << refusal;
  }
}

TEST(Utils, FolderAndFileTestsTakeTheProgramsText) {
  testsupport::TempFolder temp;
  ASSERT_TRUE(std::filesystem::create_directory(temp.File("caf\xC3\xA9")));
  temp.Write("caf\xC3\xA9/Main.klx", "x");
  // The folder was made with the two UTF-8 bytes for the accented letter and is asked for with the
  // single 1252 byte, so it is found only if the name is converted first.
  EXPECT_TRUE(DirExists(temp.File("caf\xE9")));
  EXPECT_TRUE(FileExists(temp.File("caf\xE9/Main.klx")));
}

}  // namespace
}  // namespace foundation
