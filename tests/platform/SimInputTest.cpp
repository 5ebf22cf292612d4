#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"
#include "SimTestWindows.h"

namespace {

using namespace platform;
using platform::sim::Desktop;
using platform::sim::KeyEffect;
using platform::sim::MouseEffect;
using platform::sim::Program;

struct InputFixture : ::testing::Test {
  Desktop desktop;
  Program& run = desktop.AddProgram("LoomRun");
  InputService& in = run.Input();
  std::uint32_t notepad = desktop.AddProcess("notepad.exe");
  Hwnd window = desktop.CreateWindow(notepad, simtest::AppWindow("Untitled - Notepad"));

  // A key press as the player sends it: the layout's scan code, no extended flag.
  void Key(std::uint8_t vk, bool up) {
    in.KeybdEvent(vk, static_cast<std::uint8_t>(in.MapVirtualKey(vk, MAPVK_VK_TO_VSC)), up ? KEYEVENTF_KEYUP : 0, 0);
  }
  void Press(std::uint8_t vk) { Key(vk, false), Key(vk, true); }
  // Types one character the way VkKeyScan says: modifiers, key, modifiers released.
  void TypeChar(char c) {
    const std::int16_t code = in.VkKeyScan(c);
    const std::uint8_t mods[] = {vk::SHIFT, vk::CONTROL, vk::MENU};
    for (int i = 0; i < 3; ++i)
      if (code >> 8 & 1 << i) Key(mods[i], false);
    Press(static_cast<std::uint8_t>(code & 0xFF));
    for (int i = 2; i >= 0; --i)
      if (code >> 8 & 1 << i) Key(mods[i], true);
  }
  const std::string& Typed() { return desktop.Windows().Received(window).Text; }
};

TEST_F(InputFixture, SynthesisedKeysAndMouseAreRecordedAsSent) {
  in.KeybdEvent(vk::SHIFT, 0x2A, 0, 0);
  in.KeybdEvent('A', 0x1E, 0, 0);
  in.KeybdEvent('A', 0x1E, KEYEVENTF_KEYUP, 0);
  in.KeybdEvent(vk::SHIFT, 0x2A, KEYEVENTF_KEYUP, 0);
  in.KeybdEvent(vk::EXECUTE, 0, 0, 0x4B4C4F4F);
  EXPECT_EQ(desktop.Effects().KeyEffects(),
            (std::vector<KeyEffect>{{vk::SHIFT, 0x2A, 0, 0},
                                    {'A', 0x1E, 0, 0},
                                    {'A', 0x1E, KEYEVENTF_KEYUP, 0},
                                    {vk::SHIFT, 0x2A, KEYEVENTF_KEYUP, 0},
                                    {vk::EXECUTE, 0, 0, 0x4B4C4F4F}}));
  EXPECT_EQ(Typed(), "A");

  desktop.SetScreenSize({1000, 800});
  struct Move {
    std::int32_t dx, dy;
    Point cursor;
  } moves[] = {{6553, 16383, {99, 199}}, {0, 0, {0, 0}}, {65535, 65535, {999, 799}}, {32768, 32768, {500, 400}}};
  for (const Move& m : moves) {
    in.MouseEvent(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, m.dx, m.dy, 0, 0);
    EXPECT_EQ(in.GetCursorPos(), m.cursor) << m.dx << "," << m.dy;
  }
  in.MouseEvent(MOUSEEVENTF_MOVE, 5, -10, 0, 0);
  EXPECT_EQ(in.GetCursorPos(), (Point{505, 390}));
  in.MouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  EXPECT_LT(in.GetAsyncKeyState(vk::LBUTTON), 0);
  in.MouseEvent(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  in.MouseEvent(MOUSEEVENTF_WHEEL, 0, 0, -kWheelDelta, 0);
  const auto mouse = desktop.Effects().MouseEffects();
  ASSERT_EQ(mouse.size(), 8u);
  EXPECT_EQ(mouse[0], (MouseEffect{MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 6553, 16383, 0, 0}));
  EXPECT_EQ(mouse[4], (MouseEffect{MOUSEEVENTF_MOVE, 5, -10, 0, 0}));
  EXPECT_EQ(mouse[7], (MouseEffect{MOUSEEVENTF_WHEEL, 0, 0, -120, 0}));

  in.SetCursorPos(2000, 3);
  EXPECT_EQ(in.GetCursorPos(), (Point{999, 3}));
  EXPECT_EQ(desktop.Effects().Of<platform::sim::CursorEffect>().at(0).Pos, (Point{2000, 3}));
}

TEST_F(InputFixture, VkKeyScanFollowsTheUSLayout) {
  struct Case {
    char c;
    std::int16_t code;
  } cases[] = {
      {'A', 0x0141}, {'a', 0x0041}, {'1', 0x0031}, {'!', 0x0131}, {'\r', 0x000D}, {'\t', 0x0009},
      {'\b', 0x0008}, {'\n', 0x020D}, {27, 0x02DB}, {1, 0x0241}, {26, 0x025A}, {' ', 0x0020},
      {'~', 0x01C0}, {'?', 0x01BF}, {'"', 0x01DE}, {'\x7F', 0x0208}, {'\xE9', -1}, {'\x80', -1},
  };
  for (const Case& c : cases) EXPECT_EQ(in.VkKeyScan(c.c), c.code) << int(static_cast<unsigned char>(c.c));
}

TEST_F(InputFixture, MapVirtualKeyTranslatesKeysScanCodesAndCharacters) {
  struct Case {
    std::uint32_t code, type, result;
  } cases[] = {
      {'A', MAPVK_VK_TO_VSC, 0x1E},         {vk::SHIFT, MAPVK_VK_TO_VSC, 0x2A},   {vk::RSHIFT, MAPVK_VK_TO_VSC, 0x36},
      {vk::RETURN, MAPVK_VK_TO_VSC, 0x1C},  {vk::NUMPAD0, MAPVK_VK_TO_VSC, 0x52}, {vk::F1 + 11, MAPVK_VK_TO_VSC, 0x58},
      {vk::LBUTTON, MAPVK_VK_TO_VSC, 0},    {0x1E, MAPVK_VSC_TO_VK, 'A'},         {0x36, MAPVK_VSC_TO_VK, vk::SHIFT},
      {0x4B, MAPVK_VSC_TO_VK, vk::LEFT},    {0x38, MAPVK_VSC_TO_VK, vk::MENU},    {'A', MAPVK_VK_TO_CHAR, 'A'},
      {0xBA, MAPVK_VK_TO_CHAR, ';'},        {vk::LEFT, MAPVK_VK_TO_CHAR, 0},      {vk::MULTIPLY, MAPVK_VK_TO_CHAR, '*'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(in.MapVirtualKey(c.code, c.type), c.result) << std::hex << c.code << " type " << c.type;
}

TEST_F(InputFixture, EveryCharacterTheLayoutTypesArrivesAsItself) {
  std::string expected;
  for (int c = 0; c < 256; ++c) {
    if (in.VkKeyScan(static_cast<char>(c)) == -1) continue;
    TypeChar(static_cast<char>(c));
    expected.push_back(static_cast<char>(c));
  }
  EXPECT_EQ(expected.size(), 128u);
  EXPECT_EQ(Typed(), expected);
}

TEST_F(InputFixture, FocusedWindowReceivesTypedTextWithAltCodesAndCapsLock) {
  const Hwnd other = desktop.CreateWindow(notepad, simtest::AppWindow("Other"));
  desktop.UserType("x");
  run.Windows().SetForegroundWindow(window);
  desktop.UserType("Hi!\r");
  // Alt + 0233 on the keypad, as the player types characters above 127.
  Key(vk::MENU, false);
  for (std::uint8_t d : {0, 2, 3, 3}) Press(static_cast<std::uint8_t>(vk::NUMPAD0 + d));
  Key(vk::MENU, true);
  desktop.UserType("caf\xE9");  // the user's Alt code path
  Press(vk::CAPITAL);
  desktop.UserType("aB1");
  EXPECT_EQ(Typed(), "Hi!\r\xE9"
                     "caf\xE9"
                     "Ab1");
  EXPECT_EQ(desktop.Windows().Received(other).Text, "x");

  const auto& keys = desktop.Windows().Received(window).Keys;
  EXPECT_FALSE(keys.front().Injected);
  EXPECT_EQ(keys.front().Vk, vk::SHIFT);  // the H of "Hi!"
  EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const InputEvent& e) { return e.Injected; }));
  // What a window received stays readable once it has closed.
  desktop.Windows().Destroy(window, 0);
  EXPECT_EQ(Typed().substr(0, 3), "Hi!");
}

TEST_F(InputFixture, KeyStateFollowsBothSidesAndLockKeysToggleOnPress) {
  desktop.UserKey(vk::LSHIFT, true);
  EXPECT_LT(in.GetKeyState(vk::SHIFT), 0);
  in.KeybdEvent(vk::SHIFT, 0x36, 0, 0);  // the right Shift, by its scan code
  desktop.UserKey(vk::LSHIFT, false);
  EXPECT_LT(in.GetKeyState(vk::SHIFT), 0);
  EXPECT_LT(in.GetKeyState(vk::RSHIFT), 0);
  in.KeybdEvent(vk::SHIFT, 0x36, KEYEVENTF_KEYUP, 0);
  EXPECT_EQ(in.GetKeyState(vk::SHIFT), 0);

  Key(vk::CAPITAL, false);
  EXPECT_EQ(in.GetKeyState(vk::CAPITAL), static_cast<std::int16_t>(0x8001));
  Key(vk::CAPITAL, false);  // auto-repeat does not toggle again
  Key(vk::CAPITAL, true);
  EXPECT_EQ(in.GetAsyncKeyState(vk::CAPITAL), 1);
  Press(vk::CAPITAL);
  EXPECT_EQ(in.GetKeyState(vk::CAPITAL), 0);
  desktop.Input().SetToggled(vk::NUMLOCK, true);
  EXPECT_EQ(in.GetKeyState(vk::NUMLOCK), 1);
}

TEST_F(InputFixture, ListenersSeeUserAndInjectedInputAndMaySwallowIt) {
  Program& hookHost = desktop.AddProgram("LoomEdit");
  std::vector<InputEvent> seen;
  const int id = hookHost.Input().AddInputListener([&](const InputEvent& e) {
    seen.push_back(e);
    return e.Type == InputEvent::Kind::Key && e.Vk == 'X';
  });
  desktop.UserType("xy");
  EXPECT_EQ(Typed(), "y");
  EXPECT_EQ(in.GetKeyState('X'), 0) << "a swallowed key never went down";
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].Vk, 'X');
  EXPECT_EQ(seen[0].Scan, 0x2D);
  EXPECT_FALSE(seen[0].Injected);

  Press('Z');
  EXPECT_TRUE(seen.back().Injected);
  EXPECT_TRUE(seen.back().Up);

  desktop.UserClick(30, 40);
  ASSERT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen[6].MouseFlags, MOUSEEVENTF_MOVE);
  EXPECT_EQ(seen[7].MouseFlags, MOUSEEVENTF_LEFTDOWN);
  EXPECT_EQ(seen[7].Pos, (Point{30, 40}));

  hookHost.Input().RemoveInputListener(id);
  desktop.UserType("x");
  EXPECT_EQ(seen.size(), 9u);
  EXPECT_EQ(Typed(), "yzx");
}

TEST_F(InputFixture, AnEndedProgramsListenersGoWithIt) {
  Program& hookHost = desktop.AddProgram("LoomRun");
  int heard = 0;
  hookHost.Input().AddInputListener([&](const InputEvent&) { return ++heard, true; });
  desktop.UserType("a");
  desktop.Terminate(hookHost.Pid());
  desktop.UserType("b");
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(Typed(), "b");
}

}  // namespace
