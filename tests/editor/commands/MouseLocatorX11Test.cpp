// The mouse dialog's "Launch Mouse Locator" on a real X server: the real
// locator starts from the program folder, shows where the pointer is, and
// closes on Escape.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>

#include "editor/commands/MouseDialogs.h"
#include "forms/QtHost.h"
#include "platform/x11/X11Desktop.h"
#include "tests/support/ProgramOutput.h"
#include "tests/x11/X11TestSupport.h"

namespace {

using testsupport::Output;
using testsupport::WaitFor;

// Starts the real locator from the mouse dialog on a live X desktop, then drives and watches it
// from outside with xdotool. The window id found first is what the title check and the activation
// use, so the steps depend on their order.
class MouseLocatorX11 : public x11test::DesktopFixture {
 protected:
  platform::x11::X11Desktop desktop{{settings.Path()}};
  forms::QtHost host;
  forms::Context context{desktop, host};
};

TEST_F(MouseLocatorX11, LaunchStartsTheLocatorThatFollowsThePointer) {
  editor::commands::TDoMouse dialog(context);
  dialog.ProgDir = std::filesystem::path(KEYLOOM_PTRSPOT).parent_path().string();
  dialog.Launch.Click();

  QString window;
  ASSERT_TRUE(WaitFor([&] {
    // The search prints one id per line and only the first is kept. No match leaves an empty
    // string, so the wait goes on.
    window = Output("xdotool", {"search", "--onlyvisible", "--name", "^Mouse Locator"}).section('\n', 0, 0);
    return !window.isEmpty();
  })) << "no locator window";
  ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "321", "123"}), 0);
  QString title;
  EXPECT_TRUE(WaitFor([&] { return (title = Output("xdotool", {"getwindowname", window})) == "Mouse Locator (321, 123)"; }))
      << title.toStdString();

  // The key is sent to whatever window has the focus, so the locator must be active before Escape.
  ASSERT_EQ(QProcess::execute("xdotool", {"windowactivate", "--sync", window}), 0);
  ASSERT_EQ(QProcess::execute("xdotool", {"key", "Escape"}), 0);
  EXPECT_TRUE(WaitFor([&] {
    return Output("xdotool", {"search", "--onlyvisible", "--name", "^Mouse Locator"}).isEmpty();
  })) << "the locator stayed";
}

}  // namespace
