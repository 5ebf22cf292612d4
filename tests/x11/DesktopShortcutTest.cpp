// Desktop shortcuts on the real desktop's folders, with a home folder of the
// test's own: the launcher lands in the folder user-dirs.dirs names, made
// executable, and a folder that cannot be made is reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/sim/SimDesktop.h"
#include "platform/x11/DesktopEntry.h"
#include "platform/x11/X11Shell.h"
#include "tests/support/TempFolder.h"

namespace {

class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DesktopShortcutTest, PlacedInTheUserDirsDesktopWithModeExecutable) {
  testsupport::TempFolder home;
  const EnvVar homeVar("HOME", home.Path().c_str());
  const EnvVar configVar("XDG_CONFIG_HOME", nullptr);
  platform::sim::Desktop desktop;
  platform::x11::X11Shell shell(desktop.AddProgram("LoomEdit").Processes());
  const platform::DesktopShortcut s{"../Sign letter", "/opt/keyloom/LoomRun", {"/A../Sign letter"}, "", "/data"};

  EXPECT_EQ(shell.PlaceOnDesktop(s), "");  // ~/Desktop, made on the way
  struct stat st {};
  ASSERT_EQ(::stat(home.File("Desktop/___Sign letter.desktop").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_NE(home.Read("Desktop/___Sign letter.desktop").find("Exec=/opt/keyloom/LoomRun \"/A../Sign letter\"\n"),
            std::string::npos);

  ::mkdir(home.File(".config").c_str(), 0700);
  home.Write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Arbeitsfläche\"\n");
  EXPECT_EQ(shell.PlaceOnDesktop(s), "");
  EXPECT_EQ(::stat(home.File("Arbeitsfläche/___Sign letter.desktop").c_str(), &st), 0);

  home.Write("blocked", "a file where the folder should be");
  home.Write(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/blocked\"\n");
  EXPECT_EQ(shell.PlaceOnDesktop(s), "The desktop folder \"" + home.File("blocked") + "\" could not be made.");
}

// A launcher of the same name that starts something else is the user's:
// kept byte for byte, ours goes beside it; ours is replaced in place.
TEST(DesktopShortcutTest, TheUsersOwnLauncherIsKeptAndOursTakesAFreeName) {
  testsupport::TempFolder home;
  const EnvVar homeVar("HOME", home.Path().c_str());
  const EnvVar configVar("XDG_CONFIG_HOME", nullptr);
  platform::sim::Desktop desktop;
  platform::x11::X11Shell shell(desktop.AddProgram("LoomEdit").Processes());
  ::mkdir(home.File("Desktop").c_str(), 0700);
  const std::string users = "[Desktop Entry]\r\nType=Application\r\nName=Firefox\r\nExec=firefox %u\r\n";
  home.Write("Desktop/Firefox.desktop", users);
  home.Write("Desktop/Firefox (2).desktop", users);
  platform::DesktopShortcut s{"Firefox", "/opt/keyloom/LoomRun", {"/AFirefox"}, "", "/data"};

  EXPECT_EQ(shell.PlaceOnDesktop(s), "");
  EXPECT_EQ(home.Read("Desktop/Firefox.desktop"), users);
  EXPECT_EQ(home.Read("Desktop/Firefox (2).desktop"), users);
  EXPECT_EQ(home.Read("Desktop/Firefox (3).desktop"), platform::x11::ShortcutEntryText(s));
  struct stat st {};
  ASSERT_EQ(::stat(home.File("Desktop/Firefox (3).desktop").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);

  // Placed again with another picture: ours is replaced, no fourth file.
  s.Icon = "/data/Icons/fox.png";
  EXPECT_EQ(shell.PlaceOnDesktop(s), "");
  EXPECT_EQ(home.Read("Desktop/Firefox (3).desktop"), platform::x11::ShortcutEntryText(s));
  EXPECT_FALSE(std::filesystem::exists(home.File("Desktop/Firefox (4).desktop")));

  // Ours under the plain name (CR LF lines) is replaced there.
  const platform::DesktopShortcut mail{"Mail", "/opt/keyloom/LoomRun", {"/AMail"}, "", "/data"};
  std::string old = platform::x11::ShortcutEntryText(mail);
  for (std::size_t at = 0; (at = old.find('\n', at)) != std::string::npos; at += 2) old.replace(at, 1, "\r\n");
  home.Write("Desktop/Mail.desktop", old);
  EXPECT_EQ(shell.PlaceOnDesktop(mail), "");
  EXPECT_EQ(home.Read("Desktop/Mail.desktop"), platform::x11::ShortcutEntryText(mail));
  EXPECT_FALSE(std::filesystem::exists(home.File("Desktop/Mail (2).desktop")));
}

}  // namespace
