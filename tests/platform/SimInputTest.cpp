/*
 * Drives the simulated desktop's input service and checks what a program can send, translate,
 * observe and intercept. Input enters in two ways: the program synthesises it through the service,
 * or the desktop plays the physical user, and both end up at the window that has the focus. The
 * checks then read the text and key events that window received, the effects the desktop recorded,
 * and the key state. Listeners and hot key windows hear nothing until their program pumps, so
 * tests call RunFor(0) or ProcessMessages before looking.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// The members are initialised in the order they stand, and each leans on an earlier one: the
// program on the desktop, the service on the program, the window on its process. The window has
// the focus as soon as it exists, so tests type without activating it.
struct InputFixture : ::testing::Test {
  Desktop desktop;
  Program& run = desktop.AddProgram("LoomRun");
  InputService& in = run.Input();
  std::uint32_t notepad = desktop.AddProcess("notepad.exe");
  Hwnd window = desktop.CreateWindow(notepad, simtest::AppWindow("Untitled - Notepad"));

  // A key press as the player sends it: the layout's scan code, no extended flag.
  void Key(std::uint8_t vk, bool up) {
    in.KeybdEvent(vk, static_cast<std::uint8_t>(in.MapVirtualKey(vk, MAPVK_VK_TO_VSC)), up ? KEYEVENTF_KEYUP : 0);
  }
  void Press(std::uint8_t vk) { Key(vk, false), Key(vk, true); }
  // Types one character the way VkKeyScan says: modifiers, key, modifiers released.
  void TypeByLayout(char c) {
    // The low byte is the virtual key and the high byte the modifiers: '!' gives 0x0131, which is
    // Shift plus key 0x31. A result of -1 would read as every modifier held, so callers skip such
    // characters first.
    const std::int16_t code = in.VkKeyScan(c);
    // The order follows the modifier bits: 1 is Shift, 2 is Control, 4 is Alt.
    const std::uint8_t mods[] = {vk::SHIFT, vk::CONTROL, vk::MENU};
    // Both shifts bind tighter than the &, so this tests bit i of the high byte.
    for (int i = 0; i < 3; ++i)
      if (code >> 8 & 1 << i) Key(mods[i], false);
    Press(static_cast<std::uint8_t>(code & 0xFF));
    // Released in reverse, so the modifiers nest around the key. One left down would change the
    // next character typed.
    for (int i = 2; i >= 0; --i)
      if (code >> 8 & 1 << i) Key(mods[i], true);
  }
  // The text accumulates over a whole test, so each expectation has to include what was typed
  // earlier.
  const std::string& Typed() { return desktop.Windows().Received(window).Text; }
};

TEST_F(InputFixture, SynthesisedKeysAndMouseAreRecordedAsSent) {
  in.KeybdEvent(vk::SHIFT, 0x2A, 0);
  in.KeybdEvent('A', 0x1E, 0);
  in.KeybdEvent('A', 0x1E, KEYEVENTF_KEYUP);
  in.KeybdEvent(vk::SHIFT, 0x2A, KEYEVENTF_KEYUP);
  // TypeChar presses no key of the layout: it is recorded as a PACKET pair with scan code 0 and
  // the character, 0xE9, in the last field.
  EXPECT_TRUE(in.TypeChar('\xE9'));
  EXPECT_EQ(desktop.Effects().KeyEffects(),
            (std::vector<KeyEffect>{{vk::SHIFT, 0x2A, 0, 0},
                                    {'A', 0x1E, 0, 0},
                                    {'A', 0x1E, KEYEVENTF_KEYUP, 0},
                                    {vk::SHIFT, 0x2A, KEYEVENTF_KEYUP, 0},
                                    {vk::PACKET, 0, 0, 0xE9},
                                    {vk::PACKET, 0, KEYEVENTF_KEYUP, 0xE9}}));
  // The first letter is a capital because Shift was down around the 'A' key; the key code alone
  // would give a small one.
  EXPECT_EQ(Typed(), "A\xE9");

  // A round size keeps the expected cursor positions below easy to work out.
  desktop.SetScreenSize({1000, 800});
  struct Move {
    std::int32_t dx, dy;
    Point cursor;
  } moves[] = {{6553, 16383, {100, 200}}, {6554, 16384, {100, 200}}, {0, 0, {0, 0}},
               {65535, 65535, {999, 799}}, {32768, 32768, {500, 400}}};
  // Absolute coordinates run from 0 to 65535 over the screen, whatever its size. The expected
  // points fit rounding to the nearest pixel: 6553 * 999 / 65535 is 99.9, giving x 100, and 65535
  // gives the last column, 999, not 1000.
  for (const Move& m : moves) {
    in.MouseEvent(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, m.dx, m.dy, 0);
    EXPECT_EQ(in.GetCursorPos(), m.cursor) << m.dx << "," << m.dy;
  }
  // Without the absolute flag the values are pixels added to the position the loop ended on: 500 +
  // 5 and 400 - 10.
  in.MouseEvent(MOUSEEVENTF_MOVE, 5, -10, 0);
  EXPECT_EQ(in.GetCursorPos(), (Point{505, 390}));
  in.MouseEvent(MOUSEEVENTF_LEFTDOWN, 0, 0, 0);
  // The top bit of the 16-bit state means the key is down, which makes the value negative.
  EXPECT_LT(in.GetAsyncKeyState(vk::LBUTTON), 0);
  in.MouseEvent(MOUSEEVENTF_LEFTUP, 0, 0, 0);
  in.MouseEvent(MOUSEEVENTF_WHEEL, 0, 0, -kWheelDelta);
  const auto mouse = desktop.Effects().MouseEffects();
  // Five absolute moves, one relative move, button down, button up and the wheel. The indexes
  // below rely on this order.
  ASSERT_EQ(mouse.size(), 9u);
  EXPECT_EQ(mouse[0], (MouseEffect{MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 6553, 16383, 0}));
  EXPECT_EQ(mouse[5], (MouseEffect{MOUSEEVENTF_MOVE, 5, -10, 0}));
  EXPECT_EQ(mouse[8], (MouseEffect{MOUSEEVENTF_WHEEL, 0, 0, -120}));

  in.SetCursorPos(2000, 3);
  EXPECT_EQ(in.GetCursorPos(), (Point{999, 3}));
  // The effect keeps the position as the program asked for it, while the cursor itself stops at
  // the screen's last column.
  EXPECT_EQ(desktop.Effects().Of<platform::sim::CursorEffect>().at(0).Pos, (Point{2000, 3}));
}

// Each code is the key in the low byte and the modifiers in the high one. Control characters come
// out as Ctrl combinations, so 1 is 0x0241, Ctrl with A, while Return, Tab and Backspace have keys
// of their own. A character without a key gives -1.
TEST_F(InputFixture, VkKeyScanFollowsTheUSLayout) {
  struct Case {
    char c;
    std::int16_t code;
  } cases[] = {
      {'A', 0x0141}, {'a', 0x0041}, {'1', 0x0031}, {'!', 0x0131}, {'\r', 0x000D}, {'\t', 0x0009},
      {'\b', 0x0008}, {'\n', 0x020D}, {27, 0x02DB}, {1, 0x0241}, {26, 0x025A}, {' ', 0x0020},
      {'~', 0x01C0}, {'?', 0x01BF}, {'"', 0x01DE}, {'\x7F', 0x0208}, {'\xE9', -1}, {'\x80', -1},
  };
  // The detour through unsigned char prints 0xE9 as 233 where char is signed, not as a negative
  // number.
  for (const Case& c : cases) EXPECT_EQ(in.VkKeyScan(c.c), c.code) << int(static_cast<unsigned char>(c.c));
}

// The type picks the direction of the translation, and 0 means there is none, as for a mouse
// button. Going back loses detail: the right Shift maps to scan code 0x36, but 0x36 maps to the
// plain SHIFT. Scan code 0x4B, shared with the keypad, gives the arrow key.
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

// A round trip: VkKeyScan names the keys, TypeByLayout presses them, and the window has to turn
// them back into the same character. It ties the two directions of the layout together, so a
// change to one alone shows up here.
TEST_F(InputFixture, EveryCharacterTheLayoutTypesArrivesAsItself) {
  std::string expected;
  for (int c = 0; c < 256; ++c) {
    if (in.VkKeyScan(static_cast<char>(c)) == -1) continue;
    TypeByLayout(static_cast<char>(c));
    expected.push_back(static_cast<char>(c));
  }
  // Without the count the test would also pass if VkKeyScan refused everything, since two empty
  // strings are equal.
  EXPECT_EQ(expected.size(), 128u);
  EXPECT_EQ(Typed(), expected);
}

TEST_F(InputFixture, FocusedWindowReceivesTypedTextWithAltCodesAndCapsLock) {
  // The newest window takes the focus, so the "x" typed next goes here and not to the fixture's
  // window.
  const Hwnd other = desktop.CreateWindow(notepad, simtest::AppWindow("Other"));
  desktop.UserType("x");
  run.Windows().SetForegroundWindow(window);
  desktop.UserType("Hi!\r");
  // Alt + 0233 on the keypad, as the player types characters above 127.
  Key(vk::MENU, false);
  // The digits must go to the keypad keys while Alt is down. 0233 is decimal for 0xE9.
  for (std::uint8_t d : {0, 2, 3, 3}) Press(static_cast<std::uint8_t>(vk::NUMPAD0 + d));
  // On Windows an Alt code yields its character when Alt goes up, so this release completes it.
  Key(vk::MENU, true);
  desktop.UserType("caf\xE9");  // the user's Alt code path
  // Caps Lock now inverts letters but leaves digits alone, so "aB1" arrives as "Ab1".
  Press(vk::CAPITAL);
  desktop.UserType("aB1");
  EXPECT_EQ(Typed(), "Hi!\r\xE9"
                     "caf\xE9"
                     "Ab1");
  EXPECT_EQ(desktop.Windows().Received(other).Text, "x");

  const auto& keys = desktop.Windows().Received(window).Keys;
  // The user's typing came first and is not marked as injected; the Alt code and Caps Lock presses
  // sent through the service are.
  EXPECT_FALSE(keys.front().Injected);
  EXPECT_EQ(keys.front().Vk, vk::SHIFT);  // the H of "Hi!"
  EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [](const InputEvent& e) { return e.Injected; }));
  // What a window received stays readable once it has closed.
  desktop.Windows().Destroy(window, 0);
  EXPECT_EQ(Typed().substr(0, 3), "Hi!");
}

TEST_F(InputFixture, KeyStateFollowsBothSidesAndLockKeysToggleOnPress) {
  // The user presses the left key, yet the state is asked of the plain SHIFT, which stands for
  // either side.
  desktop.UserKey(vk::LSHIFT, true);
  EXPECT_LT(in.GetKeyState(vk::SHIFT), 0);
  in.KeybdEvent(vk::SHIFT, 0x36, 0);  // the right Shift, by its scan code
  desktop.UserKey(vk::LSHIFT, false);
  // The left Shift is up by now, but the right one still holds the common state down.
  EXPECT_LT(in.GetKeyState(vk::SHIFT), 0);
  EXPECT_LT(in.GetKeyState(vk::RSHIFT), 0);
  in.KeybdEvent(vk::SHIFT, 0x36, KEYEVENTF_KEYUP);
  EXPECT_EQ(in.GetKeyState(vk::SHIFT), 0);

  Key(vk::CAPITAL, false);
  // The top bit says the key is down and the lowest bit that the lock is on. The lock turns on
  // with the press, before any release.
  EXPECT_EQ(in.GetKeyState(vk::CAPITAL), static_cast<std::int16_t>(0x8001));
  Key(vk::CAPITAL, false);  // auto-repeat does not toggle again
  Key(vk::CAPITAL, true);
  EXPECT_EQ(in.GetAsyncKeyState(vk::CAPITAL), 1);
  Press(vk::CAPITAL);
  EXPECT_EQ(in.GetKeyState(vk::CAPITAL), 0);
  // Sets the lock without a key event, so the state is 1, toggled but not down.
  desktop.Input().SetToggled(vk::NUMLOCK, true);
  EXPECT_EQ(in.GetKeyState(vk::NUMLOCK), 1);
}

TEST_F(InputFixture, ListenersObserveOnTheNextPumpAndTellTheirOwnInjectedInput) {
  // A second program does the listening, so that input LoomRun sends can be told apart from the
  // listener's own.
  Program& hookHost = desktop.AddProgram("LoomEdit");
  std::vector<InputEvent> seen, seenByRun;
  const int id = hookHost.Input().AddInputListener([&](const InputEvent& e) { seen.push_back(e); });
  run.Input().AddInputListener([&](const InputEvent& e) { seenByRun.push_back(e); });
  desktop.UserType("x");
  EXPECT_TRUE(seen.empty()) << "heard on the listener's next pump, not inside the sender's call";
  EXPECT_EQ(Typed(), "x") << "a listener never swallows";
  // Only this program pumps here. LoomRun's listener gets the same two events later, in RunFor.
  hookHost.Windows().ProcessMessages();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].Vk, 'X');
  EXPECT_EQ(seen[0].Scan, 0x2D);
  EXPECT_FALSE(seen[0].Injected);

  Press('Z');
  desktop.UserClick(30, 40);
  // Lets every program pump without moving the clock.
  desktop.RunFor(0);
  // Two events for "x", two for Z and three for the click: move, down and up.
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_TRUE(seen[2].Injected);
  EXPECT_FALSE(seen[2].Mine) << "LoomRun synthesised it, not the listening program";
  EXPECT_TRUE(seen[3].Up);
  EXPECT_EQ(seen[4].MouseFlags, MOUSEEVENTF_MOVE);
  EXPECT_EQ(seen[5].MouseFlags, MOUSEEVENTF_LEFTDOWN);
  EXPECT_EQ(seen[5].Pos, (Point{30, 40}));
  ASSERT_EQ(seenByRun.size(), 7u);
  EXPECT_TRUE(seenByRun[2].Mine && seenByRun[3].Mine);
  // What the user typed or clicked belongs to neither program, so Mine is false even for the
  // program whose own input is flagged.
  EXPECT_FALSE(seenByRun[0].Mine || seenByRun[5].Mine);

  // Removed with events still on their way: none of them is heard.
  desktop.UserType("x");
  hookHost.Input().RemoveInputListener(id);
  desktop.RunFor(0);
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(Typed(), "xzx");
}

TEST_F(InputFixture, AnEndedProgramsListenersGrabsAndRemapGoWithIt) {
  Program& hookHost = desktop.AddProgram("LoomRun");
  const Hwnd notify = hookHost.Windows().CreateWindow(simtest::MessageWindow(), {});
  int heard = 0;
  hookHost.Input().AddInputListener([&](const InputEvent&) { ++heard; });
  ASSERT_TRUE(hookHost.Input().GrabKey(1, 'B', 0, notify));
  // The table starts as all zeros, so each character is first mapped to itself; otherwise every
  // other key would turn into 0.
  KeyRemapTable swapAB{};
  for (int c = 0; c < 256; ++c) swapAB[c] = static_cast<std::uint8_t>(c);
  // Indexed by character, not by virtual key, and in one direction only: b stays b.
  swapAB['a'] = 'b';
  hookHost.Input().SetKeyRemap(swapAB);
  desktop.UserType("ab");
  desktop.RunFor(0);
  // Down and up for both characters. The listener hears the b too, though the grab keeps it from
  // the window.
  EXPECT_EQ(heard, 4);
  // The b made from a passes the grab, which applies only to the key really pressed.
  EXPECT_EQ(Typed(), "b") << "a remapped, b grabbed";
  desktop.Terminate(hookHost.Pid());
  desktop.UserType("ab");
  desktop.RunFor(0);
  EXPECT_EQ(heard, 4);
  // Both characters now arrive unchanged after the earlier "b", so grab and remap are both gone.
  EXPECT_EQ(Typed(), "bab");
  // The same key can be grabbed again by another program, which a leftover grab would prevent.
  EXPECT_TRUE(run.Input().GrabKey(1, 'B', 0, run.Windows().CreateWindow(simtest::MessageWindow(), {})));
}

// LoomRun holds hot keys with a message window that notes WM_HOTKEY.
struct GrabFixture : InputFixture {
  struct HotKey {
    WParam Id;
    LParam L;
    friend bool operator==(const HotKey&, const HotKey&) = default;
  };
  // Declared before the window, whose handler appends to it.
  std::vector<HotKey> hotKeys;
  Hwnd notify = run.Windows().CreateWindow(simtest::MessageWindow(), [this](Hwnd, std::uint32_t msg, WParam wp, LParam lp) {
    if (msg == WM_HOTKEY) hotKeys.push_back({wp, lp});
    return LResult{0};
  });
  // Counts downs and ups alike, so a full press that gets through adds 2.
  std::size_t KeysOf(std::uint8_t vk) {
    const auto& keys = desktop.Windows().Received(window).Keys;
    return static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), [vk](const InputEvent& e) { return e.Vk == vk; }));
  }
};

TEST_F(GrabFixture, AGrabbedCombinationPostsItsMessageAndNeverReachesTheFocusedWindow) {
  ASSERT_TRUE(in.GrabKey(7, 'H', mod::CONTROL | mod::ALT, notify));
  desktop.Input().SetToggled(vk::NUMLOCK, true);  // lock keys do not matter
  struct Case {
    const char* what;
    std::function<void()> press;
    bool taken;
  } cases[] = {
      {"typed", [&] { desktop.UserKey(vk::CONTROL, true), desktop.UserKey(vk::MENU, true), desktop.UserKey('H', true),
                      desktop.UserKey('H', false), desktop.UserKey(vk::MENU, false), desktop.UserKey(vk::CONTROL, false); },
       true},
      {"caps lock on", [&] { Press(vk::CAPITAL), Key(vk::CONTROL, false), Key(vk::MENU, false), Press('H'),
                             Key(vk::MENU, true), Key(vk::CONTROL, true), Press(vk::CAPITAL); },
       true},
      {"other modifiers", [&] { Key(vk::CONTROL, false), Press('H'), Key(vk::CONTROL, true); }, false},
      {"no modifiers", [&] { Press('H'); }, false},
  };
  std::size_t taken = 0;
  for (const Case& c : cases) {
    // The list of received keys grows over all the cases, so each case is judged by the
    // difference.
    const std::size_t before = KeysOf('H');
    c.press();
    // Gives LoomRun a pump, without which WM_HOTKEY would still be queued when the count is
    // checked.
    desktop.RunFor(0);
    if (c.taken) ++taken;
    // A taken press must hide the release as well as the down, or the window would see a key go up
    // that never went down.
    EXPECT_EQ(KeysOf('H') - before, c.taken ? 0u : 2u) << c.what;
    EXPECT_EQ(hotKeys.size(), taken) << c.what;
  }
  // The modifiers sit in the low word and the key in the high one. The shift binds tighter than
  // the |, so only 'H' moves up.
  EXPECT_EQ(hotKeys.front(), (HotKey{7, static_cast<LParam>(mod::CONTROL | mod::ALT | 'H' << 16)}));
  // Three of the four cases press Control, each with a down and an up.
  EXPECT_EQ(KeysOf(vk::CONTROL), 6u) << "the modifiers themselves still reach the window";

  // Another program cannot take the combination; after the ungrab it is free.
  Program& edit = desktop.AddProgram("LoomEdit");
  const Hwnd editWnd = edit.Windows().CreateWindow(simtest::MessageWindow(), {});
  EXPECT_FALSE(edit.Input().GrabKey(1, 'H', mod::CONTROL | mod::ALT, editWnd));
  // No one holds 'J', so only the window's owner can be the reason for the refusal.
  EXPECT_FALSE(in.GrabKey(8, 'J', 0, editWnd)) << "the notify window must be the grabbing program's own";
  EXPECT_TRUE(in.UngrabKey(7));
  // The first ungrab removed the id, so there is nothing left to remove.
  EXPECT_FALSE(in.UngrabKey(7));
  EXPECT_TRUE(edit.Input().GrabKey(1, 'H', mod::CONTROL | mod::ALT, editWnd));
}

TEST_F(GrabFixture, AButtonGrabPostsTheButtonsKey) {
  ASSERT_TRUE(in.GrabButton(2, vk::MBUTTON, mod::SHIFT, notify));
  // A button grab takes mouse buttons only, and 'A' is a keyboard key.
  EXPECT_FALSE(in.GrabButton(3, 'A', 0, notify));
  // Without Shift the click does not match the grab. Of the two clicks only the second posts, and
  // once for its down and up together.
  desktop.UserClick(10, 10, platform::sim::MouseButton::Middle);
  desktop.UserKey(vk::SHIFT, true);
  desktop.UserClick(10, 10, platform::sim::MouseButton::Middle);
  desktop.UserKey(vk::SHIFT, false);
  desktop.RunFor(0);
  EXPECT_EQ(hotKeys, (std::vector<HotKey>{{2, static_cast<LParam>(mod::SHIFT | vk::MBUTTON << 16)}}));
}

TEST_F(InputFixture, TypeCharGivesWhatTheLayoutLacksAndRefusesWhatIsNoCharacter) {
  // Four characters above 127, then Tab and Return, the two control characters TypeChar accepts
  // here.
  const std::string text = "\xE9\x80\xFF\xDF\t\r";
  for (char c : text) EXPECT_TRUE(in.TypeChar(static_cast<std::uint8_t>(c)));
  // Control characters are refused, and so are 0x81 and 0x9D, which stand for no character in
  // Windows code page 1252.
  for (std::uint8_t c : {0x00, 0x01, 0x1B, 0x7F, 0x81, 0x9D}) EXPECT_FALSE(in.TypeChar(c)) << int(c);
  EXPECT_EQ(Typed(), text);
  // A down and an up for each accepted character; the refused ones leave no trace.
  EXPECT_EQ(desktop.Effects().KeyEffects().size(), 2 * text.size());
}

// The result depends on the state passed in, not on the keys really down. Caps Lock and Shift
// cancel out for letters, and Caps Lock does nothing to digits. A key that makes no character
// gives an empty string.
TEST_F(InputFixture, ToAsciiTurnsKeysIntoCharactersWithTheGivenState) {
  struct Case {
    std::uint8_t vk;
    std::vector<std::uint8_t> held;  // keys down, or toggled for Caps Lock
    const char* expected;
  } cases[] = {
      {'A', {}, "a"},         {'A', {vk::SHIFT}, "A"},        {'A', {vk::CAPITAL}, "A"},
      {'A', {vk::CAPITAL, vk::SHIFT}, "a"}, {'1', {vk::SHIFT}, "!"}, {'1', {vk::CAPITAL}, "1"},
      {'A', {vk::CONTROL}, "\x01"}, {vk::F1, {}, ""},          {'A', {vk::RMENU}, ""},
      {vk::NUMPAD0 + 7, {}, "7"},
  };
  for (const Case& c : cases) {
    KeyboardState keys{};
    // 0x80 marks a key as down and 1 as toggled. Caps Lock counts through its toggle, the others
    // through being held.
    for (std::uint8_t k : c.held) keys[k] = k == vk::CAPITAL ? 1 : 0x80;
    EXPECT_EQ(in.ToAscii(c.vk, 0, keys), c.expected) << int(c.vk);
  }
  desktop.UserKey(vk::SHIFT, true);
  // The live state has the same form, so it can be handed straight to ToAscii.
  EXPECT_EQ(in.ToAscii('Q', 0, in.GetKeyboardState()), "Q");
}

TEST_F(InputFixture, LockKeysAreSetWithoutAPressAndIdleTimeCountsEveryInput) {
  EXPECT_TRUE(in.SetLockState(vk::CAPITAL, true));
  EXPECT_TRUE(in.SetLockState(vk::SCROLL, true));
  EXPECT_EQ(in.GetKeyState(vk::CAPITAL), 1);
  EXPECT_EQ(in.GetKeyState(vk::SCROLL), 1);
  desktop.UserType("a");
  EXPECT_EQ(Typed(), "A");
  EXPECT_TRUE(in.SetLockState(vk::CAPITAL, false));
  // Only lock keys can be set this way; an ordinary key is refused.
  EXPECT_FALSE(in.SetLockState('A', true));
  // Setting a lock records no key effect, and neither does the user's own typing.
  EXPECT_TRUE(desktop.Effects().KeyEffects().empty());

  run.Clock().Sleep(500);
  // The last input was the "a" typed at time 0. Sleeping moves the clock but is no input.
  EXPECT_EQ(in.LastInputTick(), 0u);
  desktop.UserMove(5, 5);
  EXPECT_EQ(in.LastInputTick(), 500u);
  run.Clock().Sleep(300);
  // Injected input counts as well as the user's: 500 + 300 gives 800.
  Press(vk::SPACE);
  EXPECT_EQ(in.LastInputTick(), 800u);
}

}  // namespace
