// What LoomRun types on a real X server: letters the keyboard's layout lacks
// (typed on spare keycodes bound for the moment) arrive in a terminal exactly
// however many different ones a text holds, from a hot key and from a
// Snipword, also when the terminal reads its keys late; and LoomRun's own
// keys are told from the keys of another XTest program.
#include "E2EFixture.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

#include "base/Text1252.h"
#include "platform/x11/X11Keymap.h"

namespace {

// The 60 accented letters of Windows-1252, small ones first: more different
// characters than the keyboard has spare keycodes.
std::string AccentedLetters() {
  std::string letters;
  for (const int first : {0xE0, 0xC0})
    for (int c = first; c <= first + 0x1E; ++c)
      if (c != 0xF7 && c != 0xD7) letters += static_cast<char>(c);
  return letters;
}

// The other signs of Windows-1252 off the layout: with the accented
// letters, more than the spare keycodes carry.
std::string OtherSigns() {
  std::string signs;
  for (int c = 0x80; c <= 0xBF; ++c)
    if (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D) signs += static_cast<char>(c);
  return signs + "\xD7\xF7";
}

foundation::TMacroRec SnipwordMacro(const char* word, const std::string& script) {
  foundation::TMacroRec m = Activated(word, foundation::acSnipword, script);
  m.Snipword = word;
  m.SnipCase = 3;
  return m;
}

// Leaves only `n` keycodes free for LoomRun's spares, as in a keyboard map
// with few keycodes free: the others carry a symbol that types nothing
// until this ends.
class FewSpareKeycodes {
 public:
  FewSpareKeycodes(Display* display, std::size_t n) : display_(display) {
    const std::vector<KeyCode> spares = platform::x11::X11Keymap(display_, {}).FreeKeycodes();
    if (spares.size() > n) taken_.assign(spares.begin(), spares.end() - static_cast<std::ptrdiff_t>(n));
    for (const KeyCode code : taken_) {
      KeySym nothing = XK_VoidSymbol;
      XChangeKeyboardMapping(display_, code, 1, &nothing, 1);
    }
    XSync(display_, False);
  }
  ~FewSpareKeycodes() {
    for (const KeyCode code : taken_) {
      KeySym none = NoSymbol;
      XChangeKeyboardMapping(display_, code, 1, &none, 1);
    }
    XSync(display_, False);
  }
  FewSpareKeycodes(const FewSpareKeycodes&) = delete;
  FewSpareKeycodes& operator=(const FewSpareKeycodes&) = delete;

 private:
  Display* display_;
  std::vector<KeyCode> taken_;
};

class TypedLettersE2E : public LoomRunE2E {
 protected:
  TypedLettersE2E() {
    // Snipwords on, with their defaults.
    std::ofstream(config_.File("KLOOM.INI"), std::ios::app) << "[Snipwords]\n";
  }
  // LoomRun started, its start-up done: from here it hears the keys as they come.
  void StartHearing() {
    StartReady();
    ASSERT_TRUE(desktop_->Windows().SendMessageTimeout(MainWindow(), 0, 0, 0, kStartWaitMs, nullptr))
        << "LoomRun does not answer";
  }
  // LoomRun hearing, with `letters` on Ctrl+Alt+L and on the Snipword
  // "qzx", each with Enter after it, and a terminal in front that writes
  // what it receives to `file`.
  platform::Hwnd LettersIntoATerminal(const std::string& letters, const std::string& file) {
    WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Letters", "Ctrl+Alt+L", letters + "<ENTER>"),
                 SnipwordMacro("qzx", letters + "<ENTER>")});
    StartHearing();
    EXPECT_TRUE(WaitHeld(XK_l, true));
    const platform::Hwnd term = Terminal(file);
    EXPECT_NE(term, platform::kNoWindow);
    return term;
  }
  // A terminal that writes what it receives, in UTF-8 whatever the test's
  // locale, in front once LoomRun has taken its coming to the front in.
  platform::Hwnd Terminal(const std::string& file) {
    const platform::Hwnd term = TerminalAlone(file);
    TerminalSeen();
    return term;
  }
  platform::Hwnd TerminalAlone(const std::string& file) {
    const char* before = std::getenv("LC_ALL");
    const std::string saved = before ? before : "";
    ::setenv("LC_ALL", "C.UTF-8", 1);
    const platform::Hwnd term = CatTerminal(file);
    if (before) ::setenv("LC_ALL", saved.c_str(), 1);
    else ::unsetenv("LC_ALL");
    return term;
  }
  void TerminalSeen() {
    EXPECT_TRUE(testing_x11::WaitFor(
        [&] {
          const auto table = hook::TGlobTable::Open(desktop_->Kernel());
          return table && table->Get(hook::gd::TopProgram).View() == "XTERM";
        },
        kWaitMs))
        << "LoomRun never saw the terminal come to the front";
  }
  // `keys` (keysyms) pressed and let go as a keyboard does, not XTest's own
  // device: a grab of the keyboards takes them (and parts the keyboard from
  // the core one meanwhile), as it takes the user's.
  void KeyboardTypes(std::initializer_list<KeySym> keys) {
    int n = 0, device = -1, major = 2, minor = 2;
    XIQueryVersion(display_, &major, &minor);
    if (XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &n)) {
      for (int i = 0; i < n && device < 0; ++i)
        if ((devices[i].use == XISlaveKeyboard || (devices[i].use == XIFloatingSlave && devices[i].attachment == 0)) &&
            devices[i].enabled && !std::strstr(devices[i].name, "XTEST") && std::strstr(devices[i].name, "keyboard"))
          device = devices[i].deviceid;
      XIFreeDeviceInfo(devices);
    }
    ASSERT_GE(device, 0) << "no keyboard but XTest's";
    XDevice* keyboard = XOpenDevice(display_, static_cast<XID>(device));
    ASSERT_NE(keyboard, nullptr);
    for (const KeySym key : keys) {
      const KeyCode code = XKeysymToKeycode(display_, key);
      XTestFakeDeviceKeyEvent(display_, keyboard, code, True, nullptr, 0, CurrentTime);
      XTestFakeDeviceKeyEvent(display_, keyboard, code, False, nullptr, 0, CurrentTime);
    }
    XCloseDevice(display_, keyboard);
    XSync(display_, False);
  }
  // Whether the window manager lists `window` among its clients.
  bool Managed(platform::Hwnd window) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_CLIENT_LIST", False), 0,
                           4096, False, XA_WINDOW, &type, &format, &n, &after, &data) == Success &&
        data && format == 32) {
      const auto* clients = reinterpret_cast<const unsigned long*>(data);
      found = std::find(clients, clients + n, static_cast<unsigned long>(window)) != clients + n;
    }
    if (data) XFree(data);
    return found;
  }
  // Every character bound to a spare keycode, and every one given back, is
  // a change of the keyboard map that the window manager takes in at length
  // (a whole text's in seconds on a busy machine): once LoomRun has given
  // its spares back (two seconds after their last use), a window shown
  // again gets the focus only when the window manager has come to it.
  void WaitTillTheMapIsTakenIn() {
    const Atom spares = XInternAtom(display_, "_KEYLOOM_SPARE_KEYS", False);
    EXPECT_TRUE(testing_x11::WaitFor(
        [&] {
          int n = 0;
          Atom* atoms = XListProperties(display_, DefaultRootWindow(display_), &n);
          const bool listed = atoms && std::find(atoms, atoms + n, spares) != atoms + n;
          if (atoms) XFree(atoms);
          return !listed;
        },
        kStartWaitMs))
        << "LoomRun keeps its spare keycodes";
    recorder_->hide();
    EXPECT_TRUE(recorder_->ShowFocused(kStartWaitMs));
  }
  // The terminal's lines as Windows-1252, once `lines` have come.
  static std::string LinesOf(const std::string& file, std::size_t lines) {
    const auto text = [&] { return base::Utf8ToCp1252(ReadText(file)); };
    testing_x11::WaitFor([&] { return std::ranges::count(text(), '\n') >= static_cast<std::ptrdiff_t>(lines); },
                         kWaitMs);
    return text();
  }
};

// Sixty different letters off the layout, from a hot key and from a
// Snipword (whose text goes out while the user's keys are held, when the
// terminal reads nothing), into a terminal that reads at once and into one
// stopped for a moment while they are typed, as on a busy machine: each
// line arrives whole. (Each character bound is a change of the keyboard map
// that every client takes in; the window manager is given the time to.)
TEST_F(TypedLettersE2E, EveryLetterOffTheLayoutArrivesAsTyped) {
  const std::string letters = AccentedLetters();
  ASSERT_EQ(letters.size(), 60u);
  const std::string file = home_.File("typed.txt");
  platform::Hwnd term = platform::kNoWindow;
  ASSERT_NO_FATAL_FAILURE(term = LettersIntoATerminal(letters, file));
  ASSERT_NE(term, platform::kNoWindow);
  const pid_t termPid = PidOf(term);
  ASSERT_GT(termPid, 0);
  struct Case {
    bool Snipword, Late;
  };
  std::string expected;
  for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.Snipword ? "Snipword" : "hot key") + (c.Late ? ", the terminal reading late" : ""));
    if (c.Late) ::kill(termPid, SIGSTOP);
    if (c.Snipword) Type("qzx");
    else Key("ctrl+alt+l");
    if (c.Late) {
      testing_x11::WaitFor([] { return false; }, 1000);
      ::kill(termPid, SIGCONT);
    }
    expected += letters + "\n";
    EXPECT_EQ(LinesOf(file, std::ranges::count(expected, '\n')), expected);
    expected = LinesOf(file, 0);
  }
  ::kill(termPid, SIGKILL);
  EXPECT_TRUE(testing_x11::WaitFor([&] { return !Managed(term); }, kStartWaitMs));
}

// Sixty different letters off the layout come as fast as any text, into a
// terminal (which answers no pings, so no wait for the spare keycodes to be
// read would end early): from a hot key and from a Snipword, twice (the
// second time on the keys the first bound), each line whole well before a
// wait would have ended. The keys the user types on after the Snipword's
// word come after its whole text, as for any Snipword.
TEST_F(TypedLettersE2E, LettersOffTheLayoutComeAtFullSpeedAndBeforeTheUsersNextKeys) {
  const std::string letters = AccentedLetters();
  const std::string file = home_.File("typed.txt");
  platform::Hwnd term = platform::kNoWindow;
  ASSERT_NO_FATAL_FAILURE(term = LettersIntoATerminal(letters, file));
  ASSERT_NE(term, platform::kNoWindow);
  std::string expected;
  for (int round = 1; round <= 2; ++round)
    for (const bool snipword : {false, true}) {
      SCOPED_TRACE(std::string(snipword ? "Snipword" : "hot key") + ", round " + std::to_string(round));
      const auto lines = std::ranges::count(expected, '\n');
      const auto start = std::chrono::steady_clock::now();
      if (snipword) {
        Type("qzx");
        Type("ab");
        Key("Return");
      } else {
        Key("ctrl+alt+l");
      }
      testing_x11::WaitFor([&] { return std::ranges::count(LinesOf(file, 0), '\n') > lines; }, kWaitMs);
      const auto took = std::chrono::steady_clock::now() - start;
      expected += letters + "\n" + (snipword ? "ab\n" : "");
      EXPECT_EQ(LinesOf(file, std::ranges::count(expected, '\n')), expected);
      // A wait for the spares to be read is 2 s, three of them for sixty
      // letters; a busy machine slows the binding of each letter too.
      EXPECT_LT(took, std::chrono::milliseconds(4000));
      expected = LinesOf(file, 0);
    }
  const pid_t termPid = PidOf(term);
  ASSERT_GT(termPid, 0);
  ::kill(termPid, SIGKILL);
  WaitTillTheMapIsTakenIn();
}

// A terminal started before LoomRun, in a session whose keyboard map has
// never held LoomRun's key type for the spare keycodes' levels (the map
// loaded afresh): the terminal's library takes in no new key type with a
// change of the map, yet every letter, on every level, arrives as typed.
TEST_F(TypedLettersE2E, LettersOffTheLayoutArriveExactlyInATerminalStartedBeforeLoomRun) {
  ASSERT_EQ(std::system("setxkbmap -layout us"), 0);
  const std::string letters = AccentedLetters();
  const std::string file = home_.File("typed.txt");
  MainWindow();  // opens our view of the desktop
  const platform::Hwnd term = TerminalAlone(file);
  ASSERT_NE(term, platform::kNoWindow);
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Letters", "Ctrl+Alt+L", letters + "<ENTER>"),
               SnipwordMacro("qzx", letters + "<ENTER>")});
  StartHearing();
  ASSERT_TRUE(WaitHeld(XK_l, true));
  Activate(term);
  Key("ctrl+alt+l");
  EXPECT_EQ(LinesOf(file, 1), letters + "\n");
  Type("qzx");
  EXPECT_EQ(LinesOf(file, 2), letters + "\n" + letters + "\n");
  ::kill(PidOf(term), SIGKILL);
  WaitTillTheMapIsTakenIn();
}

// A Snipword right after a hot key whose letters took nearly every level of
// the few spare keycodes the keyboard map leaves: the Snipword's own signs
// wait until the terminal (which answers no pings) has had the time to read
// the hot key's, and the keys typed on after its word, on the keyboard and
// by another program, still come after its whole text.
TEST_F(TypedLettersE2E, AfterAnotherMacrosLettersTheUsersNextKeysStillComeAfterTheSnipwordsText) {
  const FewSpareKeycodes few(display_, 8);
  const std::string letters = AccentedLetters(), signs = OtherSigns();
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Letters", "Ctrl+Alt+L", letters + "<ENTER>"),
               SnipwordMacro("qzx", signs)});
  StartHearing();
  ASSERT_TRUE(WaitHeld(XK_l, true));
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = Terminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  Key("ctrl+alt+l");
  EXPECT_EQ(LinesOf(file, 1), letters + "\n");
  Type("qzx");
  KeyboardTypes({XK_a, XK_b});
  Type("cd");
  Key("Return");
  EXPECT_EQ(LinesOf(file, 2), letters + "\n" + signs + "abcd\n");
  ::kill(PidOf(term), SIGKILL);
  WaitTillTheMapIsTakenIn();
}

// LoomRun's own letters are never the user's: a text it types twice that
// holds a Snipword plays no Snipword (the marker key after each play, which
// LoomRun's own grab takes, once made the keys of the next few seconds
// count as the user's). And another program's letters are never LoomRun's:
// the same Snipword typed with xdotool seconds later, when what LoomRun
// typed has long come back, fires.
TEST_F(TypedLettersE2E, LoomRunsOwnKeysAndAnotherProgramsAreToldApart) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Word", "Ctrl+Alt+L", "qfx "),
               SnipwordMacro("qfx", "fired")});
  StartHearing();
  ASSERT_TRUE(WaitHeld(XK_l, true));
  ASSERT_TRUE(Focused());
  const auto started = std::chrono::steady_clock::now();
  for (const std::string& text : {std::string("qfx "), std::string("qfx qfx ")}) {
    Key("ctrl+alt+l");
    EXPECT_EQ(TextAfterwards(text), text);
    testing_x11::WaitFor([] { return false; }, 1500);
  }
  // Later than what LoomRun sent is kept for, sooner than the second play's.
  testing_x11::WaitFor([&] { return std::chrono::steady_clock::now() - started > std::chrono::milliseconds(5500); },
                       kWaitMs);
  Type("qfx");
  const std::string fired = "qfx qfx qfx\b\b\bfired";
  EXPECT_EQ(TextAfterwards(fired), fired);
}

// Sixty letters off the layout into a window that answers the window
// manager's pings come at once: the window tells when it has read a spare
// keycode's letter, which then carries the next one without a wait.
TEST_F(TypedLettersE2E, LettersOffTheLayoutComeAtOnceIntoAWindowThatAnswersPings) {
  const std::string letters = AccentedLetters();
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Letters", "Ctrl+Alt+L", letters)});
  StartHearing();
  ASSERT_TRUE(WaitHeld(XK_l, true));
  ASSERT_TRUE(Focused());
  const auto start = std::chrono::steady_clock::now();
  Key("ctrl+alt+l");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return recorder_->Text.size() >= letters.size(); }, kWaitMs));
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(TextAfterwards(letters), letters);
  // Each wait for the spare keycodes to be read was 2 s, three in all.
  EXPECT_LT(took, std::chrono::milliseconds(4000));
  WaitTillTheMapIsTakenIn();
}

}  // namespace
