// The tray on a real X server: a bare window manager has none, and the
// program runs on after one line; with a tray our icon shows there and its
// clicks reach the icon's window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QSystemTrayIcon>
#include <string>
#include <vector>

#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Tray.h"
#include "tests/x11/PeerSupport.h"
#include "tests/x11/X11TestSupport.h"

namespace {

using namespace platform;

class X11TrayTest : public x11test::DesktopFixture {
 protected:
  Hwnd IconWindow() {
    return desktop.Windows().CreateWindow({"", "TTaskIcon", false}, [this](Hwnd, std::uint32_t msg, WParam wp, LParam lp) -> LResult {
      if (msg == WM_USER) heard.push_back(std::to_string(wp) + " " + std::to_string(lp));
      return 0;
    });
  }

  x11::X11Desktop desktop{{settings.Path()}};
  std::vector<std::string> said, heard;
};

TEST_F(X11TrayTest, WithoutATrayIconsAreRefusedAndThatIsSaidOnce) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) GTEST_SKIP() << "this desktop has a tray";
  x11::X11Tray tray(desktop.Windows(), [&](const std::string& line) { said.push_back(line); });
  const Hwnd w = IconWindow();
  EXPECT_FALSE(tray.AddIcon({w, 0, WM_USER, "keyloom-loaded", "Keyloom"}));
  EXPECT_FALSE(tray.AddIcon({w, 1, WM_USER, "keyloom-capture", "Capture"}));
  EXPECT_FALSE(tray.ModifyIcon({w, 0, WM_USER, "keyloom-running", "Busy"}));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("no system tray"), std::string::npos);
}

TEST_F(X11TrayTest, AnIconInATrayHearsItsClicks) {
  // A panel with a tray in the top left corner; our icon is its first.
  QProcess panel;
  panel.start("trayer", {"--edge", "top", "--align", "left", "--widthtype", "request", "--height", "24"});
  ASSERT_TRUE(panel.waitForStarted(5000));
  ASSERT_TRUE(x11test::WaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

  x11::X11Tray tray(desktop.Windows(), [&](const std::string& line) { said.push_back(line); });
  const Hwnd w = IconWindow();
  ASSERT_TRUE(tray.AddIcon({w, 7, WM_USER, "keyloom-loaded", std::string(70, 'x')}));
  EXPECT_FALSE(tray.AddIcon({w, 7, WM_USER, "keyloom-loaded", "again"}));
  EXPECT_TRUE(tray.ModifyIcon({w, 7, WM_USER, "keyloom-running", "Macro \xC9"}));
  // Only this program's windows own icons.
  EXPECT_FALSE(tray.AddIcon({0x1234567, 1, WM_USER, "", ""}));

  // The panel embeds the icon, and Qt may give the icon a new window and
  // have it embedded again once it is there: a click that came meanwhile is
  // lost. Click until one is heard, a second apart (never a double click).
  for (int attempt = 0; attempt < 10 && heard.empty(); ++attempt) {
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "12", "12", "click", "1"}), 0);
    desktop.Windows().PumpUntil([&] { return !heard.empty(); }, 1000);
  }
  ASSERT_FALSE(heard.empty()) << "no click on the icon was heard";
  desktop.Windows().PumpUntil([] { return false; }, 600);  // past the double-click time
  for (const std::string& click : heard) EXPECT_EQ(click, "7 " + std::to_string(WM_LBUTTONUP));
  heard.clear();
  ASSERT_EQ(QProcess::execute("xdotool", {"click", "3"}), 0);
  ASSERT_TRUE(desktop.Windows().PumpUntil([&] { return !heard.empty(); }, 3000));
  EXPECT_EQ(heard, (std::vector<std::string>{"7 " + std::to_string(WM_RBUTTONUP)}));

  EXPECT_TRUE(tray.DeleteIcon(w, 7));
  EXPECT_FALSE(tray.DeleteIcon(w, 7));
  EXPECT_TRUE(said.empty());
}

}  // namespace
