// The player on a real X server: a script's text, named keys, modifiers,
// variable references and characters the layout lacks arrive in a window of
// ours exactly and in order, Alt codes as their characters; mouse moves land
// where they aim.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RecorderWindow.h"
#include "forms/Context.h"
#include "foundation/ProgramContext.h"
#include "platform/x11/X11Desktop.h"
#include "player/Player.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"
#include "tests/x11/X11TestSupport.h"

namespace player {
namespace {

struct PlayerX11Test : ::testing::Test {
  void TearDown() override {
    for (std::uint8_t lock : {platform::vk::CAPITAL, platform::vk::NUMLOCK}) desktop.Input().SetLockState(lock, false);
  }

  x11test::Session session;  // the application, before any widget
  testsupport::TempFolder folder;
  platform::x11::X11Desktop desktop{{folder.Path()}};
  forms::TestHost host;
  forms::Context forms{desktop, host};
  foundation::TProgramContext program{desktop.Profile(), folder.Path(), forms.Screen()};
  TPlayer player{forms, program};
  testing_x11::RecorderWindow window;
};

TEST_F(PlayerX11Test, ScriptArrivesAsTypedAlsoWithCapsLockOn) {
  player.State.IntegerVariables[1] = -42;
  player.State.TextVariables[2] = "caf\xE9 \x80";
  const std::string script = "Hello, <SHIFT>world<TAB>%N1% %T2%<ENTER>A<CTLD><CTLU>\xDF!";
  const std::string expected = "Hello, World\t-42 caf\xE9 \x80\rA\xDF!";
  for (bool capsLock : {false, true}) {
    SCOPED_TRACE(capsLock ? "Caps Lock on" : "Caps Lock off");
    ASSERT_TRUE(desktop.Input().SetLockState(platform::vk::CAPITAL, capsLock));
    ASSERT_TRUE(window.ShowFocused());
    window.Clear();
    foundation::TMacroRec macro;
    macro.Nickname = "x11";
    macro.Script = script;
    ASSERT_TRUE(player.PlayMacro(macro));
    testing_x11::WaitFor([&] { return window.Text.size() >= expected.size(); }, 5000);
    testing_x11::WaitFor([] { return false; }, 50);  // nothing more may come
    EXPECT_EQ(window.Text, expected);
    // The play turned Caps Lock off for its text and on again at its end.
    testing_x11::WaitFor([&] { return ((desktop.Input().GetKeyState(platform::vk::CAPITAL) & 1) != 0) == capsLock; },
                         2000);
    EXPECT_EQ((desktop.Input().GetKeyState(platform::vk::CAPITAL) & 1) != 0, capsLock);
  }
}

// Alt codes arrive as the characters they name (four digits Windows-1252,
// three the OEM code page), never as Alt with keypad keys; beyond 255 nothing.
TEST_F(PlayerX11Test, AltCodesTypeTheCharactersTheyName) {
  ASSERT_TRUE(window.ShowFocused());
  window.Clear();
  foundation::TMacroRec macro;
  macro.Nickname = "x11";
  macro.Script = "<ALT4:0233><ALT4:0128><ALT:065><ALT:130><ALT:999>.";
  const std::string expected = "\xE9\x80" "A\xE9.";
  ASSERT_TRUE(player.PlayMacro(macro));
  testing_x11::WaitFor([&] { return window.Text.size() >= expected.size(); }, 5000);
  testing_x11::WaitFor([] { return false; }, 50);  // nothing more may come
  EXPECT_EQ(window.Text, expected);
  for (const auto& key : window.Keys) EXPECT_FALSE(key.Mods & Qt::AltModifier) << "key " << key.QtKey << " with Alt";
}

TEST_F(PlayerX11Test, MouseMovesLandOnTheirScreenPoint) {
  player.State.IntegerVariables[5] = 30;
  player.DoMacro("<MMS:00100,00200>");
  auto near = [&](int x, int y) {
    const platform::Point at = desktop.Input().GetCursorPos();
    return std::abs(at.X - x) <= 1 && std::abs(at.Y - y) <= 1;
  };
  // An absolute move comes back from the 0 … 65535 scale as the very pixel
  // the script named.
  EXPECT_TRUE(testing_x11::WaitFor([&] { return desktop.Input().GetCursorPos() == platform::Point{100, 200}; }, 2000))
      << desktop.Input().GetCursorPos().X << "," << desktop.Input().GetCursorPos().Y;
  const platform::Point from = desktop.Input().GetCursorPos();
  player.DoMacro("<MMP:0005N,-0010>");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return near(from.X + 30, from.Y - 10); }, 2000))
      << desktop.Input().GetCursorPos().X << "," << desktop.Input().GetCursorPos().Y;
}

}  // namespace
}  // namespace player
