// Snipwords on a real X server as a user types them: LoomRun started with
// the Snipword settings of each case, keys typed with xdotool into a
// terminal at a steady pace, and what the terminal received. Also what a
// LoomRun hung in a Snipword's hold, or killed as it types, leaves behind.
#include "E2EFixture.h"
#include "ThreadTrap.h"

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XRes.h>

#include <algorithm>

namespace {

class SnipwordE2E : public LoomRunE2E {
 protected:
  // LoomRun started afresh with these lines in [Snipwords].
  void StartWith(const std::string& snipwords) {
    if (running_ > 0) {
      ASSERT_TRUE(Post(kCommandMessage, kTerminate));
      ASSERT_TRUE(WaitExit(running_));
    }
    std::ofstream(config_.File("KLOOM.INI")) << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\n"
                                             << "[Main Window]\nUse Speed=No\n[Snipwords]\n"
                                             << snipwords;
    running_ = StartReady();
    // Its start-up done: from here it hears the keys as they come.
    ASSERT_TRUE(desktop_->Windows().SendMessageTimeout(MainWindow(), 0, 0, 0, kStartWaitMs, nullptr))
        << "LoomRun does not answer";
  }
  // Types `text` into the window that has the keyboard, `delayMs` between keys.
  static void TypeAtPace(const std::string& text, int delayMs) {
    ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", QString::number(delayMs), QString::fromStdString(text)}),
              0);
  }
  // Whether a keyboard of the server (other than XTest's) is grabbed by a client.
  bool KeyboardGrabbed() {
    int n = 0;
    bool grabbed = false;
    XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &n);
    for (int i = 0; i < n && devices; ++i) {
      if (devices[i].use != XISlaveKeyboard || std::strstr(devices[i].name, "XTEST")) continue;
      unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
      XISetMask(bits, XI_KeyPress);
      XIEventMask mask{devices[i].deviceid, sizeof bits, bits};
      if (XIGrabDevice(display_, devices[i].deviceid, DefaultRootWindow(display_), CurrentTime, None,
                       XIGrabModeAsync, XIGrabModeAsync, False, &mask) == GrabSuccess)
        XIUngrabDevice(display_, devices[i].deviceid, CurrentTime);
      else
        grabbed = true;
    }
    if (devices) XIFreeDeviceInfo(devices);
    XSync(display_, False);
    return grabbed;
  }
  bool AnyKeyDown() {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    return std::any_of(std::begin(keys), std::end(keys), [](char k) { return k != 0; });
  }

  // A terminal whose program writes every byte it receives to `file` as it
  // comes (raw mode, no echo): what the window received, each erasing as a
  // byte, no line editing between.
  platform::Hwnd RawTerminal(const std::string& file) {
    const std::string title = "Keyloom E2E Raw " + std::to_string(::getpid());
    if (Spawn({"xterm", "-T", title, "-e", "sh", "-c", "stty raw -echo && exec cat > '" + file + "'"}) <= 0)
      return platform::kNoWindow;
    const platform::Hwnd term = WindowNamed("^" + title + "$");
    if (!testing_x11::WaitFor([&] { return std::filesystem::exists(file); }, kWaitMs)) return platform::kNoWindow;
    return term;
  }
  // LoomRun started afresh, so that nothing an earlier case typed is in its
  // stream, and `term` in front.
  void FreshLoomRunIn(platform::Hwnd term) {
    ASSERT_NO_FATAL_FAILURE(StartWith(""));
    Activate(term);
  }
  // What the terminal of RawTerminal shows: each Backspace takes back
  // the character before it, but never a line break (as "\n"), which it
  // cannot take back.
  static std::string Shown(const std::string& file) {
    std::string shown;
    for (const char c : ReadText(file)) {
      const bool erase = c == '\b' || c == 0x7F;
      if (erase && !shown.empty() && shown.back() != '\n' && shown.back() != '\b')
        shown.pop_back();
      else
        shown += erase ? '\b' : c == '\r' ? '\n' : c;
    }
    return shown;
  }
  // Types " zqj" at a steady pace and returns what the terminal shows once
  // its "END" has come: LoomRun has then been through every key typed before.
  static std::string ShownAfterwards(const std::string& file) {
    const std::size_t ends = Ends(Shown(file));
    TypeAtPace(" zqj", 40);
    testing_x11::WaitFor([&] { return Ends(Shown(file)) > ends; }, kWaitMs);
    return Shown(file);
  }
  static std::size_t Ends(const std::string& shown) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = shown.find("END", at)) != std::string::npos; at += 3) ++n;
    return n;
  }
  // LoomRun stopped where it is until Resume, as on a machine too busy to
  // run it: the keys typed meanwhile reach the window before LoomRun hears them.
  void Pause() {
    ASSERT_EQ(::kill(running_, SIGSTOP), 0);
    ASSERT_TRUE(testing_x11::WaitFor([&] { return State(running_) == 'T'; }, kWaitMs));
  }
  void Resume() { ASSERT_EQ(::kill(running_, SIGCONT), 0); }
  static char State(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
  }
  bool KeyIsDown(KeySym key) {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    const KeyCode code = XKeysymToKeycode(display_, key);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
  }
  // Whether a LoomRun of this test's, or the keeper of one (a process of its
  // own that outlives it), still runs.
  bool OursRunning() const { return !Ours().empty(); }
  std::vector<pid_t> Ours() const {
    const std::string home = "KEYLOOM_HOME=" + home_.Path();
    std::vector<pid_t> ours;
    std::error_code ec;
    for (const auto& proc : std::filesystem::directory_iterator("/proc", ec)) {
      const std::string name = proc.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos || Ended(std::stoi(name))) continue;
      std::ifstream in(proc.path() / "environ", std::ios::binary);
      const std::string env(std::istreambuf_iterator<char>(in), {});
      if (env.find(home + '\0') != std::string::npos && ProgramOf(std::stoi(name)) == KEYLOOM_LOOMRUN)
        ours.push_back(std::stoi(name));
    }
    return ours;
  }
  // The keeper of the running LoomRun, 0 while there is none.
  pid_t Keeper() const {
    for (const pid_t pid : Ours())
      if (pid != running_) return pid;
    return 0;
  }
  // The windows that name the owner of spare keycodes (one on each input
  // connection of our programs) made by a connection of process `pid`.
  std::vector<Window> SpareKeyOwnersOf(pid_t pid) {
    std::vector<XID> ofPid;
    XResClientIdSpec all{0, XRES_CLIENT_ID_PID_MASK};
    long n = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(display_, 1, &all, &n, &ids) == Success) {
      for (long i = 0; i < n; ++i)
        if (XResGetClientPid(&ids[i]) == pid) ofPid.push_back(ids[i].spec.client);
      XResClientIdsDestroy(n, ids);
    }
    // Each connection's resources: its base, and the bits that number them.
    std::vector<XResClient> connections;
    int clients = 0;
    XResClient* listed = nullptr;
    if (XResQueryClients(display_, &clients, &listed)) {
      for (int i = 0; i < clients; ++i)
        if (std::find(ofPid.begin(), ofPid.end(), listed[i].resource_base) != ofPid.end())
          connections.push_back(listed[i]);
      XFree(listed);
    }
    const Atom mark = XInternAtom(display_, "_KEYLOOM_SPARE_OWNER", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    std::vector<Window> owners;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return owners;
    for (unsigned i = 0; i < count; ++i) {
      if (std::none_of(connections.begin(), connections.end(), [&](const XResClient& c) {
            return (children[i] & ~c.resource_mask) == c.resource_base;
          }))
        continue;
      Atom type = None;
      int format = 0;
      unsigned long got = 0, after = 0;
      unsigned char* data = nullptr;
      platform::x11::ErrorTrap trap(display_);
      if (XGetWindowProperty(display_, children[i], mark, 0, 1, False, AnyPropertyType, &type, &format, &got, &after,
                             &data) == Success &&
          type != None)
        owners.push_back(children[i]);
      if (data) XFree(data);
    }
    if (children) XFree(children);
    return owners;
  }
  static void Xdotool(const QStringList& args) { ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString(); }

  pid_t running_ = 0;
};

foundation::TMacroRec SnipwordMacro(const char* word, const char* script, std::uint16_t snipCase) {
  foundation::TMacroRec m = Activated(word, foundation::acSnipword, script);
  m.Snipword = word;
  m.SnipCase = snipCase;
  return m;
}

// `text` with each "{}" made `with`.
std::string Filled(std::string text, const std::string& with) {
  for (std::size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, with);
  return text;
}

// Typed on at 25 and at 12 characters a second, a sentence and a paragraph
// with four Snipwords come out with each Snipword's text in its place, the
// keys typed meanwhile after it: right after the word, with prefix keys and
// with the suffix key. No key stays down and no keyboard grabbed afterwards.
TEST_F(SnipwordE2E, TextTypedOnAfterASnipwordComesAfterItsTextWholeAndInOrder) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), SnipwordMacro("qzx", "alpha beta", 3)});
  struct Mode {
    const char* Name;
    const char* Settings;  // in [Snipwords]
    const char* Typed;     // the Snipword as typed
  };
  const Mode modes[] = {
      {"at its last letter", "", "qzx"},
      {"after prefix keys", "Prefix Keys=;;\n", ";;qzx"},
      {"at the suffix key", "Use Suffix=Yes\n", "qzx"},
  };
  const char* texts[] = {"abc {} end", "Start {} here. Then some words {} and {} more, plus {} as an ending."};
  const std::string file = home_.File("typed.txt");
  platform::Hwnd term = platform::kNoWindow;
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.Name);
    StartWith(mode.Settings);
    if (term == platform::kNoWindow) {
      term = CatTerminal(file);
      ASSERT_NE(term, platform::kNoWindow);
    }
    // The Snipword plays in a window of ours first: LoomRun hears the keys.
    ASSERT_TRUE(Focused());
    Type((std::string(mode.Typed) + " ").c_str());
    ASSERT_TRUE(testing_x11::WaitFor([&] { return recorder_->Text.find("alpha beta") != std::string::npos; }, kWaitMs))
        << "the Snipword never played";
    Activate(term);
    // LoomRun has taken the change of window in: the program in front is
    // the terminal's.
    ASSERT_TRUE(testing_x11::WaitFor(
        [&] {
          const auto table = hook::TGlobTable::Open(desktop_->Kernel());
          return table && table->Get(hook::gd::TopProgram).View() == "XTERM";
        },
        kWaitMs))
        << "LoomRun never saw the terminal come to the front";
    std::string expected = ReadText(file);
    for (const int delay : {40, 80}) {
      for (const char* text : texts) {
        SCOPED_TRACE(std::string(text) + " every " + std::to_string(delay) + " ms");
        TypeAtPace(Filled(text, mode.Typed) + "\n", delay);
        expected += Filled(text, "alpha beta") + "\n";
        testing_x11::WaitFor([&] { return ReadText(file).size() >= expected.size(); }, kWaitMs);
        ASSERT_EQ(ReadText(file), expected);
      }
    }
    EXPECT_FALSE(AnyKeyDown());
    EXPECT_FALSE(KeyboardGrabbed());
  }
}

// "Match Uppercase First Char" looks at the Snipword's own first letter as
// typed: not at the prefix keys before it, nor at a capital earlier in the
// word the Snipword ends.
TEST_F(SnipwordE2E, TheSnipwordsOwnCapitalMakesItsTextsFirstLetterACapital) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), SnipwordMacro("qfc", "fancy text", 1)});
  struct Case {
    const char* Settings;
    const char* Typed;
    std::string Arrives;
  };
  const Case cases[] = {
      {"Prefix Keys=;;\n", ";;Qfc", ";;Qfc\b\b\b\b\bFancy text"},
      {"Prefix Keys=;;\n", ";;qfc", ";;qfc\b\b\b\b\bfancy text"},
      {"", "Abqfc", "Abqfc\b\b\bfancy text"},
      {"", "AbQfc", "AbQfc\b\b\bFancy text"},
  };
  std::string settings = "none yet";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    if (c.Settings != settings) StartWith(settings = c.Settings);
    ASSERT_TRUE(Focused());
    Type(c.Typed);
    EXPECT_EQ(TextAfterwards(c.Arrives), c.Arrives);
  }
}

// Enter or Tab typed right after a Snipword's last letter: when it reached
// the window before LoomRun came to the Snipword (the machine busy), nothing
// is erased across it, a line break or a field left that no Backspace takes
// back, and the Snipword stays as typed; in time, its text goes in before the key.
TEST_F(SnipwordE2E, AKeyThatCannotBeTakenBackIsNeverErasedAcross) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), SnipwordMacro("qfx", "fancy", 3),
               SnipwordMacro("zqj", "END", 3)});
  const std::string file = home_.File("raw.txt");
  const platform::Hwnd term = RawTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  for (const char* key : {"\n", "\t"}) {
    for (const bool late : {true, false}) {
      SCOPED_TRACE(std::string(key[0] == '\n' ? "Enter" : "Tab") + (late ? ", LoomRun late" : ", typed quickly"));
      ASSERT_NO_FATAL_FAILURE(FreshLoomRunIn(term));
      const std::string before = Shown(file);
      if (late) {
        ASSERT_NO_FATAL_FAILURE(Pause());
      }
      TypeAtPace(std::string(" abc qfx") + key + "def", 3);
      if (late) {
        ASSERT_NO_FATAL_FAILURE(Resume());
      }
      const std::string shown = ShownAfterwards(file).substr(before.size());
      const std::string kept = " abc qfx" + std::string(key) + "def END";
      const std::string replaced = " abc fancy" + std::string(key) + "def END";
      if (late)
        EXPECT_EQ(shown, kept);
      else
        EXPECT_TRUE(shown == kept || shown == replaced) << shown;
    }
  }
  EXPECT_FALSE(AnyKeyDown());
  EXPECT_FALSE(KeyboardGrabbed());
}

// Every play ends with the marker key, which LoomRun grabs so that no
// window sees it: from its press to its release the grab would take any
// key. LoomRun stopped between the two, the keys another program types
// then reach the window, and the marker none; LoomRun goes on as before.
TEST_F(SnipwordE2E, KeysTypedWhileAPlayEndsReachTheWindow) {
  WriteMacros({Macro("Hot", "Ctrl+Alt+H", " hot"), SnipwordMacro("zqj", "END", 3)});
  const std::string file = home_.File("raw.txt");
  const platform::Hwnd term = RawTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  ASSERT_NO_FATAL_FAILURE(FreshLoomRunIn(term));
  {
    testing_x11::ThreadTrap trap(running_, KEYLOOM_LOOMRUN, "_ZN7monitor8TMainWin14PressMarkerKeyEv");
    ASSERT_TRUE(trap.Armed()) << "no trap for LoomRun's main thread";
    Key("ctrl+alt+h");
    ASSERT_TRUE(trap.Caught(kWaitMs)) << "LoomRun never came to the end of the play";
    ASSERT_TRUE(trap.MoveTo(KEYLOOM_LOOMRUN, "_ZN8platform3x118X11Input10KeybdEventEhhj"));
    ASSERT_TRUE(trap.Caught(kWaitMs, 2)) << "LoomRun never came to the marker's release";
    TypeAtPace("ab\t", 3);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return Shown(file) == " hotab\t"; }, kWaitMs)) << Shown(file);
  }
  EXPECT_EQ(ShownAfterwards(file), " hotab\t END");
  EXPECT_FALSE(AnyKeyDown());
  EXPECT_FALSE(KeyboardGrabbed());
}

// Shift held through a Snipword and the letters after it: the Snipword's
// text goes in, the letters typed with Shift down come as capitals, those
// after it went up as small letters; whether LoomRun came to the Snipword in
// time, or late with Shift still down, or late with Shift up again.
TEST_F(SnipwordE2E, TheUsersShiftStaysDownForTheKeysAfterASnipword) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), SnipwordMacro("qfx", "fancy", 3),
               SnipwordMacro("zqj", "END", 3)});
  const std::string file = home_.File("raw.txt");
  const platform::Hwnd term = RawTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  enum class Until { Never, ShiftUp, Def };  // LoomRun stopped until just before
  for (const Until until : {Until::Never, Until::ShiftUp, Until::Def}) {
    SCOPED_TRACE(until == Until::Never ? "in time" : until == Until::ShiftUp ? "late, Shift down" : "late, Shift up");
    ASSERT_NO_FATAL_FAILURE(FreshLoomRunIn(term));
    const std::string before = Shown(file);
    TypeAtPace(" ", 3);
    if (until != Until::Never) {
      ASSERT_NO_FATAL_FAILURE(Pause());
    }
    Xdotool({"keydown", "shift"});
    Xdotool({"key", "--delay", "3", "q", "f", "x", "a", "space", "b", "space", "c"});
    if (until == Until::ShiftUp) {
      ASSERT_NO_FATAL_FAILURE(Resume());
    }
    Xdotool({"keyup", "shift"});
    if (until == Until::Def) {
      ASSERT_NO_FATAL_FAILURE(Resume());
    }
    TypeAtPace("def", 3);
    EXPECT_EQ(ShownAfterwards(file).substr(before.size()), " fancyA B Cdef END");
  }
  EXPECT_FALSE(AnyKeyDown());
  EXPECT_FALSE(KeyboardGrabbed());
}

// LoomRun's main thread hung in the hold of a Snipword (stopped where the
// hold would end, its other threads running on): the watch frees the
// desktop, and the keys typed meanwhile reach the window. Once the thread
// goes on, LoomRun lives on: its Snipwords and hot keys work as before, and
// no key stays down, no keyboard grabbed.
TEST_F(SnipwordE2E, LoomRunLivesOnAfterItsWatchEndedAHungHold) {
  WriteMacros({Macro("Hot", "Ctrl+Alt+H", " hot"), SnipwordMacro("qfx", "fancy", 3), SnipwordMacro("zqj", "END", 3)});
  const std::string file = home_.File("raw.txt");
  const platform::Hwnd term = RawTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  ASSERT_NO_FATAL_FAILURE(FreshLoomRunIn(term));
  {
    testing_x11::ThreadTrap hang(running_, KEYLOOM_LOOMRUN, "_ZN8platform3x118X11Input15ReleaseUserKeysEv");
    ASSERT_TRUE(hang.Armed()) << "no trap for LoomRun's main thread";
    TypeAtPace("abc qfx", 40);
    ASSERT_TRUE(hang.Caught(kWaitMs)) << "LoomRun never came to the end of the hold";
    // xdotool's keys wait in the server until the watch frees it.
    TypeAtPace(" def", 20);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return Shown(file) == "abc fancy def"; }, kWaitMs)) << Shown(file);
    // Let go: LoomRun opens its input connection again and ends the hold.
    // The next keys come once it has (the keys the hold took in passed on).
    ASSERT_TRUE(hang.MoveTo(KEYLOOM_LOOMRUN, "_ZN8platform3x118X11Input19BindingsReadFromNowEv"));
    ASSERT_TRUE(hang.Caught(kWaitMs)) << "LoomRun never came back to the end of the hold";
  }
  EXPECT_EQ(ShownAfterwards(file), "abc fancy def END");
  Key("ctrl+alt+h");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return Shown(file) == "abc fancy def END hot"; }, kWaitMs)) << Shown(file);
  EXPECT_FALSE(WaitExit(running_, 0)) << "LoomRun ended";
  EXPECT_FALSE(AnyKeyDown());
  EXPECT_FALSE(KeyboardGrabbed());
}

// LoomRun killed in the middle of a text it types: SIGKILL, which no
// program can catch (a crash or a second quit signal ends it the same way).
// A letter's press goes out only with its release, so no letter is down
// when LoomRun stops between them; a key its macro holds down (Shift, by
// "<SHFD>") its keeper lets go of, which would otherwise stay down. A key
// the user holds (Shift, by another program) is no key of LoomRun's: it
// stays down.
TEST_F(SnipwordE2E, NoKeyLoomRunPressedStaysDownOnceItIsKilled) {
  WriteMacros({Macro("Small", "Ctrl+Alt+H", "llll"), Macro("Capital", "Ctrl+Alt+J", "LLLL"),
               Macro("Held", "Ctrl+Alt+K", "<SHFD>llll<SHFU>")});
  const std::string file = home_.File("raw.txt");
  const platform::Hwnd term = RawTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  struct Case {
    const char* Name;
    const char* Chord;
    int Call;                      // of KeybdEvent, where LoomRun is stopped
    std::vector<KeySym> Down;      // then
  };
  const Case cases[] = {
      {"a letter's release to come", "ctrl+alt+h", 2, {}},                 // l down, l up
      {"a capital's release to come", "ctrl+alt+j", 3, {}},                // Shift down, l down, l up
      {"Shift held by the macro", "ctrl+alt+k", 2, {XK_Shift_L}},         // Shift down, l down
  };
  const auto anyDown = [&](const std::vector<KeySym>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](KeySym k) { return KeyIsDown(k); });
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(FreshLoomRunIn(term));
    {
      testing_x11::ThreadTrap stop(running_, KEYLOOM_LOOMRUN, "_ZN8platform3x118X11Input10KeybdEventEhhj");
      ASSERT_TRUE(stop.Armed()) << "no trap for LoomRun's main thread";
      Key(c.Chord);
      ASSERT_TRUE(stop.Caught(kWaitMs, c.Call)) << "LoomRun never typed";
      ASSERT_TRUE(testing_x11::WaitFor([&] { return std::all_of(c.Down.begin(), c.Down.end(), [&](KeySym k) {
                                                  return KeyIsDown(k);
                                                }); }, kWaitMs));
      // Whatever LoomRun sent before it stopped has been carried out by now.
      XSync(display_, False);
      EXPECT_FALSE(AnyKeyDown() && c.Down.empty()) << "a key is down while LoomRun stands between its press and release";
      ASSERT_EQ(::kill(running_, SIGKILL), 0);
    }
    ASSERT_TRUE(WaitExit(running_));
    running_ = 0;
    EXPECT_TRUE(testing_x11::WaitFor([&] { return !anyDown(c.Down); }, kWaitMs)) << "a key LoomRun pressed stays down";
    Xdotool({"keyup", "l", "shift"});
  }
  ASSERT_NO_FATAL_FAILURE(FreshLoomRunIn(term));
  Xdotool({"keydown", "shift"});
  ASSERT_EQ(::kill(running_, SIGKILL), 0);
  ASSERT_TRUE(WaitExit(running_));
  running_ = 0;
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !OursRunning(); }, kWaitMs));
  EXPECT_TRUE(KeyIsDown(XK_Shift_L)) << "the user's Shift was let go of";
  Xdotool({"keyup", "shift"});
}

// LoomRun killed just after it wrote the release of a key its macro held
// (Shift, by "<SHFU>"), before the X server read it (another client held
// the server meanwhile), the server then
// writing it an event: it finds the connection gone and drops the client
// with what it had not read, the release among it. The key stays LoomRun's
// until the server has carried out its release, so the keeper lets go of it.
TEST_F(SnipwordE2E, AReleaseTheServerNeverReadIsLetGoOfByTheKeeper) {
  WriteMacros({Macro("Held", "Ctrl+Alt+H", "<SHFD>ll<SHFU>")});
  const std::string file = home_.File("raw.txt");
  const platform::Hwnd term = RawTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  ASSERT_NO_FATAL_FAILURE(FreshLoomRunIn(term));
  // The window LoomRun's input connection made: an event sent to it with
  // no mask goes to that connection.
  const std::vector<Window> owners = SpareKeyOwnersOf(running_);
  ASSERT_EQ(owners.size(), 1u) << "no window of LoomRun's input connection, or more than one";
  {
    testing_x11::ThreadTrap stop(running_, KEYLOOM_LOOMRUN, "_ZN8platform3x118X11Input10KeybdEventEhhj");
    ASSERT_TRUE(stop.Armed()) << "no trap for LoomRun's main thread";
    Key("ctrl+alt+h");
    ASSERT_TRUE(stop.Caught(kWaitMs, 6)) << "LoomRun never typed";  // Shift up, after l down, l up twice
    ASSERT_TRUE(testing_x11::WaitFor([&] { return KeyIsDown(XK_Shift_L); }, kWaitMs));
    XGrabServer(display_);
    XSync(display_, False);
    // On to just after Shift's release went out (flushed).
    const bool wrote = stop.MoveTo(KEYLOOM_LOOMRUN, "_ZN8platform3x118X11Input16ScheduleDispatchEv") && stop.Caught(kWaitMs);
    ::kill(running_, SIGKILL);
    // Nothing that waits on the server while it is held (the event loop
    // would): polled here.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    const auto poll = [&](const std::function<bool()>& done) {
      while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return done();
    };
    // Waitable once every thread of it has ended: its connection closed.
    const bool ended = poll([&] {
      siginfo_t info{};
      return ::waitid(P_PID, running_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == running_;
    });
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = owners.front();
    event.xclient.format = 32;
    XSendEvent(display_, owners.front(), False, NoEventMask, &event);
    // The server drops LoomRun then and there: its window goes.
    const bool dropped = poll([&] {
      platform::x11::ErrorTrap trap(display_);
      XWindowAttributes attributes;
      return !XGetWindowAttributes(display_, owners.front(), &attributes);
    });
    XUngrabServer(display_);
    XSync(display_, False);
    ASSERT_TRUE(wrote) << "LoomRun never came to the release";
    ASSERT_TRUE(ended);
    ASSERT_TRUE(dropped) << "the server did not drop LoomRun when it could not write to it";
  }
  ASSERT_TRUE(WaitExit(running_));
  running_ = 0;
  EXPECT_TRUE(testing_x11::WaitFor([&] { return !KeyIsDown(XK_Shift_L); }, kWaitMs)) << "a key LoomRun pressed stays down";
  Xdotool({"keyup", "shift"});
}

// LoomRun's main thread hung in a Snipword's hold as it types the text,
// its other threads running on; the watch frees the desktop after five
// seconds by shutting LoomRun's connection. Wherever the thread stood, no
// key was left down to repeat into the window meanwhile (a letter's press
// goes out only with its release), and the keystroke it was at when the
// watch shut the connection comes whole on the next: the text is exact.
// Then LoomRun goes on.
TEST_F(SnipwordE2E, AHungHoldNeitherRepeatsNorLosesALetter) {
  WriteMacros({Macro("Hot", "Ctrl+Alt+H", " hot"), SnipwordMacro("qfx", "lmnOpq", 3), SnipwordMacro("zqj", "END", 3)});
  const std::string file = home_.File("raw.txt");
  const platform::Hwnd term = RawTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  struct Case {
    const char* Name;
    int Call;  // of KeybdEvent, where the thread hangs: three Backspaces first, each a press and a release
  };
  const Case cases[] = {
      {"at a letter's release", 8},                  // l up
      {"between two letters", 9},                    // m down
      {"at a capital's release, Shift and the letter pressed", 15},  // Shift down, o down, o up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(FreshLoomRunIn(term));
    const std::string before = Shown(file);
    {
      testing_x11::ThreadTrap hang(running_, KEYLOOM_LOOMRUN, "_ZN8platform3x118X11Input12HoldUserKeysEjh");
      ASSERT_TRUE(hang.Armed()) << "no trap for LoomRun's main thread";
      TypeAtPace(" qfx", 40);
      ASSERT_TRUE(hang.Caught(kWaitMs)) << "LoomRun never held the keys";
      ASSERT_TRUE(hang.MoveTo(KEYLOOM_LOOMRUN, "_ZN8platform3x118X11Input10KeybdEventEhhj"));
      ASSERT_TRUE(hang.Caught(kWaitMs, c.Call)) << "LoomRun never typed the text";
      // The server is held until the watch shuts LoomRun's connection: our
      // own round trip comes back only then.
      XSync(display_, False);
      EXPECT_FALSE(AnyKeyDown()) << "a key is down while LoomRun hangs";
    }
    const auto typed = [&] { return Shown(file).substr(before.size()); };
    EXPECT_TRUE(testing_x11::WaitFor([&] { return typed() == " lmnOpq"; }, kWaitMs)) << typed();
    EXPECT_EQ(ShownAfterwards(file).substr(before.size()), " lmnOpq END");
    EXPECT_FALSE(AnyKeyDown());
    EXPECT_FALSE(KeyboardGrabbed());
  }
}

// The user's Shift pressed in the middle of a hot key's text of small
// letters and capitals (whose Shift, let go after each capital, lets go of
// the user's too: the server counts no presses) and held on after it: the
// letters typed after the play are capitals, and once the user lets go no
// key is down.
TEST_F(SnipwordE2E, TheUsersShiftStaysDownForTheKeysAfterAHotKeyMacro) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "aBcDe";
  WriteMacros({Macro("Mixed", "Ctrl+Alt+H", text), SnipwordMacro("zqj", "END", 3)});
  const std::string file = home_.File("raw.txt");
  const platform::Hwnd term = RawTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  ASSERT_NO_FATAL_FAILURE(FreshLoomRunIn(term));
  {
    testing_x11::ThreadTrap stop(running_, KEYLOOM_LOOMRUN, "_ZN8platform3x118X11Input10KeybdEventEhhj");
    ASSERT_TRUE(stop.Armed()) << "no trap for LoomRun's main thread";
    Key("ctrl+alt+h");
    // Each "aBcDe" is fourteen keys: at the start of the fourth, no key is down.
    ASSERT_TRUE(stop.Caught(kWaitMs, 43)) << "LoomRun never typed";
    Xdotool({"keydown", "shift"});
  }
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Shown(file).size() >= text.size(); }, kWaitMs)) << Shown(file);
  TypeAtPace("abc", 3);
  Xdotool({"keyup", "shift"});
  const std::string shown = ShownAfterwards(file);
  EXPECT_TRUE(shown.ends_with("ABC END")) << shown;
  EXPECT_FALSE(AnyKeyDown());
}

// The keeper killed while LoomRun runs: LoomRun reaps it and starts
// another, which lets go of LoomRun's key when LoomRun is killed in turn.
TEST_F(SnipwordE2E, AKeeperKilledIsFollowedByAnother) {
  WriteMacros({Macro("Held", "Ctrl+Alt+H", "<SHFD>llll<SHFU>")});
  const std::string file = home_.File("raw.txt");
  const platform::Hwnd term = RawTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  ASSERT_NO_FATAL_FAILURE(FreshLoomRunIn(term));
  const pid_t first = Keeper();
  ASSERT_GT(first, 0) << "no keeper";
  ASSERT_EQ(::kill(first, SIGKILL), 0);
  pid_t second = 0;
  EXPECT_TRUE(testing_x11::WaitFor([&] {
    second = Keeper();
    return second > 0 && second != first && !std::filesystem::exists("/proc/" + std::to_string(first));
  }, kWaitMs)) << "the keeper was not reaped, or none followed it";
  {
    testing_x11::ThreadTrap stop(running_, KEYLOOM_LOOMRUN, "_ZN8platform3x118X11Input10KeybdEventEhhj");
    ASSERT_TRUE(stop.Armed()) << "no trap for LoomRun's main thread";
    Key("ctrl+alt+h");
    ASSERT_TRUE(stop.Caught(kWaitMs, 2)) << "LoomRun never typed";  // Shift down, l down
    ASSERT_TRUE(testing_x11::WaitFor([&] { return KeyIsDown(XK_Shift_L); }, kWaitMs));
    ASSERT_EQ(::kill(running_, SIGKILL), 0);
  }
  ASSERT_TRUE(WaitExit(running_));
  running_ = 0;
  EXPECT_TRUE(testing_x11::WaitFor([&] { return !KeyIsDown(XK_Shift_L); }, kWaitMs)) << "a key LoomRun pressed stays down";
  EXPECT_TRUE(testing_x11::WaitFor([&] { return !OursRunning(); }, kWaitMs));
  Xdotool({"keyup", "shift"});
}

}  // namespace
