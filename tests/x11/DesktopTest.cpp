// The assembled desktop of one program on a real X server: its services
// reach each other.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "platform/x11/X11Clock.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Runtime.h"
#include "tests/x11/PeerSupport.h"
#include "tests/x11/X11TestSupport.h"

namespace {

using namespace platform;

using X11DesktopTest = x11test::DesktopFixture;

TEST_F(X11DesktopTest, TimedWaitsKeepTheProgramResponsive) {
  x11::X11Desktop desktop({settings.Path()});
  const std::string runtime = desktop.RuntimeDir();
  ASSERT_EQ(runtime, session.File("keyloom"));

  auto mutex = desktop.Kernel().CreateMutex("Busy");
  ASSERT_TRUE(mutex);
  const std::string ready = session.File("ready");
  const std::uint32_t peer = x11test::StartPeer(desktop.Processes(), runtime, {"hold-mutex", "Busy", ready});
  ASSERT_NE(peer, 0u);
  ASSERT_TRUE(x11test::WaitFor([&] { return x11test::FileExists(ready); }));

  // Only a Qt timer that runs during the wait ends the owner.
  bool ran = false;
  QTimer::singleShot(20, [&] {
    ran = true;
    ::kill(static_cast<pid_t>(peer), SIGKILL);
  });
  EXPECT_EQ(mutex->Wait(10000), WaitResult::Abandoned);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(mutex->Release());
  EXPECT_TRUE(desktop.Processes().WaitForExit(peer, 10000));

  // Settings files live in the settings folder.
  EXPECT_TRUE(desktop.Profile().WriteString("Main", "Key", "value", "KLOOM.INI"));
  EXPECT_EQ(settings.Read("KLOOM.INI"), "[Main]\r\nKey=value\r\n");
}

// The real clock tells its local time with how far it is ahead of UTC in
// the zone the program runs in, east and west of Greenwich and by a part of
// an hour: the schedules tell a change of summer time by it.
TEST(X11Clock, TellsTheLocalTimeWithItsOffsetFromUtc) {
  const char* before = std::getenv("TZ");
  const std::string saved = before ? before : "";
  const struct {
    const char* Zone;
    std::int32_t Offset;
  } cases[] = {{"UTC0", 0}, {"AAA-5:30", 19800}, {"BBB7", -25200}, {"CCC-14", 50400}};
  x11::X11Clock clock;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Zone);
    ::setenv("TZ", c.Zone, 1);
    ::tzset();
    const double utc = base::EncodeDateTime(1970, 1, 1, 0, 0, 0) + static_cast<double>(std::time(nullptr)) / 86400;
    const ClockService::ZonedTime now = clock.NowWithOffset();
    EXPECT_EQ(now.UtcOffsetSeconds, c.Offset);
    EXPECT_NEAR((now.Local - utc) * 86400, c.Offset, 2.0);
  }
  if (before) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

TEST_F(X11DesktopTest, AGrabPostsToOurWindowThroughTheWindowService) {
  x11::X11Desktop desktop({settings.Path()});
  std::vector<std::pair<WParam, LParam>> hotKeys;
  const Hwnd w = desktop.Windows().CreateWindow({"", "HotKeyTarget", false},
                                                [&](Hwnd, std::uint32_t msg, WParam wp, LParam lp) -> LResult {
                                                  if (msg == WM_HOTKEY) hotKeys.emplace_back(wp, lp);
                                                  return 0;
                                                });
  ASSERT_NE(w, kNoWindow);
  ASSERT_TRUE(desktop.Input().GrabKey(5, 'J', mod::CONTROL | mod::ALT, w));
  ASSERT_EQ(QProcess::execute("xdotool", {"key", "ctrl+alt+j"}), 0);
  EXPECT_TRUE(desktop.Windows().PumpUntil([&] { return !hotKeys.empty(); }, 3000));
  ASSERT_EQ(hotKeys.size(), 1u);
  EXPECT_EQ(hotKeys[0], (std::pair<WParam, LParam>{5, mod::CONTROL | mod::ALT | ('J' << 16)}));
}

TEST_F(X11DesktopTest, ARuntimeFolderOthersMayEnterIsClosedOrRefused) {
  const std::string runtime = session.File("keyloom");
  ASSERT_EQ(::mkdir(runtime.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(runtime.c_str(), 0777), 0);
  {
    x11::X11Desktop desktop({settings.Path()});
    EXPECT_EQ(desktop.RuntimeDir(), runtime);
    struct stat st {};
    ASSERT_EQ(::stat(runtime.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // A link is never followed, even to a folder of ours.
  ASSERT_EQ(::mkdir(settings.File("session").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(runtime.c_str(), settings.File("session/keyloom").c_str()), 0);
  ::setenv("XDG_RUNTIME_DIR", settings.File("session").c_str(), 1);
  x11::X11Desktop desktop({settings.Path()});
  EXPECT_EQ(desktop.RuntimeDir(), "");
  EXPECT_FALSE(desktop.Kernel().ClaimInstance("LoomRun"));
}

// Without a runtime folder of the session's, the folder chosen in the cache
// home is named in XDG_RUNTIME_DIR for Qt and the programs we start, and
// reads back as the same folder, for them as for a program that has not
// named it; a session's own folder is left as it is.
TEST_F(X11DesktopTest, TheChosenRuntimeFolderIsSharedAndReadBackAsItself) {
  ::unsetenv("XDG_RUNTIME_DIR");
  ::setenv("XDG_CACHE_HOME", settings.Path().c_str(), 1);
  const std::string chosen = x11::RuntimeFolder();
  ASSERT_FALSE(chosen.empty());
  x11::ShareRuntimeFolder();
  ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
  EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), chosen);
  EXPECT_EQ(x11::RuntimeFolder(), chosen);
  EXPECT_EQ(x11::X11Desktop({settings.Path()}).RuntimeDir(), chosen);

  ::setenv("XDG_RUNTIME_DIR", session.Path().c_str(), 1);
  x11::ShareRuntimeFolder();
  EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), session.Path());
  EXPECT_EQ(x11::RuntimeFolder(), session.File("keyloom"));
  ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
