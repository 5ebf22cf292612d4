// The installed programs: desktop entries read from the user's and the
// system's folders, their programs found on PATH.
#include "editor/main/ProgramCache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "tests/support/TempFolder.h"

namespace editor {
namespace {

// Feeds whole file contents to ReadDesktopEntry and compares the parsed fields. An empty result
// means that no [Desktop Entry] group was found, which differs from a group that sets nothing:
// that one gives default fields.
TEST(DesktopEntry, ReadsTheEntryGroupAndUnescapesValues) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::optional<DesktopEntryFields> Want;
  };
  // The fields stand in the order type, name, exec, hidden, no display. In the escapes row the
  // file holds \sA\tB\\C, which becomes a blank, A, a tab, B, a backslash and C. The quotes of
  // Exec are kept there, as taking them off is the work of ExecProgram.
  const std::vector<Case> cases = {
      {"plain",
       "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=gedit %U\n",
       DesktopEntryFields{"Application", "Text Editor", "gedit %U", false, false}},
      {"localised names, comments, blanks round '=' and CR LF",
       "# c\r\n[Desktop Entry]\r\nName[de]=Editor\r\nName = Pad\r\nExec= pad\r\nNoDisplay=true\r\n",
       DesktopEntryFields{"", "Pad", "pad", false, true}},
      {"escapes of values",
       "[Desktop Entry]\nName=\\sA\\tB\\\\C\nExec=\"/opt/my app/run\" -x\nHidden=true\n",
       DesktopEntryFields{"", " A\tB\\C", "\"/opt/my app/run\" -x", true, false}},
      {"other groups do not count",
       "[Desktop Action new]\nName=New Window\n[Desktop Entry]\nName=Browser\n",
       DesktopEntryFields{"", "Browser", "", false, false}},
      {"Hidden only when true", "[Desktop Entry]\nHidden=yes\n", DesktopEntryFields{}},
      {"no entry group", "Name=x\n[Other]\nName=y\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadDesktopEntry(c.Bytes), c.Want);
  }
}

TEST(DesktopEntry, ExecProgramIsTheFirstArgumentUnquoted) {
  EXPECT_EQ(ExecProgram("gedit %U"), "gedit");
  EXPECT_EQ(ExecProgram("  /usr/bin/xterm -e top"), "/usr/bin/xterm");
  EXPECT_EQ(ExecProgram("\"/opt/my app/run\" --new"), "/opt/my app/run");
  // Without the C++ escaping, the input is "/opt/a\"b\\c" and the result /opt/a"b\c: inside quotes
  // a backslash gives the character after it.
  EXPECT_EQ(ExecProgram("\"/opt/a\\\"b\\\\c\""), "/opt/a\"b\\c");
  EXPECT_EQ(ExecProgram(""), "");
}

// Builds a small file tree with user, local and system folders, and an environment that points
// into it. The scan gets its variables through Env() and not from the process, so the programs of
// the machine running the test play no part.
class ProgramScan : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"home/applications/sub", "usr/applications", "local/applications", "bin", "opt/my app"})
      std::filesystem::create_directories(tmp_.File(dir));
    Program("bin/gedit");
    Program("opt/my app/run");
    Program("opt/real-term");
    // real-term lies outside PATH and is reached through the link bin/term, so a result naming
    // real-term proves that the link was followed.
    std::filesystem::create_symlink(tmp_.File("opt/real-term"), tmp_.File("bin/term"));
    // Written without execute permission, for the entry whose program must not count as found.
    tmp_.Write("bin/notexec", "");
    // PATH begins with a relative folder, so the search has to get past it to reach bin.
    env_ = {{"XDG_DATA_HOME", tmp_.File("home")},
            {"XDG_DATA_DIRS", tmp_.File("local") + ":" + tmp_.File("usr")},
            {"PATH", "relative:" + tmp_.File("bin")},
            {"HOME", tmp_.File("nohome")}};
  }
  // The mode is set after writing because the scan takes executable files only.
  void Program(const std::string& name) {
    tmp_.Write(name, "#!/bin/sh\n");
    ::chmod(tmp_.File(name).c_str(), 0755);
  }
  // The extra lines follow Exec and so fall into the same group. They must bring their own line
  // ends.
  void Entry(const std::string& file, const std::string& name, const std::string& exec, const std::string& more = {}) {
    tmp_.Write(file, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + more);
  }
  // The lookup captures the fixture and reads env_ at the time of the call, so it must not outlive
  // the test. A name not in the map is reported as unset, not as empty.
  foundation::EnvLookup Env() const {
    return [this](const char* name) -> std::optional<std::string> {
      const auto it = env_.find(name);
      return it == env_.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  }
  std::string P(const std::string& name) const { return tmp_.File(name); }

  testsupport::TempFolder tmp_;
  std::map<std::string, std::string> env_;
};

TEST_F(ProgramScan, ListsEachVisibleProgramOnceUserFolderFirst) {
  Entry("usr/applications/gedit.desktop", "System Editor", "gedit %U");
  Entry("home/applications/gedit.desktop", "My Editor", "gedit");              // hides the system's entry
  Entry("usr/applications/term.desktop", "Terminal", "term -e top");           // a link on PATH
  // Both term entries lead to the same file under the same name, so they make one row.
  Entry("local/applications/term2.desktop", "Terminal", "term");               // the same program and name
  Entry("home/applications/sub/run.desktop", "Runner", "\"" + P("opt/my app/run") + "\" --x");
  Entry("usr/applications/hidden.desktop", "Hidden", "gedit", "Hidden=true\n");
  Entry("usr/applications/nodisplay.desktop", "NoDisplay", "gedit", "NoDisplay=true\n");
  Entry("home/applications/hideterm.desktop", "Gone", "term", "Hidden=true\n");
  // The entry is sound by itself. It is dropped because the user's folder has a hidden one with
  // the same file name.
  Entry("usr/applications/hideterm.desktop", "Shown", "term");                 // hidden by the user's entry
  Entry("usr/applications/missing.desktop", "Missing", "nosuchprogram");
  Entry("usr/applications/notexec.desktop", "NotExec", "notexec");
  // A program given with a slash but not from the root is not found, although bin/gedit exists in
  // the tree.
  Entry("usr/applications/relative.desktop", "Relative", "bin/gedit");
  tmp_.Write("usr/applications/link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nExec=gedit\n");
  tmp_.Write("usr/applications/readme.txt", "[Desktop Entry]\nType=Application\nName=Text\nExec=gedit\n");

  ProgramCache cache(Env());
  EXPECT_FALSE(cache.Scanned());
  // Each row holds the shown name, the file name of the program after links are resolved, and its
  // full path. That is why Terminal has real-term and not term.
  const std::vector<InstalledProgram> want = {
      {"My Editor", "gedit", P("bin/gedit")},
      {"Runner", "run", P("opt/my app/run")},
      {"Terminal", "real-term", P("opt/real-term")},
  };
  EXPECT_EQ(cache.Programs(), want);
  EXPECT_TRUE(cache.Scanned());

  // Scanned once per run: a new entry shows in the next run only.
  Entry("home/applications/late.desktop", "Late", "gedit");
  EXPECT_EQ(cache.Programs(), want);
  // A new cache scans afresh and finds the three programs and Late, while the first one still
  // answers with its old list.
  EXPECT_EQ(ProgramCache(Env()).Programs().size(), 4u);
}

TEST_F(ProgramScan, MissingFoldersGiveAnEmptyList) {
  // HOME is left out as well, so the scan must cope with an unset variable along with folders that
  // do not exist.
  env_ = {{"XDG_DATA_HOME", P("none")}, {"XDG_DATA_DIRS", P("none2")}, {"PATH", P("bin")}};
  EXPECT_TRUE(ScanInstalledPrograms(Env()).empty());
}

}  // namespace
}  // namespace editor
