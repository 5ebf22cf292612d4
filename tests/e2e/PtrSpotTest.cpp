// The mouse locator on a real X server: started as LoomRun starts it, its
// window is found by its title, stays above other windows, follows the
// pointer and closes on Escape.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <chrono>

#include "tests/support/ProgramOutput.h"

namespace {

using testsupport::Output;
using testsupport::WaitFor;

TEST(PtrSpotTest, ShowsThePointerAboveOtherWindowsAndCloses) {
  QProcess locator;
  locator.start(KEYLOOM_PTRSPOT, {"KLP"});
  ASSERT_TRUE(locator.waitForStarted(5000));
  QString window;
  ASSERT_TRUE(WaitFor([&] {
    window = Output("xdotool", {"search", "--onlyvisible", "--name", "^Mouse Locator"}).section('\n', 0, 0);
    return !window.isEmpty();
  }));

  for (const auto& [x, y] : {std::pair{123, 234}, std::pair{700, 45}}) {
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(x), QString::number(y)}), 0);
    const QString want = QString("Mouse Locator (%1, %2)").arg(x).arg(y);
    QString title;
    EXPECT_TRUE(WaitFor([&] { return (title = Output("xdotool", {"getwindowname", window})) == want; }))
        << title.toStdString() << " is not " << want.toStdString();
  }
  EXPECT_TRUE(Output("xprop", {"-id", window, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"));

  ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window}), 0);
  ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
  ASSERT_TRUE(locator.waitForFinished(10000));
  EXPECT_EQ(locator.exitCode(), 0);
}

}  // namespace
