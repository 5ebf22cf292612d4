// A macro on the real desktop: it launches xterm, waits for its window,
// activates and moves it, and types a line that the terminal's program
// writes to a file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "forms/Context.h"
#include "foundation/ProgramContext.h"
#include "platform/x11/X11Desktop.h"
#include "player/Player.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"
#include "tests/x11/X11TestSupport.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlayerOnX11, LaunchWaitActivateMoveAndType) {
  x11test::Session session;
  testsupport::TempFolder folder;
  forms::TestHost host;  // any error box of the play fails the test: none is answered
  platform::x11::X11Desktop desktop;
  forms::Context forms(desktop, host);
  foundation::TProgramContext program(desktop.Profile(), folder.Path(), forms.Screen());
  player::TPlayer player(forms, program);
  platform::WindowService& windows = desktop.Windows();

  // The terminal runs dd, which copies the first line typed into it to a file.
  const std::string line = folder.File("line.txt");
  player.DoMacro("<LAUNCHNO2:0115Keyloom Term<LAUNCH:xterm<PARAM>-T \"Keyloom Term\" -geometry 60x8+300+300 -e dd of=" +
                 line + " count=1 status=none><WPOS2:00040,00030Keyloom Term>");
  ASSERT_FALSE(player.State.AbortFlag);
  platform::Hwnd term = platform::kNoWindow;
  ASSERT_TRUE(player.GetWinHandle(term, "Keyloom Term"));
  EXPECT_EQ(windows.GetForegroundWindow(), term);
  const auto rect = windows.GetWindowRect(term);
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->Left, 40);
  EXPECT_EQ(rect->Top, 30);
  const std::uint32_t pid = windows.GetWindowProcessId(term);

  player.DoMacro("hello world<ENTER>");
  windows.PumpUntil([&] { return ReadFile(line) == "hello world\n"; }, 10000);
  EXPECT_EQ(ReadFile(line), "hello world\n");
  if (pid && desktop.Processes().IsRunning(pid)) desktop.Processes().Terminate(pid);
}

}  // namespace
