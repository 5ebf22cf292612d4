// The hook library's engine, tested as keyd tests its decisions: each case is
// a script of input events (with lines that move the virtual clock) and the
// transcript it must produce: the grabs held, the messages our windows got
// with their time, and the keys that reached the focused window.
#include "hook/HookEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "hook/KeyRemap.h"
#include "platform/sim/SimDesktop.h"

namespace hook {
namespace {

namespace vk = platform::vk;
using platform::Hwnd;
using platform::LParam;
using platform::LResult;
using platform::WParam;

// Keys that a single character can't name. A key left out here would show up in a transcript as
// the character with its code: F2 has code 113 and would read as q.
const std::map<std::string, std::uint8_t> kKeys = {
    {"CONTROL", vk::CONTROL}, {"MENU", vk::MENU},       {"SHIFT", vk::SHIFT},     {"RSHIFT", vk::RSHIFT},
    {"CAPITAL", vk::CAPITAL}, {"NUMLOCK", vk::NUMLOCK}, {"EXECUTE", vk::EXECUTE}, {"F2", vk::F1 + 1},
    {"RETURN", vk::RETURN},
};
// A one-character name is its own key code, so A gives 65. Scripts must write letter keys as
// capitals, since a small b is 98, a different key. Longer names must be in kKeys, or at() throws
// and the test fails.
std::uint8_t KeyOf(const std::string& name) {
  if (name.size() == 1) return static_cast<std::uint8_t>(name[0]);
  return kKeys.at(name);
}
std::string NameOf(std::uint8_t key) {
  for (const auto& [name, k] : kKeys)
    if (k == key) return name;
  return std::string(1, static_cast<char>(key));
}
std::string GrabName(const TGrab& g) {
  std::string s;
  if (g.Modifiers & platform::mod::CONTROL) s += "Ctrl+";
  if (g.Modifiers & platform::mod::ALT) s += "Alt+";
  if (g.Modifiers & platform::mod::SHIFT) s += "Shift+";
  if (g.Modifiers & platform::mod::WIN) s += "Win+";
  return s + NameOf(g.Vk);
}

// Leading spaces and blank lines are dropped, so scripts and transcripts can be indented inside
// raw strings. Trailing spaces stay and would make an expected line differ.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto first = line.find_first_not_of(' ');
    if (first != std::string::npos) lines.push_back(line.substr(first));
  }
  return lines;
}

// A desktop with the tray program (which runs the engine, with the keyboard,
// mouse and window hooks installed), the editor, and Notepad in front.
struct EngineWorld {
  // Member order is part of the setup. Initializers run from top to bottom, so windowNames must
  // exist before focus is made, and the desktop and programs before whatever is opened on them.
  // Destruction runs the other way, so the engine goes before the library link and the desktop it
  // was built on.
  platform::sim::Desktop desktop;
  platform::sim::Program& run = desktop.AddProgram("LoomRun");
  platform::sim::Program& edit = desktop.AddProgram("LoomEdit");
  std::map<std::int64_t, std::string> windowNames;  // how the transcript names windows
  std::uint32_t notepad = desktop.AddProcess("notepad.exe");
  Hwnd focus = Window(notepad, "Untitled - Notepad");
  std::unique_ptr<THookLibrary> klx = THookLibrary::Open(run.Kernel());
  std::unique_ptr<TSwapMap> swapMap = TSwapMap::Create(run.Kernel());
  // The programs' own copy of the table. Set changes a field here and then pushes its group, so
  // fields of that group set by earlier lines go along: after codes 144 and 700, both are in use.
  std::unique_ptr<TGlobData> image = std::make_unique<TGlobData>();
  std::vector<std::string> transcript;
  Hwnd player = Recorder(run, "");
  Hwnd entry = Recorder(edit, "entry ");
  std::unique_ptr<THookEngine> engine;

  Hwnd Window(std::uint32_t pid, const char* title) {
    platform::WindowSpec spec;
    spec.Title = title;
    spec.Visible = true;
    spec.Bounds = {100, 100, 500, 400};
    const Hwnd w = desktop.CreateWindow(pid, spec);
    // The first window made is the focused one and gets that name whatever its title. This relies
    // on the right side of an assignment being evaluated before the left, as C++17 guarantees;
    // otherwise operator[] would already have added an entry and empty() would be false.
    windowNames[w] = windowNames.empty() ? "focus" : title;
    return w;
  }
  // A value that is no known window prints as a number. That is how a click position appears: x is
  // in the upper 16 bits, so 150, 160 gives 150 * 65536 + 160 = 9830560.
  std::string Shown(std::int64_t value) {
    const auto it = windowNames.find(value);
    return it == windowNames.end() ? std::to_string(value) : it->second;
  }
  // One of our windows: every library message it gets joins the transcript.
  Hwnd Recorder(platform::sim::Program& program, std::string label) {
    platform::WindowSpec spec;
    spec.TopLevel = false;
    return program.Windows().CreateWindow(spec, [this, label](Hwnd, std::uint32_t msg, WParam wp, LParam lp) {
      if (msg > kWmUser && msg <= kWmUser + 26) {
        const std::uint32_t n = msg - kWmUser;
        // Message 7 carries a window in wParam, so that one is shown by name, as in "+7 calc.exe".
        // A zero lParam is left off the line, which is why "+6 1" ends there.
        std::string line = "@" + std::to_string(desktop.Ms()) + " " + label + "+" + std::to_string(n) + " " +
                           (n == 7 ? Shown(static_cast<std::int64_t>(wp)) : std::to_string(wp));
        if (lp != 0) line += " " + Shown(lp);
        transcript.push_back(line);
      }
      return LResult{0};
    });
  }

  EngineWorld() {
    // The focus and the player window are in place before the engine is built, so it starts from a
    // complete table. OnGroupChanged is assigned last, so nothing done during setup can add a pull
    // line to the transcript.
    run.Windows().SetForegroundWindow(focus);
    image->Set(gd::PlayerWindow, player);
    klx->KlxUpWindow(*image);
    engine = std::make_unique<THookEngine>(*klx, run);
    klx->KlxHookKeyboard();
    klx->KlxHookMouse();
    klx->KlxHookCBT();
    engine->OnGroupChanged = [this](TGlobGroup group) {
      transcript.push_back("@" + std::to_string(desktop.Ms()) + " pull " + std::to_string(group));
    };
  }

  // Changes of the table, as the programs push them.
  void Set(const std::string& what, const std::string& arg) {
    const int value = std::stoi(arg);
    if (what == "inuse") {
      // Here the argument is the hot-key code and serves as the index, so this change can only add
      // codes. In the other changes the argument is the value itself, 0 or 1.
      image->Set(gd::HotKeyInUse, value, 1);
      klx->KlxUpKeys(*image);
      return;
    }
    if (what == "entry") {
      image->Set(gd::HotKeyEntryWindow, value ? entry : 0);
      image->Set(gd::HotKeyEntrySet, static_cast<std::uint8_t>(value));
      klx->KlxUpWindow2(*image);
      return;
    }
    if (what == "deafentry") {  // a window that is there but takes no post
      // The engine learns that the window is deaf by trying it. In the script that uses this, the
      // first A still reaches the focused window, group 6 is pulled, and the second A is reported
      // as a hot key.
      image->Set(gd::HotKeyEntryWindow, focus);
      image->Set(gd::HotKeyEntrySet, static_cast<std::uint8_t>(value));
      klx->KlxUpWindow2(*image);
      return;
    }
    if (what == "capture") {  // a capture into the editor's window
      // The window and the switch travel in different groups, 6 and 1, hence two pushes and, when
      // the window's program has ended, two pull lines. When a capture is turned on, the window is
      // in the table before the switch.
      image->Set(gd::CaptureWindow, value ? entry : 0);
      image->Set(gd::CaptureWindowSet, static_cast<std::uint8_t>(value));
      klx->KlxUpWindow2(*image);
      image->Set(gd::CaptureOn, static_cast<std::uint8_t>(value));
      klx->KlxUpCaptureOn(*image);
      return;
    }
    struct TFlag {
      const char* Name;
      TField<TGlobLayout, std::uint8_t> Field;
      void (THookLibrary::*Push)(const TGlobData&);
    };
    // The three waits share one push, so changing one sends the others again with the values the
    // image still holds. A new on/off field needs just a row here, with the push that covers it.
    static const TFlag kFlags[] = {
        {"snipwords", gd::SnipwordsExist, &THookLibrary::KlxUpKeys},
        {"playing", gd::MacroInUse, &THookLibrary::KlxUpInUse},
        {"waitplayback", gd::WaitPlayback, &THookLibrary::KlxUpWaits},
        {"waitclick", gd::WaitClick, &THookLibrary::KlxUpWaits},
        {"waitkey", gd::WaitKey, &THookLibrary::KlxUpWaits},
        {"leftclicks", gd::MouseKindInUse, &THookLibrary::KlxUpMouseClk},
        {"idlefired", gd::IdleFired, &THookLibrary::KlxUpIdle},
    };
    for (const TFlag& f : kFlags) {
      if (what != f.Name) continue;
      image->Set(f.Field, static_cast<std::uint8_t>(value));
      (klx.get()->*f.Push)(*image);
      return;
    }
    // FAIL leaves Set but not Run, so the script goes on with its next line and later mismatches
    // may only follow from this one.
    FAIL() << "no table change " << what;
  }

  void Run(const std::string& script) {
    for (const std::string& line : Lines(script)) {
      std::istringstream words(line);
      std::string verb, a, b, c;
      // Words a line doesn't have stay empty. A missing number therefore makes std::stoi throw
      // instead of counting as 0.
      words >> verb >> a >> b >> c;
      if (verb[0] == '+') {
        desktop.RunFor(std::stoi(verb.substr(1)));
        continue;
      }
      if (verb == "down" || verb == "up") {
        desktop.UserKey(KeyOf(a), verb == "down");
      } else if (verb == "tap") {
        desktop.UserKey(KeyOf(a), true);
        desktop.UserKey(KeyOf(a), false);
      } else if (verb == "type") {
        desktop.UserType(a);
      } else if (verb == "own") {  // the tray program's player presses a key
        // The key is in b, because the line reads "own tap B" and a holds "tap". The press goes
        // through the tray program's input, not the user's keyboard, which is how the engine can
        // tell it from the user's.
        run.Input().KeybdEvent(KeyOf(b), 0, 0);
        run.Input().KeybdEvent(KeyOf(b), 0, platform::KEYEVENTF_KEYUP);
      } else if (verb == "click") {
        const auto button = a == "left"    ? platform::sim::MouseButton::Left
                            : a == "right" ? platform::sim::MouseButton::Right
                                           : platform::sim::MouseButton::Middle;
        desktop.UserClick(std::stoi(b), std::stoi(c), button);
      } else if (verb == "hold" || verb == "free") {  // the editor holds Ctrl+Alt+`a` as another program would
        // Both verbs use grab id 1, so the editor can hold one combination at a time, and free
        // releases it whatever key its line names.
        if (verb == "hold")
          edit.Input().GrabKey(1, KeyOf(a), platform::mod::CONTROL | platform::mod::ALT, entry);
        else
          edit.Input().UngrabKey(1);
      } else if (verb == "race") {  // `a` tapped while the engine takes its keys: it hears the tap later
        // The tap is made while no grab of ours exists, so the window gets it. Sync then takes the
        // key before the tap has been handed to the engine, which must not report it as well, or
        // one press would act twice.
        desktop.UserKey(KeyOf(a), true);
        desktop.UserKey(KeyOf(a), false);
        engine->Sync(true);
      } else if (verb == "set") {
        Set(a, b);
      } else if (verb == "kill") {  // the editor ends without a word
        desktop.Terminate(edit.Pid());
      } else if (verb == "open") {  // a program starts with a window
        // The process name doubles as the window title, so the transcript can show which program
        // started.
        Window(desktop.AddProcess(a), a.c_str());
      } else {
        FAIL() << "unknown line " << line;
      }
      // Lets the events and messages this line caused be handled before the next line, without
      // moving the clock. A tap's two halves are therefore both queued before either is handled.
      desktop.RunFor(0);
    }
  }

  // The grabs, the messages in order, and the key presses that reached the
  // focused window.
  std::string Transcript() {
    std::string out = "grabs";
    // These are the grabs held when the script is over, not those held along the way: the
    // entry-window script ends with Ctrl+Alt+A listed, though A passed through while the entry
    // window was set.
    for (const TGrab& g : engine->Grabs()) out += " " + GrabName(g);
    for (const std::string& line : transcript) out += "\n" + line;
    out += "\nreached";
    // Releases are skipped, but repeats of a held key and keys the player pressed count, so "down
    // B" twice gives "B B". The word "reached" stands even when no key follows it.
    for (const platform::InputEvent& e : desktop.Windows().Received(focus).Keys)
      if (!e.Up) out += " " + NameOf(e.Vk);
    return out;
  }
};

std::string Expected(const std::string& text) {
  std::string out;
  for (const std::string& line : Lines(text)) out += (out.empty() ? "" : "\n") + line;
  return out;
}

// Output reads as Transcript writes it: "@50 +2 144 focus" means that at 50 ms the player window
// got kWmUser + 2 with wParam 144 and the focused window as lParam. A line for the editor's window
// has "entry" before the plus sign. With Caps Lock on, the code becomes 32768 + 144 = 32912.
struct Scenario {
  const char* Name;
  const char* Input;
  const char* Output;
};

// Ctrl+Alt+A is hot-key code 144.
const Scenario kScenarios[] = {
    {"a hot key in use is taken and reported with the focused window", R"(
       set inuse 144
       +50
       down CONTROL
       down MENU
       tap A
       up MENU
       up CONTROL)",
     R"(grabs EXECUTE Ctrl+Alt+A
        @50 +2 144 focus
        reached CONTROL MENU)"},
    {"a hot key another program holds is that program's alone", R"(
       hold A
       set inuse 144
       down CONTROL
       down MENU
       tap A)",
     R"(grabs EXECUTE
        reached CONTROL MENU)"},
    {"a press that came before the grab reached the window and is not reported", R"(
       hold A
       set inuse 144
       free A
       down CONTROL
       down MENU
       race A
       +10
       tap A)",
     R"(grabs EXECUTE Ctrl+Alt+A
        @10 +2 144 focus
        reached CONTROL MENU A)"},
    {"a hot key not in use is neither taken nor reported", R"(
       down CONTROL
       down MENU
       tap A)",
     R"(grabs EXECUTE
        reached CONTROL MENU A)"},
    {"an entry window sees every combination and nothing is taken", R"(
       set inuse 144
       set entry 1
       +10
       down CONTROL
       down MENU
       tap A
       up MENU
       up CONTROL
       set entry 0)",
     R"(grabs EXECUTE Ctrl+Alt+A
        @10 entry +1 144
        reached CONTROL MENU A)"},
    {"an entry or capture window whose program ended counts as unregistered", R"(
       set inuse 144
       set entry 1
       set capture 1
       +10
       kill
       down CONTROL
       down MENU
       tap A)",
     R"(grabs EXECUTE Ctrl+Alt+A
        @10 pull 6
        @10 pull 1
        @10 +2 144 focus
        reached CONTROL MENU)"},
    {"an entry window that takes no post counts as unregistered", R"(
       set inuse 144
       set deafentry 1
       +10
       down CONTROL
       down MENU
       tap A
       tap A)",
     R"(grabs EXECUTE Ctrl+Alt+A
        @10 pull 6
        @10 +2 144 focus
        reached CONTROL MENU A)"},
    {"Caps Lock on sets the high bit of the code", R"(
       set inuse 144
       tap CAPITAL
       +5
       down CONTROL
       down MENU
       tap A)",
     R"(grabs EXECUTE Ctrl+Alt+A
        @0 +9 1
        @5 +2 32912 focus
        reached CAPITAL CONTROL MENU)"},
    {"the player's own marker key ends a playback wait, then a play", R"(
       set playing 1
       set waitplayback 1
       +100
       own tap EXECUTE
       set waitplayback 0
       +100
       own tap EXECUTE
       set playing 0
       own tap EXECUTE)",
     R"(grabs EXECUTE
        @100 +17 0
        @200 +12 0
        reached)"},
    {"a click in a click wait is reported; one outside it is not", R"(
       click left 50 60
       set waitclick 1
       +20
       click right 50 60
       click left 50 60)",
     R"(grabs EXECUTE
        @20 +14 2
        @20 +14 1
        reached)"},
    {"a click on a button kind in use reports where it was", R"(
       set leftclicks 1
       click right 150 160
       click left 150 160)",
     R"(grabs EXECUTE
        @0 +22 1 9830560
        reached)"},
    {"typing goes to the Snipword buffer and the key wait", R"(
       set snipwords 1
       set waitkey 1
       type aB
       tap F2
       click left 10 10)",
     R"(grabs EXECUTE
        @0 +15 65
        @0 +6 0 97
        @0 +15 16
        @0 +15 66
        @0 +6 0 66
        @0 +15 113
        @0 +6 1
        reached A SHIFT B F2)"},
    {"a held key's repeats are no presses of their own: its hot key and its character come once", R"(
       set inuse 144
       set snipwords 1
       down CONTROL
       down MENU
       down A
       down A
       down A
       up A
       up MENU
       up CONTROL
       down B
       down B
       up B)",
     R"(grabs EXECUTE Ctrl+Alt+A
        @0 +2 144 focus
        @0 +6 0 98
        reached CONTROL MENU B B)"},
    {"the user back after the idle macro, and a program starting", R"(
       set idlefired 1
       +1000
       own tap B
       tap C
       tap D
       open calc.exe)",
     R"(grabs EXECUTE
        @1000 +18 0
        @1000 +13 0
        @1000 +7 calc.exe
        reached B C D)"},
};

TEST(HookEngine, EventsInMessagesAndGrabsOut) {
  for (const Scenario& s : kScenarios) {
    SCOPED_TRACE(s.Name);
    // A new world for each script, so the clock starts at 0 again and no grab, key state or table
    // field carries over.
    EngineWorld world;
    world.Run(s.Input);
    EXPECT_EQ(world.Transcript(), Expected(s.Output));
  }
}

}  // namespace
}  // namespace hook

namespace hook {
namespace {

TEST(HookEngine, GrabsFollowTheTableAndTheKeyboardHook) {
  EngineWorld w;
  w.Set("inuse", "144");
  w.Set("inuse", "700");  // Shift+LMouse: buttons are never taken
  // EXECUTE, the player's marker key, is held with no modifiers even though no hot key asks for
  // it.
  EXPECT_EQ(w.engine->Grabs(), (std::vector<TGrab>{{vk::EXECUTE, 0}, {'A', platform::mod::CONTROL | platform::mod::ALT}}));

  // A push from the editor's own link reaches the table without telling the
  // engine; the next event brings the grabs in step before it is decided.
  auto editKlx = THookLibrary::Open(w.edit.Kernel());
  // This image knows nothing of 144 and 700. KlxUpKeys copies the whole group of key flags, so the
  // push also clears those two, and Ctrl+Alt+B replaces Ctrl+Alt+A in the grabs.
  auto editImage = std::make_unique<TGlobData>();
  editImage->Set(gd::HotKeyInUse, 145, 1);  // Ctrl+Alt+B
  editKlx->KlxUpKeys(*editImage);
  w.Run("down CONTROL\ndown MENU\ntap B\nup MENU\nup CONTROL");
  EXPECT_EQ(w.Transcript(), Expected(R"(grabs EXECUTE Ctrl+Alt+B
                                         @0 +2 145 focus
                                         reached CONTROL MENU)"));

  // The constructor didn't keep its handle, so the keyboard is hooked again to get a current one;
  // that replaces the first hook. Without a keyboard hook even the marker key is given up.
  w.klx->KlxUnHook(w.klx->KlxHookKeyboard());
  EXPECT_TRUE(w.engine->Grabs().empty());
}

TEST(HookEngine, ARemapTableThatChangesSomethingIsInstalledWithTheRemapHook) {
  EngineWorld w;
  TSwapTable table = IdentitySwapTable();
  w.swapMap->Set(swapmap::SwapTable, table);
  // The table still maps each key to itself, so the hook alone installs nothing.
  const std::uint32_t handle = w.klx->KlxHookSwap();
  EXPECT_FALSE(w.engine->RemapInstalled());

  table[0] = 'Q';  // "A" types "Q"
  w.swapMap->Set(swapmap::SwapTable, table);
  // The swap map is written directly and not through klx, so the test asks the engine to look at
  // it again. Unhooking below needs no such call.
  w.engine->Sync();
  EXPECT_TRUE(w.engine->RemapInstalled());
  w.Run("type Ab");
  EXPECT_EQ(w.desktop.Windows().Received(w.focus).Text, "Qb");

  w.klx->KlxUnHook(handle);
  EXPECT_FALSE(w.engine->RemapInstalled());
  w.Run("type A");
  EXPECT_EQ(w.desktop.Windows().Received(w.focus).Text, "QbA");
}

// The decision routine alone, for what the desktop does not easily show.
TEST(EventEngine, DecisionsOnTheirOwn) {
  auto table = std::make_unique<TGlobData>();
  table->Set(gd::PlayerWindow, 7);
  table->Set(gd::HotKeyInUse, 96, 1);  // Ctrl+Shift+A
  // Held modifiers, Caps Lock and the windows of each program are remembered here from call to
  // call, so the order of the events below matters.
  TEngineState state;
  // Builds a user's key event over window 9 that a grab took; the cases below change what they
  // need. 7 and 9 are plain numbers, since no desktop is involved.
  const auto key = [](TEngineEvent::TKind kind, std::uint8_t k) {
    TEngineEvent e;
    e.Kind = kind;
    e.Vk = k;
    e.Window = 9;
    e.Grabbed = true;
    return e;
  };
  const auto posts = [&](const TEngineEvent& e) {
    const TDecision d = DecideEvent(table->Data(), e, state);
    return std::vector<TPost>(d.begin(), d.end());
  };
  // Either Shift counts, and letting go of one keeps the other held.
  posts(key(TEngineEvent::KeyDown, vk::RCONTROL));
  posts(key(TEngineEvent::KeyDown, vk::LSHIFT));
  posts(key(TEngineEvent::KeyDown, vk::RSHIFT));
  posts(key(TEngineEvent::KeyUp, vk::LSHIFT));
  EXPECT_EQ(posts(key(TEngineEvent::KeyDown, 'A')), (std::vector<TPost>{{7, lmHotKey, 96, 9}}));
  // A press no grab took is the window's; one of our own goes as a hot key
  // all the same (the real desktop does not tell which of ours a grab took).
  TEngineEvent passed = key(TEngineEvent::KeyDown, 'A');
  passed.Grabbed = false;
  EXPECT_TRUE(posts(passed).empty());
  passed.Injected = passed.Mine = true;
  EXPECT_EQ(posts(passed), (std::vector<TPost>{{7, lmHotKey, 96, 9}}));
  // Only the right Ctrl is still down after this. Ctrl+A is not in use, so A posts nothing
  // although the event says a grab took it.
  posts(key(TEngineEvent::KeyUp, vk::RSHIFT));
  EXPECT_TRUE(posts(key(TEngineEvent::KeyDown, 'A')).empty());

  // Two windows of one program: it starts with the first and ends with the last.
  TEngineEvent window;
  window.Pid = 40;
  std::vector<std::size_t> told;
  // The count of open windows for process 40 goes 1, 2, 1, 0. A message is posted only when it
  // leaves 0 and when it returns there, hence 1, 0, 0, 1.
  for (auto kind : {TEngineEvent::WindowCreated, TEngineEvent::WindowCreated, TEngineEvent::WindowDestroyed,
                    TEngineEvent::WindowDestroyed}) {
    window.Kind = kind;
    told.push_back(posts(window).size());
  }
  EXPECT_EQ(told, (std::vector<std::size_t>{1, 0, 0, 1}));

  // Without a window to tell, nothing is posted.
  table->Set(gd::PlayerWindow, 0);
  EXPECT_TRUE(posts(key(TEngineEvent::KeyDown, vk::CAPITAL)).empty());
  // The state must follow the key even when nobody can be told, or hot-key codes sent later would
  // carry the wrong high bit.
  EXPECT_TRUE(state.CapsLock);
}

}  // namespace
}  // namespace hook
