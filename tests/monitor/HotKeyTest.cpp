// A hot key pressed on the simulated desktop: the hook library's engine
// posts it, LoomRun chooses the macro and plays it.
#include <functional>

#include "tests/monitor/MonitorFixture.h"
#include "foundation/NetLock.h"
#include "monitor/TDoAMenu.h"
#include "player/Prompts.h"

namespace monitor {
namespace {

using namespace hook::gd;
namespace vk = platform::vk;
using foundation::TMacroRec;

class HotKeyTest : public MonitorFixture {
 public:
  // The user's presses of H (not the played "h") that reached Notepad.
  int HReached() {
    int n = 0;
    for (const platform::InputEvent& e : desktop.Windows().Received(notepad).Keys) n += e.Vk == 'H' && !e.Up && !e.Injected;
    return n;
  }
};

TEST_F(HotKeyTest, HotKeyTypesItsMacroThenTheMarkerAndTheConfirmationClearsTheFlag) {
  WriteMacros({Macro("Hello", CtrlAlt('H'), "Hello<ENTER>")});
  Start();
  desktop.RunFor(100);
  const std::size_t before = desktop.Effects().KeyEffects().size();
  PressCtrlAlt('H');
  desktop.RunFor(1000);

  // Exactly the keys of "Hello" and Enter reached Notepad, then the marker key went out.
  EXPECT_EQ(Typed(notepad), "Hello\r");
  std::vector<std::string> played;
  const std::vector<platform::sim::KeyEffect> keys = desktop.Effects().KeyEffects();
  for (std::size_t i = before; i < keys.size(); ++i)
    played.push_back((keys[i].Up() ? "U " : "D ") + std::to_string(keys[i].Vk));
  const std::vector<std::string> expected = {"D 16", "D 72", "U 72", "U 16", "D 69", "U 69", "D 76", "U 76",
                                             "D 76", "U 76", "D 79", "U 79", "D 13", "U 13", "D 43", "U 43"};
  EXPECT_EQ(played, expected);
  EXPECT_EQ(main->Glob().Get(MacroInUse), 0);
  EXPECT_EQ(LibraryInUse(), 0);
  EXPECT_FALSE(main->ClearTimer.Enabled());
}

TEST_F(HotKeyTest, WithoutConfirmationTheFlagClearsAfterFifteenSeconds) {
  WriteMacros({Macro("Hello", CtrlAlt('H'), "Hello")});
  Start();
  desktop.RunFor(100);
  // Without the keyboard hook nothing confirms the marker key.
  main->WMEditorCommand(7, 2);
  run.Windows().PostMessage(main->Handle(), hook::lmHotKey, static_cast<platform::WParam>(CtrlAlt('H')), 0);
  desktop.RunFor(14000);
  EXPECT_EQ(Typed(notepad), "Hello");
  EXPECT_EQ(LibraryInUse(), 1);
  desktop.RunFor(1500);
  EXPECT_EQ(LibraryInUse(), 0);
  EXPECT_EQ(main->Glob().Get(MacroInUse), 0);
}

// Which macro a key plays: macros bound to Ctrl+Alt+J, the world around
// them, and what the window that should receive the macro got.
struct ChoiceCase {
  const char* Name;
  std::vector<TMacroRec> Macros;
  // Arranges the world; returns the window that should receive the typing.
  std::function<platform::Hwnd(MonitorFixture&)> World;
  std::string Typed;
};

class ChoiceTest : public HotKeyTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, ChoosesTheMacro) {
  const ChoiceCase& c = GetParam();
  host.OnModal<TDoAMenu>([](TDoAMenu& menu) { menu.AbortButton.Click(); });
  WriteMacros(c.Macros);
  Start();
  desktop.RunFor(100);
  const platform::Hwnd target = c.World(*this);
  desktop.RunFor(100);
  PressCtrlAlt('J');
  desktop.RunFor(3000);
  EXPECT_EQ(Typed(target), c.Typed);
}

const int J = CtrlAlt('J');
TMacroRec Inactive(TMacroRec r) {
  r.Active = 0;
  return r;
}
platform::Hwnd InNotepad(MonitorFixture& f) { return f.notepad; }
// Calculator runs behind Notepad.
platform::Hwnd CalculatorBehind(MonitorFixture& f) {
  const platform::Hwnd calc = f.Window(f.desktop.AddProcess("calc.exe"), "Calculator");
  f.desktop.Windows().SetForeground(f.notepad, 0);
  return calc;
}
platform::Hwnd CalculatorInFront(MonitorFixture& f) { return f.Window(f.desktop.AddProcess("calc.exe"), "Calculator"); }

using foundation::scProgram;
using foundation::scWindow;

INSTANTIATE_TEST_SUITE_P(
    HotKeys, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"WindowScopeInFront", {Macro("G", J, "g"), Macro("W", J, "w", scWindow, "notepad")}, InNotepad, "w"},
        ChoiceCase{"WindowScopeActivatedWhenBehind", {Macro("G", J, "g"), Macro("W", J, "w", scWindow, "Calculator")},
                   CalculatorBehind, "w"},
        ChoiceCase{"GlobalWhenWindowAbsent", {Macro("W", J, "w", scWindow, "Calculator"), Macro("G", J, "g")},
                   InNotepad, "g"},
        ChoiceCase{"ProgramScopeInFront", {Macro("G", J, "g"), Macro("P", J, "p", scProgram, "calc")},
                   CalculatorInFront, "p"},
        ChoiceCase{"ProgramScopeActivatedWhenRunning", {Macro("P", J, "p", scProgram, "calc"), Macro("G", J, "g")},
                   CalculatorBehind, "p"},
        ChoiceCase{"LaterGlobalWins", {Macro("G1", J, "1"), Macro("G2", J, "2")}, InNotepad, "2"},
        ChoiceCase{"InactiveMacrosAreSkipped",
                   {Macro("G1", J, "1"), Inactive(Macro("G2", J, "2")), Inactive(Macro("W", J, "w", scWindow, "notepad"))},
                   InNotepad, "1"},
        ChoiceCase{"CancelledPopupMenuPlaysNothing", {Macro("Menu", J, "", foundation::scPopupMenu)}, InNotepad, ""},
        ChoiceCase{"SystemMacroPlaysNothing", {Macro("Capture", J, "c", foundation::scSystem, "2")}, InNotepad, ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.Name); });

TEST_F(HotKeyTest, HotKeyDuringAPlayChangesNothingAndSendsNoKey) {
  WriteMacros({Macro("Slow", CtrlAlt('J'), "a<DELAY:02.00>b"), Macro("Other", CtrlAlt('K'), "x")});
  Start();
  desktop.RunFor(100);
  PressCtrlAlt('J');
  desktop.After(1000, [this] { PressCtrlAlt('K'); });
  desktop.After(1100, [this] { EXPECT_EQ(main->CurrentMacro, kFirst); });
  desktop.RunFor(5000);
  EXPECT_EQ(Typed(notepad), "ab");
  int markers = 0;
  for (const platform::sim::KeyEffect& k : desktop.Effects().KeyEffects()) markers += k.Vk == vk::EXECUTE && !k.Up();
  EXPECT_EQ(markers, 1);
}

TEST_F(HotKeyTest, MacroNumbersFromMessagesAreCheckedAgainstTheTable) {
  WriteMacros({Macro("Hello", foundation::acNone, "hi")});
  Start();
  desktop.RunFor(100);
  for (platform::WParam w : {0x4000u | 600u, 0x4000u | 0x2000u | kFirst, 0x4000u | 0u})
    run.Windows().PostMessage(main->Handle(), hook::lmHotKey, w, 0);
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "");
  run.Windows().PostMessage(main->Handle(), hook::lmHotKey, 0x4000u | kFirst, 0);
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "hi");
}

TEST_F(HotKeyTest, DuringAPauseOnlyTheResumeKeysGoThrough) {
  WriteMacros({Macro("Paused", CtrlAlt('J'), "p"), Macro("Other", CtrlAlt('K'), "o")});
  Start();
  desktop.RunFor(100);
  player::TPauseMacro pause(main->Forms());
  main->Player().State.PauseWindowOpen = true;
  main->Player().State.OpenPauseWindow = &pause;
  main->CurrentMacro = kFirst;

  main->WMHotKey(static_cast<platform::WParam>(CtrlAlt('K')), 0);
  EXPECT_FALSE(pause.ResumeChosen);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Warning: " + std::string(kPausedText)});

  main->WMHotKey(static_cast<platform::WParam>(CtrlAlt('J')), 0);  // the paused macro's own key
  EXPECT_TRUE(pause.ResumeChosen);
  pause.ResumeChosen = false;
  main->WMHotKey(264, 0);  // the resume system macro's key
  EXPECT_TRUE(pause.ResumeChosen);
  EXPECT_EQ(Boxes.size(), 1u);
  desktop.RunFor(500);
  EXPECT_EQ(Typed(notepad), "");
  main->Player().State.OpenPauseWindow = nullptr;
}

TEST_F(HotKeyTest, InNetworkModeAChangedFileIsReloadedAndTheKeyPressedAgain) {
  Setting("Network", "Network Mode", "Yes");
  Setting("Network", "Auto Sync", "No");
  WriteMacros({Macro("Greeting", CtrlAlt('J'), "old")});
  Start();
  desktop.RunFor(100);
  // Another user saves a new version of the macro and raises the counter.
  WriteMacros({Macro("Greeting", CtrlAlt('J'), "new")});
  foundation::TSyncRec sync;
  sync.ChangeCount = main->Lock().LastSeenCount + 1;
  sync.State = foundation::ssFree;
  const auto bytes = sync.Encode();
  folder.Write("MACROS.KLN", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

  PressCtrlAlt('J');
  desktop.RunFor(2000);
  EXPECT_EQ(Typed(notepad), "new");
  EXPECT_EQ(main->Lock().LastSeenCount, sync.ChangeCount);
}

TEST_F(HotKeyTest, ResumeKeyLetsThePausedMacroGoOn) {
  WriteMacros({Macro("Paused", CtrlAlt('J'), "a<PAUSE>b")});
  Start();
  desktop.RunFor(100);
  int shown = 0;
  host.OnModal<player::TPauseMacro>([&](player::TPauseMacro&) {
    ++shown;
    main->WMHotKey(264, 0);  // the resume system macro's key, while the window is open
  });
  PressCtrlAlt('J');
  desktop.RunFor(2000);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(Typed(notepad), "ab");
  EXPECT_EQ(main->Player().State.OpenPauseWindow, nullptr);
}

// The editor's key field takes the keys while it has the focus: it writes the
// table and tells LoomRun, who lets its keys go and takes them back when told
// the field is done, before the next press (which would reach Notepad too).
TEST_F(HotKeyTest, AKeyFieldOfTheEditorHasTheKeysUntilItSaysItIsDone) {
  WriteMacros({Macro("Hello", CtrlAlt('H'), "hi")});
  Start();
  desktop.RunFor(100);
  const auto entry = [&](bool on) {
    main->Klx().Table().Set(hook::gd::HotKeyEntryWindow, notepad);
    main->Klx().Table().Set(hook::gd::HotKeyEntrySet, on ? 1 : 0);
    main->WMEditorCommand(static_cast<std::uint32_t>(foundation::TRunCommand::ReadGroup), hook::ggWindows);
    desktop.RunFor(100);
  };
  entry(true);
  PressCtrlAlt('H');
  desktop.RunFor(1000);
  EXPECT_EQ(HReached(), 1) << "LoomRun kept the key from the field";
  entry(false);
  PressCtrlAlt('H');
  desktop.RunFor(1000);
  EXPECT_EQ(HReached(), 1) << "the first press after the field was done went past LoomRun";
  EXPECT_EQ(Typed(notepad), "hi");
}

// Another program holds Ctrl+Alt+H and Ctrl+Alt+J when LoomRun starts and
// lets H go later. While another program holds a key, its presses reach that
// program; once LoomRun has it, they reach nobody but LoomRun.
struct Reload {
  const char* Name;
  std::uint32_t Code;  // what the editor (or LoomRun itself) posts
  std::int64_t Arg;
};

class HeldHotKeyTest : public HotKeyTest, public ::testing::WithParamInterface<Reload> {
 public:
  // Ctrl+Alt+`key` taken by another program, `id` its grab.
  bool OtherTakes(int id, char key) { return other.Input().GrabKey(id, static_cast<std::uint8_t>(key), kCtrlAlt, otherWindow); }

  static constexpr std::uint32_t kCtrlAlt = platform::mod::CONTROL | platform::mod::ALT;
  platform::sim::Program& other = desktop.AddProgram("grabber");
  const platform::Hwnd otherWindow = [this] {
    platform::WindowSpec spec;
    spec.TopLevel = false;
    return other.Windows().CreateWindow(
        spec, [](platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam) { return platform::LResult{0}; });
  }();
};

TEST_P(HeldHotKeyTest, IsToldOnceAndTakenAtTheNextReload) {
  WriteMacros({Macro("Hello", CtrlAlt('H'), "hi"), Macro("Jump", CtrlAlt('J'), "jj")});
  ASSERT_TRUE(OtherTakes(1, 'H'));
  ASSERT_TRUE(OtherTakes(2, 'J'));
  Start();
  desktop.RunFor(100);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Warning: " + std::string(kHotKeyHeldText) + "s Ctrl+Alt+H, Ctrl+Alt+J" +
                                            std::string(kHotKeyHeldMany) + std::string(kHotKeyHeldTail)});

  main->WMEditorCommand(GetParam().Code, GetParam().Arg);  // still held: told no more
  desktop.RunFor(100);
  EXPECT_EQ(Boxes.size(), 1u);

  other.Input().UngrabKey(1);
  main->WMEditorCommand(GetParam().Code, GetParam().Arg);
  desktop.RunFor(100);
  PressCtrlAlt('H');
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "hi");
  EXPECT_EQ(HReached(), 0) << "taken again: the chord reaches Notepad no more";
  EXPECT_EQ(Boxes.size(), 1u) << "J, still held, is not told again";
}

// A change of the keyboard layout moves H to a key that another program
// holds with Ctrl+Alt: LoomRun's grab of it is gone. It is told at once and
// asked for again at the next reload, not counted as held and left so.
TEST_P(HeldHotKeyTest, AKeyALayoutChangeTookIsToldAndTakenAtTheNextReload) {
  WriteMacros({Macro("Hello", CtrlAlt('H'), "hi")});
  Start();
  desktop.RunFor(100);
  ASSERT_EQ(Boxes, std::vector<std::string>{});
  desktop.Input().LoseGrabs(false, 'H', kCtrlAlt);
  ASSERT_TRUE(OtherTakes(1, 'H'));
  PressCtrlAlt('H');
  desktop.RunFor(1000);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Warning: " + std::string(kHotKeyHeldText) + " Ctrl+Alt+H" +
                                            std::string(kHotKeyHeldOne) + std::string(kHotKeyHeldTail)});

  other.Input().UngrabKey(1);
  main->WMEditorCommand(GetParam().Code, GetParam().Arg);
  desktop.RunFor(100);
  PressCtrlAlt('H');
  desktop.RunFor(1000);
  EXPECT_EQ(HReached(), 0) << "taken again: the chord reaches Notepad no more";
  EXPECT_EQ(Boxes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Reloads, HeldHotKeyTest,
    ::testing::Values(Reload{"ReloadEverything", 2, 0}, Reload{"EditorRebuiltTheHotKeys", 6, hook::ggHotKeys},
                      Reload{"MacroRemoved", 21, 0}),
    [](const ::testing::TestParamInfo<Reload>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace monitor
