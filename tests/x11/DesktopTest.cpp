// The assembled desktop of one program: its services reach each other.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QTimer>

#include "platform/x11/X11Desktop.h"
#include "tests/support/TempFolder.h"
#include "tests/x11/PeerSupport.h"

namespace {

using namespace platform;

TEST(X11Desktop, TimedWaitsKeepTheProgramResponsive) {
  x11test::AppArgs args;
  QCoreApplication app(args.argc, args.argv);
  testsupport::TempFolder settings, runtime;
  x11::X11Desktop desktop({settings.Path(), runtime.Path()});
  ASSERT_EQ(desktop.RuntimeDir(), runtime.Path());

  auto mutex = desktop.Kernel().CreateMutex("Busy");
  ASSERT_TRUE(mutex);
  const std::string ready = runtime.File("ready");
  const std::uint32_t peer = x11test::StartPeer(desktop.Processes(), runtime.Path(), {"hold-mutex", "Busy", ready});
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

TEST(X11Desktop, ARuntimeFolderOthersMayEnterIsClosedOrRefused) {
  testsupport::TempFolder settings, runtime;
  ASSERT_EQ(::chmod(runtime.Path().c_str(), 0777), 0);
  {
    x11::X11Desktop desktop({settings.Path(), runtime.Path()});
    EXPECT_EQ(desktop.RuntimeDir(), runtime.Path());
    struct stat st {};
    ASSERT_EQ(::stat(runtime.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // A link is never followed, even to a folder of ours.
  ASSERT_EQ(::symlink(runtime.Path().c_str(), settings.File("link").c_str()), 0);
  x11::X11Desktop desktop({settings.Path(), settings.File("link")});
  EXPECT_EQ(desktop.RuntimeDir(), "");
  EXPECT_FALSE(desktop.Kernel().ClaimInstance("LoomRun"));
}

}  // namespace
