// Desktop shortcuts on the real desktop's folders, with a home folder of the
// test's own: the launcher lands in the folder user-dirs.dirs names, made
// executable, and a folder that cannot be made is reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/sim/SimDesktop.h"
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

}  // namespace
