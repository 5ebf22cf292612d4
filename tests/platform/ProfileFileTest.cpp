/*
 * Checks how the settings file is read and rewritten, on real files in a temporary folder. The
 * first tests go through two simulated programs that share one KLOOM.INI and often compare its
 * exact bytes, because line ends, spelling and untouched lines all count. The later ones use
 * platform::ProfileFile directly: with a folder name outside ASCII, with two processes writing at
 * once, and with a second thread writing while the test watches the folder. Tests about file modes
 * change the umask of the whole process and put it back afterwards.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/ProfileFile.h"
#include "platform/ProfileText.h"

#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::sim::Desktop;
using platform::sim::Program;

// Two programs over a fresh settings folder.
struct SettingsFixture : ::testing::Test {
  // Declared first because `dir` and `desktop` are built from its path; for the same reason it is
  // destroyed after them.
  testsupport::TempFolder temp;
  fs::path dir{temp.Path()};
  Desktop desktop{temp.Path()};
  // Points to a program that the desktop holds, valid as long as `desktop` is.
  Program* run = &desktop.AddProgram("LoomRun");
  Program* edit = &desktop.AddProgram("LoomEdit");

  // Goes past the profile code, so a test decides every byte, line ends and odd spacing included.
  void WriteIni(const std::string& text) { temp.Write("KLOOM.INI", text); }
};

TEST_F(SettingsFixture, ReadsFollowPrivateProfileRules) {
  // Deliberately uneven: CRLF and bare LF, a comment, blanks around names and values, quotes that
  // protect blanks, and a section in small letters.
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
  // `capacity` is the most characters that may come back: "/home/u/Main.klx" read with 5 gives
  // "/home". It cuts the default too: "Default too long" with 7 gives "Default". A key that is
  // present but empty gives "" and not the default.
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
  // The path has to be known before the file exists.
  EXPECT_EQ(edit->Profile().ResolvePath("KLOOM.INI"), ini.string());
  ASSERT_FALSE(fs::exists(ini));
  ASSERT_TRUE(edit->Profile().WriteString("Main Window", "Left", "120", "KLOOM.INI"));
  EXPECT_TRUE(fs::exists(ini));
  EXPECT_EQ(run->Profile().GetString("Main Window", "Left", "0", 14, "KLOOM.INI"), "120");

  // Rewriting through other spellings replaces the key in place.
  ASSERT_TRUE(edit->Profile().WriteString("Main Window", "Top", "5", "KLOOM.INI"));
  // Found in spite of the other spelling. The key's line takes the new name, so Left=120 becomes
  // left=80 in its old place, while the section header keeps the spelling it had.
  ASSERT_TRUE(run->Profile().WriteString("MAIN WINDOW", "left", "80", "KLOOM.INI"));
  EXPECT_EQ(edit->Profile().GetString("Main Window", "Left", "0", 14, "KLOOM.INI"), "80");
  EXPECT_EQ(temp.Read("KLOOM.INI"), "[Main Window]\r\nleft=80\r\nTop=5\r\n");

  // nullopt removes the key, so the read after it falls back to its default.
  ASSERT_TRUE(run->Profile().WriteString("Main Window", "Left", std::nullopt, "KLOOM.INI"));
  EXPECT_EQ(edit->Profile().GetString("Main Window", "Left", "gone", 14, "KLOOM.INI"), "gone");
}

TEST_F(SettingsFixture, WritesThatCouldNotBeReadBackAreRefusedAndLeaveTheFileAlone) {
  ASSERT_TRUE(edit->Profile().WriteString("Misc", "Current File", "/a.klx", "KLOOM.INI"));
  const std::string before = temp.Read("KLOOM.INI");
  // A line break in a value would be read back as further lines: the first case would add a whole
  // [Network] section. An equals sign in a key or a bracket in a section name would move the point
  // where the name ends.
  struct Case {
    const char *section, *key, *value;
  } cases[] = {
      {"Misc", "Current File", "/b.klx\r\n[Network]\r\nShared=Yes"},
      {"Misc", "Current File", "line\nbreak"},
      {"Misc", "Current=File", "x"},
      {"Misc", "Key\r", "x"},
      {"Mi]sc", "Key", "x"},
      // Reading trims names, so a name with blanks at an end never reads back.
      {"s ", "k", "v"},
      {" s", "k", "v"},
      {"s", "k ", "v"},
      {"s", "\tk", "v"},
  };
  for (const Case& c : cases) EXPECT_FALSE(edit->Profile().WriteString(c.section, c.key, c.value, "KLOOM.INI")) << c.key;
  EXPECT_EQ(temp.Read("KLOOM.INI"), before);
}

TEST_F(SettingsFixture, RewritingKeepsTheFilesPermissions) {
  ASSERT_TRUE(edit->Profile().WriteString("EMail", "Password", "scrambled", "KLOOM.INI"));
  // Set explicitly, so the test doesn't rest on the mode the first write chose. A rewrite puts a
  // new file in place of the old one, and the mode has to be carried over to it.
  fs::permissions(dir / "KLOOM.INI", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(edit->Profile().WriteString("EMail", "Password", "changed", "KLOOM.INI"));
  EXPECT_EQ(fs::status(dir / "KLOOM.INI").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A save that changes no setting leaves the file alone: the same file, as
// it was, whoever wrote it and however its lines are spelt.
TEST_F(SettingsFixture, WritingTheValuesAKeyHoldsLeavesTheFileAsItIs) {
  WriteIni("[Floating Menu]\r\nLeft 1 = 40\r\nTop 1=0\r\n[Misc]\r\nUse Tray=Yes\r\n");
  struct stat before {};
  ASSERT_EQ(::stat((dir / "KLOOM.INI").c_str(), &before), 0);
  // Repeats the values already held, one pair under another spelling. The callback gives true only
  // if each write is accepted and the text still reports no change.
  EXPECT_TRUE(run->Profile().ChangeText("KLOOM.INI", [](platform::ProfileText& text) {
    return text.WriteString("Floating Menu", "Left 1", "40") && text.WriteString("floating menu", "TOP 1", "0") &&
           text.WriteString("Misc", "Use Tray", "Yes") && !text.Changed();
  }));
  struct stat after {};
  ASSERT_EQ(::stat((dir / "KLOOM.INI").c_str(), &after), 0);
  // A file moved into place would have another inode number even if its bytes were the same.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
  EXPECT_EQ(temp.Read("KLOOM.INI"), "[Floating Menu]\r\nLeft 1 = 40\r\nTop 1=0\r\n[Misc]\r\nUse Tray=Yes\r\n");

  // A real change touches its own line only: "Left 1 = 40" keeps the blanks around its equals
  // sign.
  ASSERT_TRUE(run->Profile().WriteString("Floating Menu", "Top 1", "12", "KLOOM.INI"));
  EXPECT_EQ(temp.Read("KLOOM.INI"), "[Floating Menu]\r\nLeft 1 = 40\r\nTop 1=12\r\n[Misc]\r\nUse Tray=Yes\r\n");
}

TEST_F(SettingsFixture, RemovingAKeyRemovesEveryCopyAReadWouldFind) {
  // Names match without regard to case, so a read of a/k could find 1, 2 or 3. Removing just the
  // first would bring the next one to light. The k of [b] stays, and so does the header [A] though
  // nothing is left under it.
  WriteIni(
      "[a]\r\nk=1\r\nother=x\r\nK=2\r\n"
      "[b]\r\nk=keep\r\n"
      "[A]\r\nk=3\r\n");
  ASSERT_TRUE(run->Profile().WriteString("a", "k", std::nullopt, "KLOOM.INI"));
  EXPECT_EQ(run->Profile().GetString("a", "k", "gone", 14, "KLOOM.INI"), "gone");
  EXPECT_EQ(temp.Read("KLOOM.INI"), "[a]\r\nother=x\r\n[b]\r\nk=keep\r\n[A]\r\n");
}

TEST(ProfileFile, FoldersAreNamedIn1252) {
  testsupport::TempFolder temp;
  // On disk the é is the two UTF-8 bytes C3 A9; the profile is given the same folder with the
  // single 1252 byte E9 and has to convert it.
  ASSERT_TRUE(fs::create_directory(temp.File("caf\xC3\xA9")));
  platform::ProfileFile profile(temp.File("caf\xE9"));
  ASSERT_TRUE(profile.WriteString("Misc", "Prog Dir", "x", "KLOOM.INI"));
  EXPECT_TRUE(fs::exists(temp.File("caf\xC3\xA9/KLOOM.INI")));
  EXPECT_EQ(profile.GetString("Misc", "Prog Dir", "", 249, "KLOOM.INI"), "x");
}

// Both programs save everything when they end, often at the same moment.
TEST(ProfileFile, TwoProcessesWritingAtOnceKeepEveryKey) {
  testsupport::TempFolder temp;
  constexpr int kKeys = 60;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      // Made after the fork, so each child has a profile of its own and the two meet only at the
      // file.
      platform::ProfileFile profile(temp.Path());
      int failures = 0;
      for (int k = 0; k < kKeys; ++k)
        failures += !profile.WriteString("Program " + std::to_string(p), "Key " + std::to_string(k), std::to_string(k),
                                         "KLOOM.INI");
      // An exit status keeps only eight bits, so 256 failures would look like 0; the cap prevents
      // that. _exit also skips destructors and exit handlers, so a child can't tidy up the folder
      // the others still use.
      _exit(failures > 100 ? 100 : failures);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "writes that failed";
  }
  platform::ProfileFile profile(temp.Path());
  // Each write reads the whole file and puts it back. If two overlapped, the later one would drop
  // the other's new key, which is counted here.
  int lost = 0;
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < kKeys; ++k)
      lost += profile.GetString("Program " + std::to_string(p), "Key " + std::to_string(k), "", 14, "KLOOM.INI") !=
              std::to_string(k);
  EXPECT_EQ(lost, 0);
}

// The file holds the cipher keys: not even the copy being written may be
// readable by others, at any moment of the write.
TEST(ProfileFile, TheCopyBeingWrittenIsNeverReadableByOthers) {
  testsupport::TempFolder temp;
  // With 022 a file created in the ordinary way would be 0644, so a mode of 0600 has to come from
  // the profile code itself. The old mask is kept for later tests.
  const mode_t oldMask = umask(022);
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "Key " + std::to_string(i) + "=some value to make the write take a while\r\n";
  temp.Write("KLOOM.INI", "[Big]\r\n" + big);
  fs::permissions(temp.File("KLOOM.INI"), fs::perms::owner_read | fs::perms::owner_write);

  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Set up before the writer starts, so no created file is missed.
  ASSERT_GE(inotify_add_watch(watch, temp.Path().c_str(), IN_CREATE), 0);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    platform::ProfileFile profile(temp.Path());
    // The value differs each time, 0 to 4; saving an unchanged value would leave the file alone
    // and make no copy to catch.
    for (int i = 0; i < 5; ++i) profile.WriteString("Misc", "Count", std::to_string(i), "KLOOM.INI");
    done = true;
  });
  int seen = 0;
  std::string wrongModes;
  alignas(inotify_event) char buf[4096];
  while (!done) {
    pollfd pfd{watch, POLLIN, 0};
    // The 10 ms limit lets the loop look at `done` again even when no event comes.
    if (poll(&pfd, 1, 10) <= 0) continue;
    // One read may bring several events of different lengths; each is sizeof(inotify_event) plus
    // `len` bytes for the name, so `at` has to move by both.
    const ssize_t n = read(watch, buf, sizeof buf);
    for (ssize_t at = 0; at < n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      const std::string name = ev->len ? ev->name : "";
      // The lock file stays beside the settings and isn't a copy of them.
      if (name.empty() || name == "KLOOM.INI.lock") continue;
      struct stat st {};
      if (stat(temp.File(name).c_str(), &st) != 0) continue;  // already moved into place
      ++seen;
      // The mode is reported in decimal, so 0644 would appear as 420.
      if ((st.st_mode & 0777) != 0600) wrongModes += name + " " + std::to_string(st.st_mode & 0777) + "; ";
    }
  }
  // The writer has to be finished before the mask is put back, since the umask holds for all
  // threads of the process.
  writer.join();
  close(watch);
  umask(oldMask);
  // Without at least one copy caught, the empty `wrongModes` would prove nothing.
  EXPECT_GT(seen, 0) << "no copy was caught while being written";
  EXPECT_EQ(wrongModes, "");
  EXPECT_EQ(fs::status(temp.File("KLOOM.INI")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ProfileFile, ANewFileIsPrivate) {
  testsupport::TempFolder temp;
  // The same mask as above: a file made without special care would be 0644 and readable by others.
  const mode_t oldMask = umask(022);
  platform::ProfileFile profile(temp.Path());
  ASSERT_TRUE(profile.WriteString("Misc", "Cipher Key", "secret", "KLOOM.INI"));
  umask(oldMask);
  EXPECT_EQ(fs::status(temp.File("KLOOM.INI")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
