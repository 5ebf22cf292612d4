#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::sim::Desktop;
using platform::sim::Program;

// Two programs over a fresh settings folder.
struct SettingsFixture : ::testing::Test {
  testsupport::TempFolder temp;
  fs::path dir{temp.Path()};
  Desktop desktop{temp.Path()};
  Program* run = &desktop.AddProgram("LoomRun");
  Program* edit = &desktop.AddProgram("LoomEdit");

  void WriteIni(const std::string& text) { temp.Write("KLOOM.INI", text); }
};

TEST_F(SettingsFixture, ReadsFollowPrivateProfileRules) {
  WriteIni(
      "; written by hand\r\n"
      "[Misc]\r\n"
      "Use Tray=Yes\r\n"
      "  Current File = /home/u/Main.klx  \r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Empty=\r\n"
      "\r\n"
      "[capture]\n"
      "Double Alt=No\n");
  struct Case {
    const char *section, *key, *dflt;
    std::size_t capacity;
    const char *file, *expected;
  } cases[] = {
      {"Misc", "Use Tray", "No", 14, "KLOOM.INI", "Yes"},
      {"MISC", "use tray", "No", 14, "KLOOM.INI", "Yes"},
      {"Capture", "DOUBLE ALT", "Yes", 14, "KLOOM.INI", "No"},
      {"Misc", "Current File", "", 249, "KLOOM.INI", "/home/u/Main.klx"},
      {"Misc", "Current File", "", 5, "KLOOM.INI", "/home"},
      {"Misc", "Quoted", "", 249, "KLOOM.INI", "  spaced  "},
      {"Misc", "Empty", "dflt", 14, "KLOOM.INI", ""},
      {"Misc", "Missing", "dflt", 14, "KLOOM.INI", "dflt"},
      {"Capture", "Use Tray", "dflt", 14, "KLOOM.INI", "dflt"},
      {"Nowhere", "Use Tray", "dflt", 14, "KLOOM.INI", "dflt"},
      {"Misc", "Use Tray", "Default too long", 7, "MISSING.INI", "Default"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run->Profile().GetString(c.section, c.key, c.dflt, c.capacity, c.file), c.expected)
        << c.section << "/" << c.key << " capacity " << c.capacity;
}

TEST_F(SettingsFixture, FirstWriteCreatesTheFileAndTheOtherProgramReadsItAtOnce) {
  const fs::path ini = dir / "KLOOM.INI";
  EXPECT_EQ(edit->Profile().ResolvePath("KLOOM.INI"), ini.string());
  ASSERT_FALSE(fs::exists(ini));
  ASSERT_TRUE(edit->Profile().WriteString("Main Window", "Left", "120", "KLOOM.INI"));
  EXPECT_TRUE(fs::exists(ini));
  EXPECT_EQ(run->Profile().GetString("Main Window", "Left", "0", 14, "KLOOM.INI"), "120");

  // Rewriting through other spellings replaces the key in place.
  ASSERT_TRUE(edit->Profile().WriteString("Main Window", "Top", "5", "KLOOM.INI"));
  ASSERT_TRUE(run->Profile().WriteString("MAIN WINDOW", "left", "80", "KLOOM.INI"));
  EXPECT_EQ(edit->Profile().GetString("Main Window", "Left", "0", 14, "KLOOM.INI"), "80");
  EXPECT_EQ(temp.Read("KLOOM.INI"), "[Main Window]\r\nleft=80\r\nTop=5\r\n");

  ASSERT_TRUE(run->Profile().WriteString("Main Window", "Left", std::nullopt, "KLOOM.INI"));
  EXPECT_EQ(edit->Profile().GetString("Main Window", "Left", "gone", 14, "KLOOM.INI"), "gone");
}

TEST_F(SettingsFixture, WritesThatCouldNotBeReadBackAreRefusedAndLeaveTheFileAlone) {
  ASSERT_TRUE(edit->Profile().WriteString("Misc", "Current File", "/a.klx", "KLOOM.INI"));
  const std::string before = temp.Read("KLOOM.INI");
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"Misc", "Current File", "/b.klx\r\n[Network]\r\nShared=Yes"},
      {"Misc", "Current File", "line\nbreak"},
      {"Misc", "Current=File", "x"},
      {"Misc", "Key\r", "x"},
      {"Mi]sc", "Key", "x"},
  };
  for (const Case& c : cases) EXPECT_FALSE(edit->Profile().WriteString(c.section, c.key, c.value, "KLOOM.INI")) << c.key;
  EXPECT_EQ(temp.Read("KLOOM.INI"), before);
}

TEST_F(SettingsFixture, RewritingKeepsTheFilesPermissions) {
  ASSERT_TRUE(edit->Profile().WriteString("EMail", "Password", "scrambled", "KLOOM.INI"));
  fs::permissions(dir / "KLOOM.INI", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(edit->Profile().WriteString("EMail", "Password", "changed", "KLOOM.INI"));
  EXPECT_EQ(fs::status(dir / "KLOOM.INI").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
