// The input service on a real X server: what it types arrives in a window
// of ours exactly and in order, lock keys, grabs against xdotool and against
// another client, and the input stream telling our input from others'.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "RecorderWindow.h"
#include "platform/x11/X11Input.h"
#include "platform/x11/X11Keymap.h"
#include "tests/x11/PeerSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

namespace {

using namespace platform;
using platform::x11::X11Input;
using testing_x11::RecorderWindow;
using testing_x11::WaitFor;

std::uint32_t Ticks() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "x11-input-tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

struct Post {
  Hwnd Window;
  std::uint32_t Msg;
  WParam W;
  LParam L;
};

// Runs `Run` when the test ends, whichever way it ends.
struct AtEnd {
  std::function<void()> Run;
  ~AtEnd() { Run(); }
};

void Xdotool(const QStringList& args) { ASSERT_EQ(QProcess::execute("xdotool", args), 0) << "xdotool failed"; }

// A connection of the test's own; the modifier map is put back as it was
// when the test ends.
struct ModifierMapKept {
  Display* Dpy = XOpenDisplay(nullptr);
  XModifierKeymap* Saved = Dpy ? XGetModifierMapping(Dpy) : nullptr;
  ~ModifierMapKept() {
    if (Saved) {
      XSetModifierMapping(Dpy, Saved);
      XFreeModifiermap(Saved);
    }
    if (Dpy) XCloseDisplay(Dpy);
  }
  // The key of `sym` sets the modifier of `index` too.
  bool Add(KeySym sym, int index) {
    XModifierKeymap* map = XInsertModifiermapEntry(XGetModifierMapping(Dpy), XKeysymToKeycode(Dpy, sym), index);
    const bool set = XSetModifierMapping(Dpy, map) == MappingSuccess;
    XFreeModifiermap(map);
    return set;
  }
};

struct X11InputFixture : ::testing::Test {
  void SetUp() override {
    input = X11Input::Open(Ticks, [this](Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
      posts.push_back({w, msg, wp, lp});
      return true;
    });
    ASSERT_TRUE(input) << "no X display with XTest, XInput 2.2 and XKB";
    ASSERT_TRUE(window.ShowFocused());
  }
  void TearDown() override {
    if (!input) return;
    for (std::uint8_t lock : {vk::CAPITAL, vk::NUMLOCK}) input->SetLockState(lock, false);
  }
  // Types `text` and waits until the window has as many characters.
  std::string TypeAndRead(std::string_view text) {
    window.Clear();
    testing_x11::TypeAsPlayer(*input, text);
    WaitFor([&] { return window.Text.size() >= text.size(); }, 5000);
    // Anything arriving late would be a fault too.
    WaitFor([] { return false; }, 50);
    return window.Text;
  }

  QApplication& app = App();  // before any widget
  std::unique_ptr<X11Input> input;
  RecorderWindow window;
  std::vector<Post> posts;
};

TEST_F(X11InputFixture, TypedTextArrivesExactlyWithNumLockOffAndOn) {
  const std::string text = "Hello, World!\xE9\xDF\x80\xFF\t\r";
  // The US layout lacks the accented letters and the euro: TypeChar's path.
  EXPECT_EQ(input->VkKeyScan('\xE9'), -1);
  EXPECT_EQ(input->VkKeyScan('\x80'), -1);
  for (bool numLock : {false, true}) {
    SCOPED_TRACE(numLock ? "Num Lock on" : "Num Lock off");
    ASSERT_TRUE(input->SetLockState(vk::NUMLOCK, numLock));
    EXPECT_EQ(TypeAndRead(text), text);
  }
}

TEST_F(X11InputFixture, TypeCharGivesExactlyTheCharacterWhateverTheShiftState) {
  // Characters the layout has arrive the same way, also with Caps Lock and
  // Num Lock on and with the user holding Shift; what no key can give is
  // refused. More different characters than there are spare keycodes: the
  // spares carry several each, on levels the user's Shift and locks do not
  // choose, and the user's locks are as they were afterwards.
  std::string text = "a\xE9Z\x9A\xE0";
  for (int c = 0x80; c <= 0xFF; ++c)
    if (text.find(static_cast<char>(c)) == std::string::npos && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 &&
        c != 0x9D && c != 0xA0 && c != 0xAD)
      text += static_cast<char>(c);
  ModifierMapKept other;
  ASSERT_TRUE(other.Saved);
  // The spares carry eight each, on Caps Lock, Num Lock and a modifier the
  // layout leaves unused; in a layout that leaves none unused (the Menu key
  // made a Mod3 key here) four each. The window is ours, in this thread: it
  // reads its keys only once TypeChar returns, so no more characters than
  // the spares carry.
  const std::size_t spares = x11::X11Keymap(other.Dpy, {}).FreeKeycodes().size();
  for (const bool modifierUnused : {true, false}) {
    const std::string typed = text.substr(0, (modifierUnused ? 8 : 4) * spares);
    ASSERT_GT(typed.size(), (modifierUnused ? 4 : 2) * spares);
    if (!modifierUnused) {
      ASSERT_TRUE(other.Add(XK_Menu, Mod3MapIndex));
      ASSERT_EQ(x11::X11Keymap(other.Dpy, {}).UnusedModifier(), 0u);
      input.reset();
      input = X11Input::Open(Ticks, nullptr);
      ASSERT_TRUE(input);
    }
    struct Case {
      bool Caps, Num, Shift;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, false},
                         Case{true, true, true}}) {
      SCOPED_TRACE(std::string(modifierUnused ? "" : "no modifier unused, ") + (c.Caps ? "Caps Lock on" : "Caps Lock off") +
                   (c.Num ? ", Num Lock on" : ", Num Lock off") + (c.Shift ? ", Shift held" : ""));
      ASSERT_TRUE(input->SetLockState(vk::CAPITAL, c.Caps));
      ASSERT_TRUE(input->SetLockState(vk::NUMLOCK, c.Num));
      if (c.Shift) Xdotool({"keydown", "shift"});
      const AtEnd release{[shift = c.Shift] {
        if (shift) Xdotool({"keyup", "shift"});
      }};
      window.Clear();
      for (char ch : typed) EXPECT_TRUE(input->TypeChar(static_cast<std::uint8_t>(ch)));
      WaitFor([&] { return window.Text.size() >= typed.size(); }, 5000);
      EXPECT_EQ(window.Text, typed);
      EXPECT_EQ(input->GetKeyState(vk::CAPITAL) & 1, c.Caps ? 1 : 0);
      EXPECT_EQ(input->GetKeyState(vk::NUMLOCK) & 1, c.Num ? 1 : 0);
      XkbStateRec state{};
      ASSERT_EQ(XkbGetState(other.Dpy, XkbUseCoreKbd, &state), Success);
      EXPECT_EQ(state.locked_mods & ~(LockMask | Mod2Mask), 0u) << "a modifier stays locked";
    }
  }
  // Every character bound was a change of the keyboard map, which the window
  // manager takes in at length: the next test starts once it has.
  window.hide();
  EXPECT_TRUE(window.ShowFocused(60000));
  for (std::uint8_t c : {0x01, 0x0A, 0x1B, 0x7F, 0x81, 0x9D}) EXPECT_FALSE(input->TypeChar(c)) << int(c);
}

TEST_F(X11InputFixture, NumLocksModifierChoosesSpareLevelsOnlyWhileNumLockKeysAloneSetIt) {
  // A modifier another key sets too may be a command to some client.
  ModifierMapKept other;
  ASSERT_TRUE(other.Saved);
  EXPECT_EQ(x11::X11Keymap(other.Dpy, {}).NumLockModifier(), static_cast<unsigned>(Mod2Mask));
  ASSERT_TRUE(other.Add(XK_Menu, Mod2MapIndex));
  EXPECT_EQ(x11::X11Keymap(other.Dpy, {}).NumLockModifier(), 0u);
}

TEST_F(X11InputFixture, ACapsLockTurnedBetweenLettersOffTheLayoutStaysTurned) {
  // A letter on a spare's level locks that level's modifiers for its press
  // and puts the locks back: back as another program (or the user) left
  // them meanwhile, not as they were before. More letters than spares, so
  // some are on the level Caps Lock chooses.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_TRUE(other);
  const AtEnd close{[other] { XCloseDisplay(other); }};
  const std::size_t spares = x11::X11Keymap(other, {}).FreeKeycodes().size();
  std::string letters;
  for (int c = 0xC0; letters.size() < spares + 3; ++c)
    if (c != 0xD7) letters += static_cast<char>(c);
  const auto capsLocked = [other] {
    XkbStateRec state{};
    return XkbGetState(other, XkbUseCoreKbd, &state) == Success && (state.locked_mods & LockMask) != 0;
  };
  for (const bool before : {false, true}) {
    SCOPED_TRACE(before ? "Caps Lock on, then off" : "Caps Lock off, then on");
    ASSERT_TRUE(input->SetLockState(vk::CAPITAL, before));
    window.Clear();
    for (const char c : letters) ASSERT_TRUE(input->TypeChar(static_cast<std::uint8_t>(c)));
    Xdotool({"key", "Caps_Lock"});
    ASSERT_EQ(capsLocked(), !before);
    for (const char c : letters) ASSERT_TRUE(input->TypeChar(static_cast<std::uint8_t>(c)));
    WaitFor([&] { return window.Text.size() >= 2 * letters.size(); }, 5000);
    EXPECT_EQ(window.Text, letters + letters);
    EXPECT_EQ(capsLocked(), !before);
  }
}

TEST_F(X11InputFixture, CapsLockIsReportedAndSetLockStateTurnsItOffAndOn) {
  Xdotool({"key", "Caps_Lock"});
  ASSERT_TRUE(WaitFor([&] { return (input->GetKeyState(vk::CAPITAL) & 1) != 0; }, 2000));
  EXPECT_EQ(TypeAndRead("a"), "A");

  ASSERT_TRUE(input->SetLockState(vk::CAPITAL, false));
  EXPECT_EQ(input->GetKeyState(vk::CAPITAL) & 1, 0);
  EXPECT_EQ(TypeAndRead("a"), "a");

  ASSERT_TRUE(input->SetLockState(vk::CAPITAL, true));
  EXPECT_EQ(input->GetKeyState(vk::CAPITAL) & 1, 1);
  EXPECT_EQ(TypeAndRead("a"), "A");

  // Scroll Lock has no modifier here: the service keeps its state.
  for (bool on : {true, false}) {
    ASSERT_TRUE(input->SetLockState(vk::SCROLL, on));
    EXPECT_EQ(input->GetKeyState(vk::SCROLL) & 1, on ? 1 : 0);
  }
  EXPECT_FALSE(input->SetLockState('A', true));
}

TEST_F(X11InputFixture, GrabTakesCtrlAltHWhateverTheLockKeysUntilUngrabbed) {
  constexpr Hwnd kNotify = 0x4242;
  int hDowns = 0, hTaken = 0;
  input->AddInputListener([&](const InputEvent& e) {
    if (e.Type != InputEvent::Kind::Key || e.Vk != 'H' || e.Up) return;
    ++hDowns;
    if (e.Grabbed) ++hTaken;
  });
  ASSERT_TRUE(input->GrabKey(7, 'H', mod::CONTROL | mod::ALT, kNotify));
  const std::pair<bool, bool> locks[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (auto [num, caps] : locks) {
    SCOPED_TRACE(testing::Message() << "Num Lock " << num << ", Caps Lock " << caps);
    ASSERT_TRUE(input->SetLockState(vk::NUMLOCK, num));
    ASSERT_TRUE(input->SetLockState(vk::CAPITAL, caps));
    posts.clear();
    hDowns = hTaken = 0;
    Xdotool({"key", "ctrl+alt+h"});
    ASSERT_TRUE(WaitFor([&] { return !posts.empty() && hDowns > 0; }, 3000));
    WaitFor([] { return false; }, 50);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Window, kNotify);
    EXPECT_EQ(posts[0].Msg, WM_HOTKEY);
    EXPECT_EQ(posts[0].W, 7u);
    EXPECT_EQ(posts[0].L, static_cast<LParam>(mod::CONTROL | mod::ALT | ('H' << 16)));
    // The stream sees the press once, taken by the grab; the window never.
    EXPECT_EQ(hDowns, 1);
    EXPECT_EQ(hTaken, 1);
    EXPECT_FALSE(window.SawKey(Qt::Key_H));
  }

  ASSERT_TRUE(input->UngrabKey(7));
  EXPECT_FALSE(input->UngrabKey(7));
  posts.clear();
  Xdotool({"key", "ctrl+alt+h"});
  EXPECT_TRUE(WaitFor([&] { return window.SawKey(Qt::Key_H); }, 3000));
  EXPECT_TRUE(posts.empty());
}

// A press that came before the grab was taken, heard once it is there: the
// window had it, so the grab did not take it. (xdotool has ended before the
// grab is asked for, and nothing reads the stream in between.)
TEST_F(X11InputFixture, APressHeardOnceTheGrabIsThereIsNotTakenWhenItCameBefore) {
  std::vector<bool> taken;  // of each press of H heard
  input->AddInputListener([&](const InputEvent& e) {
    if (e.Type == InputEvent::Kind::Key && e.Vk == 'H' && !e.Up) taken.push_back(e.Grabbed);
  });
  Xdotool({"key", "ctrl+alt+h"});
  ASSERT_TRUE(input->GrabKey(7, 'H', mod::CONTROL | mod::ALT, 0x4242));
  ASSERT_TRUE(WaitFor([&] { return !taken.empty() && window.SawKey(Qt::Key_H); }, 3000));
  EXPECT_EQ(taken, std::vector<bool>{false});
  EXPECT_TRUE(posts.empty());

  Xdotool({"key", "ctrl+alt+h"});
  ASSERT_TRUE(WaitFor([&] { return taken.size() == 2 && !posts.empty(); }, 3000));
  EXPECT_EQ(taken, (std::vector<bool>{false, true}));
  ASSERT_TRUE(input->UngrabKey(7));
}

// The whole chord goes down and up before we read the display (xdotool
// runs to its end first): the server gives the releases made while our grab
// held the keyboard to the grab alone, never to the stream. The stream lets
// go of them all the same, or the listeners would hold Ctrl and Alt on and
// take the next letters typed for hot keys.
TEST_F(X11InputFixture, AChordLetGoWhileItsGrabHeldTheKeyboardGoesUpInTheStream) {
  std::map<std::uint8_t, bool> down;
  input->AddInputListener([&](const InputEvent& e) {
    if (e.Type == InputEvent::Kind::Key) down[e.Vk] = !e.Up;
  });
  ASSERT_TRUE(input->GrabKey(7, 'H', mod::CONTROL | mod::ALT, 0x4242));
  Xdotool({"key", "ctrl+alt+h"});
  ASSERT_TRUE(WaitFor([&] { return !posts.empty(); }, 3000));
  // The releases may come in after the hot key's message: wait for them.
  WaitFor([&] { return down.contains('H') && std::ranges::none_of(down, [](const auto& k) { return k.second; }); },
          3000);
  EXPECT_TRUE(down.contains('H')) << "the press was heard";
  for (const auto& [key, held] : down) EXPECT_FALSE(held) << "key " << int(key) << " still down in the stream";
  ASSERT_TRUE(input->UngrabKey(7));
}

TEST_F(X11InputFixture, GrabbedButtonPostsItsVirtualKey) {
  ASSERT_TRUE(input->GrabButton(3, vk::MBUTTON, mod::CONTROL, 0x99));
  Xdotool({"keydown", "ctrl", "click", "2", "keyup", "ctrl"});
  ASSERT_TRUE(WaitFor([&] { return !posts.empty(); }, 3000));
  EXPECT_EQ(posts[0].W, 3u);
  EXPECT_EQ(posts[0].L, static_cast<LParam>(mod::CONTROL | (vk::MBUTTON << 16)));
  EXPECT_TRUE(input->UngrabButton(3));
}

TEST_F(X11InputFixture, GrabHeldByAnotherClientFails) {
  auto other = X11Input::Open(Ticks, nullptr);
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->GrabKey(1, 'H', mod::CONTROL | mod::ALT, 1));
  EXPECT_FALSE(input->GrabKey(1, 'H', mod::CONTROL | mod::ALT, 1));
  // A failed grab holds nothing: once the other lets go, it is ours.
  ASSERT_TRUE(other->UngrabKey(1));
  EXPECT_TRUE(input->GrabKey(1, 'H', mod::CONTROL | mod::ALT, 1));
  EXPECT_FALSE(other->GrabButton(2, vk::XBUTTON1, mod::WIN, 1) && input->GrabButton(2, vk::XBUTTON1, mod::WIN, 1));
}

// The keyboard layout changes under a grab: H and J swap places, and
// another client holds Ctrl+Alt on the key where H is now. The grab cannot
// follow; its owner hears it is gone (not a grab counted as held that holds
// nothing) and has the key again once the other client lets go.
TEST_F(X11InputFixture, AGrabALayoutChangeCannotKeepIsReportedLostAndCanBeTakenAgain) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_TRUE(other);
  const KeyCode hKey = XKeysymToKeycode(other, XK_h), jKey = XKeysymToKeycode(other, XK_j);
  int perCode = 0;
  auto symsOf = [&](KeyCode code) {
    KeySym* syms = XGetKeyboardMapping(other, code, 1, &perCode);
    std::vector<KeySym> out(syms, syms + perCode);
    XFree(syms);
    return out;
  };
  const std::vector<KeySym> hSyms = symsOf(hKey), jSyms = symsOf(jKey);
  auto map = [&](KeyCode code, std::vector<KeySym> syms) {
    XChangeKeyboardMapping(other, code, static_cast<int>(syms.size()), syms.data(), 1);
  };
  // Put back whatever happens below.
  struct Restore {
    std::function<void()> Back;
    ~Restore() { Back(); }
  } restore{[&] {
    map(hKey, hSyms);
    map(jKey, jSyms);
    XCloseDisplay(other);
  }};

  ASSERT_TRUE(input->GrabKey(7, 'H', mod::CONTROL | mod::ALT, 1));
  XGrabKey(other, jKey, ControlMask | Mod1Mask, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
  map(jKey, hSyms);
  map(hKey, jSyms);
  XSync(other, False);

  std::vector<int> lost;
  EXPECT_TRUE(WaitFor([&] { return !(lost = input->TakeLostGrabs()).empty(); }, 3000));
  EXPECT_EQ(lost, std::vector<int>{7});
  EXPECT_FALSE(input->UngrabKey(7)) << "a lost grab is no grab any more";
  EXPECT_FALSE(input->GrabKey(8, 'H', mod::CONTROL | mod::ALT, 1));

  XUngrabKey(other, jKey, ControlMask | Mod1Mask, DefaultRootWindow(other));
  XSync(other, False);
  ASSERT_TRUE(input->GrabKey(8, 'H', mod::CONTROL | mod::ALT, 1));
  posts.clear();
  Xdotool({"key", "ctrl+alt+h"});
  ASSERT_TRUE(WaitFor([&] { return !posts.empty(); }, 3000));
  EXPECT_EQ(posts[0].W, 8u);
  EXPECT_TRUE(input->TakeLostGrabs().empty());
  EXPECT_TRUE(input->UngrabKey(8));
}

// The keyboard map gives some chords to the server itself (Ctrl+Alt+F1 …
// F12 switch to a console, Ctrl+Alt with the keypad's plus and minus change
// the video mode): a grab of one is granted, but no press of it ever comes.
// The input service says which, from the actions the map gives the chord.
TEST_F(X11InputFixture, TheChordsTheServerKeepsAreToldByTheMap) {
  constexpr std::uint32_t kCtrlAlt = mod::CONTROL | mod::ALT;
  const struct {
    const char* Name;
    std::uint8_t Vk;
    std::uint32_t Modifiers;
    bool Kept;
  } rows[] = {
      {"Ctrl+Alt+F1", vk::F1, kCtrlAlt, true},
      {"Ctrl+Alt+F12", static_cast<std::uint8_t>(vk::F1 + 11), kCtrlAlt, true},
      {"Ctrl+Alt+Shift+F2: another level of the key", static_cast<std::uint8_t>(vk::F1 + 1), kCtrlAlt | mod::SHIFT,
       false},
      {"Ctrl+Alt+keypad plus", vk::ADD, kCtrlAlt, true},
      {"F1", vk::F1, 0, false},
      {"Ctrl+F1", vk::F1, mod::CONTROL, false},
      {"Ctrl+Alt+H", 'H', kCtrlAlt, false},
      {"Ctrl+Alt+keypad slash: a keysym of the server's without an action", vk::DIVIDE, kCtrlAlt, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(input->KeptByDesktop(row.Vk, row.Modifiers), row.Kept);
  }

  // What the answer means: the grab of Ctrl+Alt+F1 is had, and hears nothing.
  ASSERT_TRUE(input->GrabKey(7, vk::F1, kCtrlAlt, 1));
  ASSERT_TRUE(input->GrabKey(8, 'H', kCtrlAlt, 1));
  posts.clear();
  Xdotool({"key", "ctrl+alt+F1", "ctrl+alt+h"});
  ASSERT_TRUE(WaitFor([&] { return !posts.empty(); }, 3000));
  WaitFor([] { return false; }, 100);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].W, 8u) << "the server's chord reached its grab";
  EXPECT_TRUE(input->UngrabKey(7));
  EXPECT_TRUE(input->UngrabKey(8));
}

TEST_F(X11InputFixture, StreamTellsOurInputFromOtherPrograms) {
  std::vector<InputEvent> events;
  input->AddInputListener([&](const InputEvent& e) {
    if (e.Type == InputEvent::Kind::Key) events.push_back(e);
  });
  input->KeybdEvent('Q', 0, 0);
  input->KeybdEvent('Q', 0, KEYEVENTF_KEYUP);
  // The marker key that follows each play has no key on the keyboard: it is
  // sent all the same, comes back, and types nothing.
  input->KeybdEvent(vk::EXECUTE, 0, 0);
  input->KeybdEvent(vk::EXECUTE, 0, KEYEVENTF_KEYUP);
  ASSERT_TRUE(input->TypeChar(0xE9));
  // Nothing is heard inside the call; only on the next pump.
  EXPECT_TRUE(events.empty());
  Xdotool({"key", "w"});
  ASSERT_TRUE(WaitFor([&] { return events.size() >= 8; }, 3000));
  ASSERT_EQ(events.size(), 8u);
  struct Want {
    std::uint8_t Vk;
    bool Up;
    std::uint8_t Char;
    bool Mine;
  };
  const Want want[] = {{'Q', false, 0, true},          {'Q', true, 0, true},
                       {vk::EXECUTE, false, 0, true},   {vk::EXECUTE, true, 0, true},
                       {vk::PACKET, false, 0xE9, true}, {vk::PACKET, true, 0xE9, true},
                       {'W', false, 0, false},          {'W', true, 0, false}};
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].Vk, want[i].Vk);
    EXPECT_EQ(events[i].Up, want[i].Up);
    EXPECT_EQ(events[i].Char, want[i].Char);
    EXPECT_TRUE(events[i].Injected);
    EXPECT_EQ(events[i].Mine, want[i].Mine);
  }
  EXPECT_EQ(events[0].Scan, 0x10);
  EXPECT_EQ(window.Text, "q\xE9w");
}

// What we send is ours and nothing else is. The marker key that follows a
// play is grabbed by us, so its release never reaches the stream: the keys
// we send next are ours all the same. And another program's key that the
// server carries out after we sent ours, but before it carries ours out (a
// client holding the server lets it inject meanwhile), is its own, though
// it is the same key: it reaches the listeners as someone else's, ours
// after it as ours.
TEST_F(X11InputFixture, OurKeysAreOursAndAnotherProgramsSameKeyAmidThemIsNot) {
  std::vector<InputEvent> events;
  input->AddInputListener([&](const InputEvent& e) {
    if (e.Type == InputEvent::Kind::Key && e.Vk == 'Q') events.push_back(e);
  });
  ASSERT_TRUE(input->GrabKey(9, vk::EXECUTE, 0, 1));
  AtEnd ungrab{[&] { input->UngrabKey(9); }};
  input->KeybdEvent(vk::EXECUTE, 0, 0);
  input->KeybdEvent(vk::EXECUTE, 0, KEYEVENTF_KEYUP);
  input->KeybdEvent('Q', 0, 0);
  input->KeybdEvent('Q', 0, KEYEVENTF_KEYUP);
  ASSERT_TRUE(WaitFor([&] { return events.size() >= 2; }, 3000));
  for (const InputEvent& e : events) EXPECT_TRUE(e.Mine) << (e.Up ? "release" : "press");

  events.clear();
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  AtEnd close{[&] { XCloseDisplay(other); }};
  const KeyCode q = XKeysymToKeycode(other, XK_q);
  XGrabServer(other);
  XSync(other, False);
  // Sent, but the server carries it out only once the other client lets go.
  input->KeybdEvent('Q', 0, 0);
  input->KeybdEvent('Q', 0, KEYEVENTF_KEYUP);
  XTestFakeKeyEvent(other, q, True, CurrentTime);
  XTestFakeKeyEvent(other, q, False, CurrentTime);
  XUngrabServer(other);
  XSync(other, False);
  ASSERT_TRUE(WaitFor([&] { return events.size() >= 4; }, 3000));
  ASSERT_EQ(events.size(), 4u);
  const bool mine[] = {false, false, true, true};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].Up, i % 2 == 1);
    EXPECT_TRUE(events[i].Injected);
    EXPECT_EQ(events[i].Mine, mine[i]);
  }
  WaitFor([&] { return window.Text.size() >= 3; }, 3000);
  EXPECT_EQ(window.Text, "qqq");
}

// The marker key ends every play, and its press coming back tells the player
// that every key of the play has gone out. It comes back with nothing else
// happening on the desktop after it, also when the look at the user's
// modifiers that follows it has already read it off the connection.
TEST_F(X11InputFixture, TheMarkerKeyComesBackThoughNothingFollowsIt) {
  std::vector<InputEvent> markers;
  input->AddInputListener([&](const InputEvent& e) {
    if (e.Type == InputEvent::Kind::Key && e.Vk == vk::EXECUTE && !e.Up) markers.push_back(e);
  });
  ASSERT_TRUE(input->GrabKey(9, vk::EXECUTE, 0, 1));
  AtEnd ungrab{[&] { input->UngrabKey(9); }};
  for (int play = 1; play <= 3; ++play) {
    SCOPED_TRACE(play);
    markers.clear();
    input->KeybdEvent(vk::EXECUTE, 0, 0);
    input->KeybdEvent(vk::EXECUTE, 0, KEYEVENTF_KEYUP);
    ASSERT_TRUE(WaitFor([&] { return !markers.empty(); }, 3000)) << "the marker never came back";
    EXPECT_TRUE(markers.front().Mine);
  }
}

// A program of ours killed while its spare keycodes are bound leaves them
// on the server; over a few kills the spares run out and later typing loses
// its accented letters. The next start frees them, but never a keycode that
// a program still running bound (ours or not), nor one another program has
// bound to something else since.
// A character typed on a spare key holds it for a moment only: the key is
// given back on time though nothing more comes from the server, not at the
// next key pressed (mostly the next macro's first key, amid whose typing
// every program would then read the keyboard again).
TEST_F(X11InputFixture, ASpareKeyIsGivenBackOnTimeWithoutFurtherInput) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_TRUE(other);
  AtEnd close{[other] { XCloseDisplay(other); }};
  // Whether a key types é, as the server has it now (the US layout has none).
  auto bound = [other] {
    int first = 0, last = 0, perCode = 0;
    XDisplayKeycodes(other, &first, &last);
    KeySym* syms = XGetKeyboardMapping(other, static_cast<KeyCode>(first), last - first + 1, &perCode);
    KeySym* end = syms + (last - first + 1) * perCode;
    const bool found = std::find(syms, end, KeySym{XK_eacute}) != end;
    XFree(syms);
    return found;
  };
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(input->TypeChar(0xE9));
    ASSERT_TRUE(WaitFor(bound, 5000));
    EXPECT_TRUE(WaitFor([&] { return !bound(); }, 6000)) << "the spare key is still bound";
  }
}

TEST_F(X11InputFixture, SparesAKilledProgramLeftBoundAreFreedAtTheNextStart) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_TRUE(other);
  auto freeCodes = [&] {
    XSync(other, False);
    std::vector<KeyCode> codes = x11::X11Keymap(other, {}).FreeKeycodes();
    std::sort(codes.begin(), codes.end());
    return codes;
  };
  auto without = [](std::vector<KeyCode> from, const std::vector<KeyCode>& gone) {
    std::erase_if(from, [&](KeyCode c) { return std::find(gone.begin(), gone.end(), c) != gone.end(); });
    return from;
  };
  auto bindTo = [&](KeyCode code, KeySym sym) {
    XChangeKeyboardMapping(other, code, 1, &sym, 1);
    XSync(other, False);
  };
  QTemporaryDir folder;
  std::vector<QProcess*> peers;
  auto startPeer = [&](int spares) {
    const QString ready = folder.filePath(QString("ready%1").arg(peers.size()));
    auto* peer = new QProcess;
    window.Clear();
    peer->start(KEYLOOM_X11_PEER, {folder.path(), "bind-spares", ready, QString::number(spares)});
    peers.push_back(peer);
    if (!WaitFor([&] { return std::filesystem::exists(ready.toStdString()); }, 10000)) return false;
    // What it typed reaches our window now, not amid what we type later.
    WaitFor([&] { return window.Text.size() >= static_cast<std::size_t>(spares); }, 3000);
    return true;
  };
  auto killPeer = [&](QProcess* peer) {
    ::kill(static_cast<pid_t>(peer->processId()), SIGKILL);
    peer->waitForFinished(5000);
  };
  std::vector<KeyCode> untouched;  // bound by "another program" below; put back at the end
  const AtEnd cleanup{[&] {
    for (QProcess* p : peers) {
      if (p->state() != QProcess::NotRunning) killPeer(p);
      delete p;
    }
    for (KeyCode c : untouched) bindTo(c, NoSymbol);
    XCloseDisplay(other);
  }};

  const std::vector<KeyCode> spares = freeCodes();
  ASSERT_GE(spares.size(), 6u);
  // Another program binds a spare for itself; one of ours binds one and runs on.
  untouched.push_back(spares[0]);
  bindTo(spares[0], XK_ntilde);
  ASSERT_TRUE(startPeer(1));
  const std::vector<KeyCode> unbound = freeCodes();
  ASSERT_EQ(unbound.size(), spares.size() - 2);
  // One more of ours binds three and is killed.
  ASSERT_TRUE(startPeer(3));
  const std::vector<KeyCode> killed = without(unbound, freeCodes());
  ASSERT_EQ(killed.size(), 3u);
  killPeer(peers.back());
  EXPECT_EQ(without(unbound, freeCodes()), killed) << "the killed program's keycodes stay bound";
  // Meanwhile someone binds one of those keycodes anew.
  untouched.push_back(killed[0]);
  bindTo(killed[0], XK_Greek_alpha);

  input.reset();
  input = X11Input::Open(Ticks, nullptr);
  ASSERT_TRUE(input);
  EXPECT_EQ(freeCodes(), without(unbound, untouched));
  EXPECT_EQ(TypeAndRead("D\xE9j\xE0 vu, 5 \x80"), "D\xE9j\xE0 vu, 5 \x80");

  // Once the other program of ours ends too, its keycode is free again at the next start.
  killPeer(peers.front());
  input.reset();
  input = X11Input::Open(Ticks, nullptr);
  ASSERT_TRUE(input);
  EXPECT_EQ(freeCodes(), without(spares, untouched));
}

TEST_F(X11InputFixture, MouseMovesOnThePrimaryOutputScaleAndIsHeard) {
  std::vector<InputEvent> moves;
  input->AddInputListener([&](const InputEvent& e) {
    if (e.Type == InputEvent::Kind::Mouse) moves.push_back(e);
  });
  input->MouseEvent(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 32768, 16384, 0);
  ASSERT_TRUE(WaitFor([&] { return !moves.empty(); }, 2000));
  EXPECT_EQ(input->GetCursorPos(), (Point{512, 192}));
  EXPECT_TRUE(moves.back().Mine);
  EXPECT_EQ(moves.back().Pos, (Point{512, 192}));
  input->MouseEvent(MOUSEEVENTF_MOVE, -12, 8, 0);
  EXPECT_TRUE(WaitFor([&] { return input->GetCursorPos() == Point{500, 200}; }, 2000));
  moves.clear();
  input->MouseEvent(MOUSEEVENTF_WHEEL, 0, 0, -kWheelDelta);
  auto wheel = [&] {
    return std::find_if(moves.begin(), moves.end(), [](const InputEvent& e) { return e.MouseFlags != MOUSEEVENTF_MOVE; });
  };
  ASSERT_TRUE(WaitFor([&] { return wheel() != moves.end(); }, 2000));
  EXPECT_EQ(wheel()->MouseFlags, MOUSEEVENTF_WHEEL);
  EXPECT_EQ(wheel()->WheelDelta, -kWheelDelta);
  // Input of any kind counts as activity.
  EXPECT_LE(Ticks() - input->LastInputTick(), 1000u);
}

TEST_F(X11InputFixture, RemapChangesWhatKeysTypeUntilAnyProgramClearsIt) {
  const KeyRemapTable table = x11test::RemapOf("ab" "e\xE9");
  ASSERT_TRUE(input->SetKeyRemap(table));
  EXPECT_EQ(TypeAndRead("ae!"), "b\xE9!");
  // The layout answers stay those of the keys; TypeChar's characters arrive as they are.
  EXPECT_EQ(input->VkKeyScan('a'), 'A');
  window.Clear();
  ASSERT_TRUE(input->TypeChar('a'));
  EXPECT_TRUE(WaitFor([&] { return window.Text == "a"; }, 2000));

  auto other = X11Input::Open(Ticks, nullptr);
  ASSERT_TRUE(other);
  EXPECT_EQ(TypeAndRead("ae!"), "b\xE9!") << "a running program's table stays when another starts";
  EXPECT_EQ(other->VkKeyScan('a'), 'A');
  other->ClearKeyRemap();
  EXPECT_EQ(TypeAndRead("ae"), "ae");

  // A program's table goes when it ends.
  ASSERT_TRUE(other->SetKeyRemap(table));
  EXPECT_EQ(TypeAndRead("a"), "b");
  other.reset();
  EXPECT_EQ(TypeAndRead("a"), "a");
}

// A program of ours killed with its remap in place leaves the keys remapped
// and their saved keysyms on the root window. The next start must not keep
// the dead program's table, take the remapped keys for the layout, or remap
// them a second time: with no table the keys type what they are printed
// with, with the same table they type it exactly, and a normal close puts
// the printed keys back.
TEST_F(X11InputFixture, ARemapAKilledProgramLeftIsUndoneAtTheNextStart) {
  struct Case {
    const char* Name;
    bool Remap;
    const char* Want;  // for "abc"; remapped twice it would be "ccc"
  };
  const Case cases[] = {{"no table", false, "abc"}, {"the same table", true, "bcc"}};
  const KeyRemapTable table = x11test::RemapOf("abbc");  // as the peer's
  Display* other = XOpenDisplay(nullptr);
  ASSERT_TRUE(other);
  auto saved = [&] {
    XSync(other, False);
    return x11::ReadSavedLayout(other, DefaultRootWindow(other)).has_value();
  };
  QTemporaryDir folder;
  QProcess peer;
  const AtEnd cleanup{[&] {
    if (peer.state() != QProcess::NotRunning) ::kill(static_cast<pid_t>(peer.processId()), SIGKILL);
    peer.waitForFinished(5000);
    if (input) input->ClearKeyRemap();
    XCloseDisplay(other);
  }};

  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString ready = folder.filePath(QString("ready-%1").arg(c.Remap));
    peer.start(KEYLOOM_X11_PEER, {folder.path(), "remap", ready, "abbc"});
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(ready.toStdString()); }, 10000));
    ASSERT_EQ(TypeAndRead("abc"), "bcc");
    ::kill(static_cast<pid_t>(peer.processId()), SIGKILL);
    peer.waitForFinished(5000);
    ASSERT_EQ(TypeAndRead("abc"), "bcc") << "the killed program's remap is on the server";

    input.reset();
    input = X11Input::Open(Ticks, nullptr);
    ASSERT_TRUE(input);
    if (c.Remap) {
      ASSERT_TRUE(input->SetKeyRemap(table));
    }
    EXPECT_EQ(TypeAndRead("abc"), c.Want);
    EXPECT_EQ(input->VkKeyScan('a'), 'A');
    EXPECT_EQ(saved(), c.Remap);

    input.reset();
    input = X11Input::Open(Ticks, nullptr);
    ASSERT_TRUE(input);
    EXPECT_EQ(TypeAndRead("abc"), "abc");
    EXPECT_FALSE(saved());
  }
}

TEST_F(X11InputFixture, LayoutAnswersFromTheLiveKeymap) {
  struct Scan {
    char C;
    std::int16_t Want;
  };
  const Scan scans[] = {{'a', 'A'},        {'A', 0x100 | 'A'},      {'1', '1'},  {'!', 0x100 | '1'},
                        {'\t', vk::TAB},   {'\r', vk::RETURN},      {'\n', 0x200 | vk::RETURN},
                        {'\x01', 0x200 | 'A'}, {'\xE9', -1},        {'*', 0x100 | '8'}};
  for (const Scan& s : scans) EXPECT_EQ(input->VkKeyScan(s.C), s.Want) << int(s.C);
  EXPECT_EQ(input->MapVirtualKey('A', MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(input->MapVirtualKey(0x1E, MAPVK_VSC_TO_VK), static_cast<std::uint32_t>('A'));
  EXPECT_EQ(input->MapVirtualKey('A', MAPVK_VK_TO_CHAR), static_cast<std::uint32_t>('A'));

  KeyboardState keys{};
  EXPECT_EQ(input->ToAscii('A', 0, keys), "a");
  keys[vk::SHIFT] = 0x80;
  EXPECT_EQ(input->ToAscii('1', 0, keys), "!");
  keys[vk::CAPITAL] = 1;
  EXPECT_EQ(input->ToAscii('A', 0, keys), "a");  // Shift with Caps Lock
  keys = {};
  keys[vk::CONTROL] = 0x80;
  EXPECT_EQ(input->ToAscii('A', 0, keys), "\x01");
  EXPECT_EQ(input->ToAscii(vk::F1, 0, keys), "");
}

}  // namespace
