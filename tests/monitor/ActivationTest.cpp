// Macros that start without a hot key, on the simulated desktop with the hook
// library's engine: typed Snipwords, a window coming to the front, a click in
// a screen area, and the clock.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <functional>
#include <optional>

#include "base/DateTime.h"
#include "foundation/CommandCodes.h"
#include "foundation/CommandSwitches.h"
#include "foundation/CompanionFiles.h"
#include "foundation/MacroStore.h"
#include "foundation/SyncRec.h"
#include "monitor/TCapComplete.h"
#include "tests/monitor/MonitorFixture.h"

namespace monitor {
namespace {

using foundation::TMacroRec;

class ActivationTest : public MonitorFixture {};

TMacroRec SnipwordMacro(const char* word, const char* script, std::int16_t keep = 0) {
  TMacroRec r = Macro(word, foundation::acSnipword, script);
  r.Snipword = word;
  r.SnipCase = 3;
  r.SnipKeep = keep;
  return r;
}

TEST_F(ActivationTest, TypedSnipwordIsErasedAndPlaysItsMacro) {
  WriteMacros({SnipwordMacro("sig", "Ann"), SnipwordMacro("kp", "Kept", 2)});
  Start();
  desktop.RunFor(100);
  desktop.UserType("hi sig");
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "hi sig\b\b\bAnn");
  desktop.UserType(" kp");
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "hi sig\b\b\bAnn kpKept");
  EXPECT_TRUE(Boxes.empty());
}

// Notepad is in front before LoomRun starts and no window comes forward
// after: its program's Snipword plays rather than the global one, and its
// title macro does not, since nothing came to the front.
TEST_F(ActivationTest, TheProgramInFrontAtTheStartChoosesItsSnipwordMacro) {
  TMacroRec ours = SnipwordMacro("sig", "Bea");
  ours.Scope = foundation::scProgram;
  ours.Title = "notepad";
  WriteMacros({SnipwordMacro("sig", "Ann"), ours,
               Macro("Pad", foundation::acWindowTitle, "titled", foundation::scGlobal, "Notepad")});
  Start();
  desktop.RunFor(100);
  desktop.UserType("sig");
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "sig\b\b\bBea");
}

TEST_F(ActivationTest, WindowTitleMacroPlaysOnceWhenItsWindowComesToTheFront) {
  WriteMacros({Macro("Calc", foundation::acWindowTitle, "12+", foundation::scGlobal, "Calculator")});
  Start();
  desktop.RunFor(3000);
  const platform::Hwnd calc = Window(desktop.AddProcess("calc.exe"), "Calculator");
  run.Windows().SetForegroundWindow(calc);
  desktop.RunFor(2000);
  EXPECT_EQ(Typed(calc), "12+");
  EXPECT_EQ(Typed(notepad), "");
}

TEST_F(ActivationTest, ClickInAScreenAreaPlaysItsMacro) {
  TMacroRec area = Macro("Area", foundation::acMouseClick, "clicked");
  area.AreaLeft = 200, area.AreaTop = 100, area.AreaRight = 300, area.AreaBottom = 200;
  area.MouseButton = 1;
  WriteMacros({area});
  Start();
  desktop.RunFor(100);
  desktop.UserClick(150, 150);  // outside
  desktop.RunFor(500);
  EXPECT_EQ(Typed(notepad), "");
  desktop.UserClick(250, 150);
  desktop.RunFor(500);
  EXPECT_EQ(Typed(notepad), "clicked");
}

TEST_F(ActivationTest, ClickOnAWindowPartPlaysItsMacro) {
  const auto onPart = [](const char* name, std::int16_t part, std::uint8_t button) {
    TMacroRec r = Macro(name, foundation::acMouseClick, name);
    r.MouseByPart = 1;
    r.AreaTop = part;
    r.MouseButton = button;
    return r;
  };
  WriteMacros({onPart("T", 6, 1), onPart("B", 8, 1), onPart("M", 1, 3)});
  // Notepad lies at 100,50 - 600,450.
  using platform::sim::WindowPartArea;
  namespace hit = platform::hit;
  desktop.Windows().SetParts(notepad, {WindowPartArea{{470, 2, 490, 18}, hit::MaxButton},
                                       WindowPartArea{{0, 0, 500, 20}, hit::Caption},
                                       WindowPartArea{{0, 0, 4, 400}, hit::Left},
                                       WindowPartArea{{490, 390, 500, 400}, hit::BottomRight}});
  Start();
  desktop.RunFor(100);
  using platform::sim::MouseButton;
  struct Case {
    platform::Point At;
    MouseButton Button;
    const char* Plays;
  } cases[] = {
      {{300, 250}, MouseButton::Left, ""},  {{300, 60}, MouseButton::Left, "T"},
      {{102, 250}, MouseButton::Left, "B"}, {{595, 445}, MouseButton::Left, "B"},
      {{580, 60}, MouseButton::Left, ""},   {{580, 60}, MouseButton::Right, "M"},
      {{300, 60}, MouseButton::Right, ""},  {{700, 60}, MouseButton::Left, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.At.X) + "," + std::to_string(c.At.Y));
    const std::size_t before = Typed(notepad).size();
    desktop.UserClick(c.At.X, c.At.Y, c.Button);
    desktop.RunFor(500);
    EXPECT_EQ(Typed(notepad).substr(before), c.Plays);
  }
}

// A file may hold a Window or Program scope without its name: it names no
// window, so the global macro of the same word or click plays, not it.
TEST_F(ActivationTest, AScopeWithoutItsNameTakesNothingFromTheGlobalMacro) {
  std::vector<TMacroRec> macros;
  for (const foundation::TScopeCode scope : {foundation::scWindow, foundation::scProgram}) {
    TMacroRec word = SnipwordMacro("sig", "nameless");
    word.Scope = scope;
    TMacroRec click = Macro("Area", foundation::acMouseClick, "nameless", scope);
    click.AreaLeft = 200, click.AreaTop = 100, click.AreaRight = 300, click.AreaBottom = 200;
    click.MouseButton = 1;
    macros.push_back(word);
    macros.push_back(click);
  }
  TMacroRec click = macros.back();
  click.Scope = foundation::scGlobal;
  click.Script = "Clicked";
  macros.push_back(SnipwordMacro("sig", "Ann"));
  macros.push_back(click);
  WriteMacros(macros);
  Start();
  desktop.RunFor(100);
  desktop.UserType("sig");
  desktop.RunFor(1000);
  desktop.UserClick(250, 150);
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "sig\b\b\bAnnClicked");
}

TEST_F(ActivationTest, SchedulesPlayOverAWeekOfVirtualTime) {
  TMacroRec hourly = Macro("Hourly", foundation::acTimedMacro, "h");
  hourly.SchedKind = foundation::skHourly;
  TMacroRec every = Macro("Every", foundation::acTimedMacro, "e");
  every.SchedKind = foundation::skEveryMinutes;
  every.SchedMinutes = 720;
  TMacroRec startUp = Macro("Start", foundation::acTimedMacro, "s");
  startUp.SchedKind = foundation::skAtStartUp;
  WriteMacros({hourly, every, startUp});
  Setting("Scheduler", "Timer Seconds", "60");
  Start();
  desktop.RunFor(4000);
  EXPECT_EQ(Typed(notepad), "");
  desktop.RunFor(1500);  // 5 s after the start
  EXPECT_EQ(Typed(notepad), "s");
  desktop.RunFor(7LL * 24 * 3600 * 1000);
  const std::string typed = Typed(notepad);
  EXPECT_EQ(std::count(typed.begin(), typed.end(), 'h'), 7 * 24);
  EXPECT_EQ(std::count(typed.begin(), typed.end(), 'e'), 7 * 2);
}

// Every rebuild of the schedule table (an edit of any timed macro, a reload
// after the other program's change, a macro removed) keeps the time of each
// schedule that did not change: an every-minute macro built at the start
// plays a minute after it, whatever happened in between.
struct RebuildCase {
  const char* Name;
  std::function<void(std::vector<TMacroRec>&)> Change;  // of {hot key, every minute, daily}
  foundation::TRunCommand Code;
  const char* By75;   // typed 75 s after the start (the rebuild came at 45 s) …
  const char* By115;  // … and at 115 s
};

void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.Name; }

class ScheduleRebuildTest : public MonitorFixture, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(ScheduleRebuildTest, KeepsTheTimeOfEveryScheduleThatDidNotChange) {
  TMacroRec every = Macro("Every", foundation::acTimedMacro, "e");
  every.SchedKind = foundation::skEveryMinutes;
  every.SchedMinutes = 1;
  TMacroRec daily = Macro("Daily", foundation::acTimedMacro, "d");
  daily.SchedKind = foundation::skDaily;
  daily.SchedHour = 3;
  daily.SchedDays = {1, 1, 1, 1, 1, 1, 1};
  std::vector<TMacroRec> macros = {Macro("Hot", CtrlAlt('H'), "h"), every, daily};
  WriteMacros(macros);
  Setting("Scheduler", "Timer Seconds", "10");
  Start();
  desktop.RunFor(45000);
  GetParam().Change(macros);
  WriteMacros(macros);
  run.Windows().PostMessage(main->Handle(), foundation::kCommandMessage, static_cast<std::uint32_t>(GetParam().Code),
                            0);
  desktop.RunFor(30000);
  EXPECT_EQ(Typed(notepad), GetParam().By75);
  desktop.RunFor(40000);
  EXPECT_EQ(Typed(notepad), GetParam().By115);
}

INSTANTIATE_TEST_SUITE_P(
    Rebuilds, ScheduleRebuildTest,
    ::testing::Values(
        RebuildCase{"AnotherTimedMacroChanged", [](auto& m) { m[2].SchedHour = 4; },
                    foundation::TRunCommand::RecomputeTimed, "e", "e"},
        RebuildCase{"AnotherSwitchedOffAndTheFileReadAgain", [](auto& m) { m[2].Active = 0; },
                    foundation::TRunCommand::ReloadAll, "e", "e"},
        RebuildCase{"NothingChangedAndTheFileReadAgain", [](auto&) {}, foundation::TRunCommand::ReloadAll, "e", "e"},
        RebuildCase{"AMacroBeforeItRemoved", [](auto& m) { m.erase(m.begin()); },
                    foundation::TRunCommand::MacroRemoved, "e", "e"},
        RebuildCase{"RenamedInItsPlace", [](auto& m) { m[1].Nickname = "Every minute"; },
                    foundation::TRunCommand::ReloadAll, "e", "e"},
        // Another macro with the same schedule in its place counts from the
        // rebuild: at 105 s.
        RebuildCase{"AnotherMacroInItsPlace",
                    [](auto& m) {
                      m[1].Nickname = "Other";
                      m[1].Script = "o";
                    },
                    foundation::TRunCommand::ReloadAll, "", "o"},
        // A schedule changed counts from the rebuild: every 2 minutes from 45 s.
        RebuildCase{"ItsIntervalChanged", [](auto& m) { m[1].SchedMinutes = 2; }, foundation::TRunCommand::ReloadAll,
                    "", ""},
        // Of two equal macros the first keeps the time; the copy counts from the rebuild.
        RebuildCase{"ACopyOfItAdded",
                    [](auto& m) {
                      m.push_back(m[1]);
                      m.back().Script = "c";
                    },
                    foundation::TRunCommand::ReloadAll, "e", "ec"}),
    [](const ::testing::TestParamInfo<RebuildCase>& info) { return std::string(info.param.Name); });

// A switch to another file ("LoomRun /F" a second time) starts every
// schedule over, though a macro there stands where one of the same schedule
// stood in the file before.
TEST_F(ActivationTest, AnotherFileStartsEveryScheduleOver) {
  TMacroRec every = Macro("Every", foundation::acTimedMacro, "e");
  every.SchedKind = foundation::skEveryMinutes;
  every.SchedMinutes = 1;
  WriteMacros({Macro("Hot", CtrlAlt('H'), "h"), every});
  every.Nickname = "Other";
  every.Script = "o";
  WriteMacros({Macro("Hot", CtrlAlt('H'), "h"), every}, "OTHER.KLX");
  Setting("Scheduler", "Timer Seconds", "10");
  Start();
  desktop.RunFor(45000);
  ASSERT_TRUE(desktop.AddProgram("Shell").Windows().SendCopyData(
      main->Handle(), platform::kNoWindow, kCommandLineTag,
      foundation::JoinCommandLine({"LoomRun", "/F", folder.File("OTHER.KLX")}), 1000, nullptr));
  desktop.RunFor(30000);
  EXPECT_EQ(Typed(notepad), "");
  desktop.RunFor(40000);
  EXPECT_EQ(Typed(notepad), "o");
}

// LoomRun on a clock in Berlin's time zone across a change of summer time
// (2026: 29 March and 25 October), checking every 10 seconds: the
// every-minute macro plays once a minute of elapsed time all along, the
// daily one at 2:59 once (the clock comes over it twice in October and skips
// it in March), and the hourly one once an hour as the clock goes by.
class SummerTimeTest : public MonitorFixture {
 protected:
  SummerTimeTest() {
    if (const char* zone = std::getenv("TZ")) oldZone_ = zone;
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
  ~SummerTimeTest() override {
    if (oldZone_) ::setenv("TZ", oldZone_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  // Plays from `start` (local time) for `ms`: how many times each macro
  // played, and the shortest and longest time between two plays of the
  // every-minute one (seen every 5 seconds).
  struct TPlays {
    long Every, Daily, Hourly;
    std::int64_t ShortestMs, LongestMs;
    friend bool operator==(const TPlays&, const TPlays&) = default;
    friend void PrintTo(const TPlays& p, std::ostream* os) {
      *os << p.Every << " every minute (" << p.ShortestMs << " to " << p.LongestMs << " ms apart), " << p.Daily
          << " daily, " << p.Hourly << " hourly";
    }
  };
  TPlays Plays(double start, std::int64_t ms) {
    desktop.Clock().SetZonedDateTime(start);
    TMacroRec every = Macro("Every", foundation::acTimedMacro, "e");
    every.SchedKind = foundation::skEveryMinutes;
    every.SchedMinutes = 1;
    TMacroRec daily = Macro("Daily", foundation::acTimedMacro, "d");
    daily.SchedKind = foundation::skDaily;
    daily.SchedHour = 2;
    daily.SchedMinute = 59;
    daily.SchedDays = {1, 1, 1, 1, 1, 1, 1};
    TMacroRec hourly = Macro("Hourly", foundation::acTimedMacro, "h");
    hourly.SchedKind = foundation::skHourly;
    WriteMacros({every, daily, hourly});
    Setting("Scheduler", "Timer Seconds", "10");
    Start();
    const auto count = [&](char c) { return std::count(Typed(notepad).begin(), Typed(notepad).end(), c); };
    TPlays plays{0, 0, 0, ms, 0};
    std::int64_t lastPlay = -1;
    for (std::int64_t at = 0; at < ms; at += 5000) {
      desktop.RunFor(5000);
      if (count('e') == plays.Every) continue;
      plays.Every = count('e');
      if (lastPlay >= 0) {
        plays.ShortestMs = std::min(plays.ShortestMs, at - lastPlay);
        plays.LongestMs = std::max(plays.LongestMs, at - lastPlay);
      }
      lastPlay = at;
    }
    plays.Daily = count('d');
    plays.Hourly = count('h');
    return plays;
  }

 private:
  std::optional<std::string> oldZone_;
};

TEST_F(SummerTimeTest, TheClockGoesBackAnHour) {
  // 1:30 summer time to 3:30 winter time: three hours, the hours 2:00
  // summer, 2:00 winter and 3:00.
  EXPECT_EQ(Plays(base::EncodeDateTime(2026, 10, 25, 1, 30), 3 * 3600000LL + 30000),
            (TPlays{180, 1, 3, 60000, 60000}));
}

TEST_F(SummerTimeTest, TheClockGoesOnAnHour) {
  // 1:30:20 winter time to 4:30:20 summer time: two hours, the hours 3:00
  // and 4:00; the every-minute macro plays at 20 seconds past each minute.
  EXPECT_EQ(Plays(base::EncodeDateTime(2026, 3, 29, 1, 30, 20), 2 * 3600000LL + 30000),
            (TPlays{120, 1, 2, 60000, 60000}));
}

// The clock set 45 minutes on by hand (10:51 to 11:36), as far as a change
// of summer time moves it, but with the zone's offset unchanged: the hourly
// macro plays at once for the 11:00 it was set past, and then at 12:00.
TEST_F(SummerTimeTest, AnHourlyMacroPlaysForTheHourTheClockIsSetPast) {
  desktop.Clock().SetZonedDateTime(base::EncodeDateTime(2026, 12, 14, 10, 51));
  TMacroRec hourly = Macro("Hourly", foundation::acTimedMacro, "h");
  hourly.SchedKind = foundation::skHourly;
  WriteMacros({hourly});
  Setting("Scheduler", "Timer Seconds", "10");
  Start();
  desktop.RunFor(60000);
  EXPECT_EQ(Typed(notepad), "");
  desktop.Clock().SetZonedDateTime(base::EncodeDateTime(2026, 12, 14, 11, 36));
  desktop.RunFor(10000);
  EXPECT_EQ(Typed(notepad), "h");
  desktop.RunFor(20 * 60000);
  EXPECT_EQ(Typed(notepad), "h");
  desktop.RunFor(5 * 60000);
  EXPECT_EQ(Typed(notepad), "hh");
}

// A timed macro whose table was empty for a while: the times that went by
// meanwhile are not played late once it is switched on again, and an idle
// macro that played is not played again by a rebuild while the user stays away.
TEST_F(ActivationTest, ARebuildPlaysNoTimeThatWentByAndNoIdleMacroTwice) {
  using foundation::TRunCommand;
  // Monday 14 December 2026, 8:50.
  desktop.Clock().SetDateTime(base::EncodeDateTime(2026, 12, 14, 8, 50));
  TMacroRec daily = Macro("Daily", foundation::acTimedMacro, "d");
  daily.SchedKind = foundation::skDaily;
  daily.SchedHour = 9;
  daily.SchedDays = {1, 1, 1, 1, 1, 1, 1};
  daily.Active = 0;
  TMacroRec idle = Macro("Idle", foundation::acTimedMacro, "i");
  idle.SchedKind = foundation::skAfterIdle;
  idle.SchedMinutes = 1;
  idle.Active = 0;
  WriteMacros({daily, idle});
  Setting("Scheduler", "Timer Seconds", "10");
  Start();
  const auto reload = [&](bool dailyOn, bool idleOn) {
    daily.Active = dailyOn ? 1 : 0;
    idle.Active = idleOn ? 1 : 0;
    WriteMacros({daily, idle});
    run.Windows().PostMessage(main->Handle(), foundation::kCommandMessage,
                              static_cast<std::uint32_t>(TRunCommand::ReloadAll), 0);
  };
  // On at 8:50 for a minute, off over 9:00, on again at 9:30: not played before tomorrow.
  reload(true, false);
  desktop.RunFor(60000);
  reload(false, false);
  desktop.RunFor(39 * 60000);
  reload(true, false);
  desktop.RunFor(60000);
  EXPECT_EQ(Typed(notepad), "");
  desktop.RunFor(24 * 3600000LL);
  EXPECT_EQ(Typed(notepad), "d");

  // The idle macro plays once after a minute of nobody at the keys; a
  // rebuild meanwhile does not play it again.
  reload(false, true);
  desktop.RunFor(90000);
  EXPECT_EQ(Typed(notepad), "di");
  reload(false, true);
  desktop.RunFor(120000);
  EXPECT_EQ(Typed(notepad), "di");
}

// Start-up macros play as timed ones: the scheduler's sound first, and
// neither the in-use flag nor the marker key of a hot-key run.
TEST_F(ActivationTest, StartUpAndTimedMacrosPlayTheSchedulerSoundFirst) {
  TMacroRec startUp = Macro("Start", foundation::acTimedMacro, "s");
  startUp.SchedKind = foundation::skAtStartUp;
  TMacroRec hourly = Macro("Hourly", foundation::acTimedMacro, "h");
  hourly.SchedKind = foundation::skHourly;
  WriteMacros({startUp, hourly});
  desktop.Sounds().AddSound("/snd/ding.wav", 1500);
  Setting("Scheduler", "Use Wave File", "Yes");
  Setting("Scheduler", "Wave File", "/snd/ding.wav");
  Setting("Scheduler", "Wave File Wait", "Yes");
  Start();
  std::vector<std::string> calls;
  main->KlxTrace = [&](std::string_view name) { calls.emplace_back(name); };
  desktop.Effects().Clear();
  desktop.RunFor(3600 * 1000);
  main->KlxTrace = nullptr;
  EXPECT_EQ(Typed(notepad), "sh");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "KlxUpInUse"), 0);
  std::vector<std::string> order;
  std::int64_t soundAt = -1;
  for (const platform::sim::Effect& e : desktop.Effects().All()) {
    if (const auto* sound = std::get_if<platform::sim::SoundEffect>(&e.What)) {
      EXPECT_TRUE(sound->Wait && sound->Played);
      order.push_back("sound");
      soundAt = e.Tick;
    } else if (const auto* key = std::get_if<platform::sim::KeyEffect>(&e.What); key && !key->Up()) {
      EXPECT_NE(key->Vk, hook::kMarkerVk);
      order.push_back(std::string(1, static_cast<char>(key->Vk)) + (e.Tick - soundAt >= 1500 ? "" : " early"));
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"sound", "S", "sound", "H"}));
}

}  // namespace
}  // namespace monitor

namespace monitor {
namespace {

class CaptureTest : public MonitorFixture {
 public:
  // The hot key of the system macro "2", Start / Stop Capture.
  void PressCaptureKey() {
    const hook::THotKeyCombo c = hook::HotKeyCombo(263);
    const auto hold = [&](bool on, std::uint8_t key, bool down) {
      if (on) desktop.UserKey(key, down);
    };
    hold(c.Ctrl, platform::vk::CONTROL, true);
    hold(c.Alt, platform::vk::MENU, true);
    hold(c.Shift, platform::vk::SHIFT, true);
    desktop.UserKey(static_cast<std::uint8_t>(c.Key), true);
    desktop.UserKey(static_cast<std::uint8_t>(c.Key), false);
    hold(c.Shift, platform::vk::SHIFT, false);
    hold(c.Alt, platform::vk::MENU, false);
    hold(c.Ctrl, platform::vk::CONTROL, false);
    desktop.RunFor(200);
  }
  // The completion form files the capture as the Snipword "mail", nicknamed "Mail".
  void CompleteAsMail(int* shown = nullptr) {
    host.OnModal<TCapComplete>([shown](TCapComplete& form) {
      if (shown) ++*shown;
      form.SnipwordsButton.SetChecked(true);
      form.SnipName.SetText(" mail ");
      form.NickName.SetText("Mail");
      form.OkButton.Click();
    });
  }
  // Starts LoomRun, captures an "x" and gives the new macro's record.
  TMacroRec CaptureX() {
    Start();
    desktop.RunFor(100);
    PressCaptureKey();
    desktop.UserType("x");
    PressCaptureKey();
    TMacroRec rec;
    EXPECT_TRUE(main->Store().GetMacroRec(kFirst, rec));
    return rec;
  }
};

TEST_F(CaptureTest, CapturedKeysAndClicksBecomeTheNewMacroWithTheChosenSnipword) {
  WriteMacros({});
  Setting("Capture", "Prompt", "No");
  Setting("Capture", "Time", "No");
  Setting("Capture", "Relative To Screen", "1");
  Setting("Capture", "Clicks Only", "Yes");
  int shown = 0;
  CompleteAsMail(&shown);
  Start();
  desktop.RunFor(100);
  PressCaptureKey();
  ASSERT_TRUE(main->CaptureRunning) << (Boxes.empty() ? "" : Boxes.front());
  desktop.UserType("ab");
  desktop.UserClick(300, 200);
  PressCaptureKey();
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(main->CaptureRunning);
  foundation::TMacroRec rec;
  ASSERT_TRUE(main->Store().GetMacroRec(kFirst, rec));
  EXPECT_EQ(rec.Script, "ab<MMS:00300,00200><LCLK>");
  EXPECT_EQ(rec.Activation, foundation::acSnipword);
  EXPECT_EQ(rec.Snipword.View(), "mail");
  EXPECT_EQ(rec.Nickname.View(), "Mail");
  // A second end of the same capture does nothing.
  run.Windows().PostMessage(main->Handle(), kCaptureDone, kFirst, 0);
  desktop.RunFor(100);
  EXPECT_EQ(shown, 1);
  // The new Snipword plays what was captured.
  desktop.UserType(" mail");
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad).substr(Typed(notepad).size() - 2), "ab");
}

// The hot-key field takes the combination pressed while it has the focus;
// the library takes keys away again once the form is closed.
TEST_F(CaptureTest, CompletionTakesTheHotKeyPressedInItsField) {
  WriteMacros({});
  Setting("Capture", "Prompt", "No");
  const int code = CtrlAlt('Q');
  host.OnModal<TCapComplete>([&](TCapComplete& form) {
    EXPECT_TRUE(form.HotKey.Focused());
    EXPECT_EQ(main->Klx().Table().Get(hook::gd::HotKeyEntrySet), 1);
    PressCtrlAlt('Q');
    run.Windows().PumpUntil([&] { return form.HotKey.Code() >= 0; }, 1000);
    EXPECT_EQ(form.HotKey.Code(), code);
    EXPECT_EQ(form.HotKey.Text(), "Ctrl+Alt+Q");
    EXPECT_EQ(form.KeyList.ItemIndex(), code);
    form.OkButton.Click();
  });
  EXPECT_EQ(CaptureX().Activation, code);
  EXPECT_EQ(main->Klx().Table().Get(hook::gd::HotKeyEntrySet), 0);
  desktop.RunFor(100);
  PressCtrlAlt('Q');
  desktop.RunFor(1000);
  EXPECT_EQ(Typed(notepad), "xx");
}

TEST_F(CaptureTest, ClosingCompletionKeepsTheDefaults) {
  WriteMacros({});
  Setting("Capture", "Prompt", "No");
  host.OnModal<TCapComplete>([&](TCapComplete& form) { form.Close(); });
  const TMacroRec rec = CaptureX();
  EXPECT_EQ(rec.Nickname.View(), "Capture");
  EXPECT_EQ(rec.Snipword.View(), "capture");
  EXPECT_EQ(rec.Activation, foundation::acSnipword);
  EXPECT_EQ(rec.Scope, foundation::scGlobal);
}

// "&Program" binds the captured macro to the program in front at its end;
// where none could be named it would bind it to every program.
TEST_F(CaptureTest, CompletionBindsToAProgramOnlyWhenOneWasNamed) {
  WriteMacros({});
  Start();
  for (const std::string program : {"", "gedit"}) {
    SCOPED_TRACE(program);
    TMacroRec rec = Macro("Capture", foundation::acSnipword, "x");
    bool stayed = false, focused = false;
    host.ClearMessages();
    host.OnModal<TCapComplete>([&](TCapComplete& form) {
      form.ProgramButton.SetChecked(true);
      form.NoneButton.SetChecked(true);
      form.OkButton.Click();
      stayed = form.Dialog()->isVisible();
      focused = form.ProgramButton.Focused();
      if (stayed) form.Close();
    });
    TCapComplete form(forms::Owner(main->Forms()), rec, program);
    form.ShowModal();
    if (program.empty()) {
      EXPECT_TRUE(stayed && focused);
      ASSERT_EQ(host.Messages().size(), 1u);
      EXPECT_EQ(host.Messages()[0].Text, "No program name has been entered.  Please correct.");
      EXPECT_EQ(rec.Scope, foundation::scGlobal);
      EXPECT_EQ(rec.Activation, foundation::acSnipword) << "a refusal leaves the record as it was";
    } else {
      EXPECT_FALSE(stayed);
      EXPECT_TRUE(host.Messages().empty());
      EXPECT_EQ(rec.Scope, foundation::scProgram);
      EXPECT_EQ(rec.Title.Str(), "gedit");
    }
  }
}

// A capture whose LoomRun was killed leaves the record it started, which
// nobody ends: the next start removes every such record and keeps what is
// around them, a capture that was completed with nothing recorded among
// them. While another user of a shared file holds its lock (recording a
// capture of their own) they wait for a start that can have the lock.
TEST_F(CaptureTest, ACaptureLoomRunDidNotEndLeavesNoRecordAfterTheNextStart) {
  WriteMacros({Macro("One", CtrlAlt('J'), "1")});
  Setting("Capture", "Prompt", "No");
  host.OnModal<TCapComplete>([&](TCapComplete& form) { form.Close(); });
  Start();
  desktop.RunFor(100);
  PressCaptureKey();
  PressCaptureKey();
  PressCaptureKey();
  ASSERT_TRUE(main->CaptureRunning) << (Boxes.empty() ? "" : Boxes.front());
  // As LoomRun killed now leaves the file, with another such capture after
  // it and a macro added after that.
  const std::string started = folder.Read("MACROS.KLX").substr(7 * foundation::kMacroRecSize);
  ASSERT_EQ(started.size(), foundation::kMacroRecSize);
  main.reset();
  const std::string left = folder.Read("MACROS.KLX") + started + testsupport::MacroFileBytes({Macro("Two", 0, "2")});
  testsupport::WriteMacroFile(folder.File("MACROS.KLX"), left);
  const auto nicknames = [&] {
    const std::string bytes = folder.Read("MACROS.KLX");
    std::vector<std::string> names;
    for (std::size_t at = 5 * foundation::kMacroRecSize; at + foundation::kMacroRecSize <= bytes.size();
         at += foundation::kMacroRecSize)
      names.push_back(TMacroRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at).Nickname.Str());
    return names;
  };
  ASSERT_EQ(nicknames(), (std::vector<std::string>{"One", "Capture", "Capture", "Capture", "Two"}));

  Setting("Network", "Network Mode", "Yes");
  const auto syncFile = [&](std::int16_t state) {
    const foundation::TSyncRec rec{3, state, desktop.Now()};
    const auto bytes = rec.Encode();
    folder.Write(std::filesystem::path(foundation::SyncFileNameOf(folder.File("MACROS.KLX"))).filename().string(),
                 std::string(bytes.begin(), bytes.end()));
  };
  syncFile(foundation::ssInUse);
  Start();
  desktop.RunFor(100);
  EXPECT_TRUE(folder.Read("MACROS.KLX") == left) << "the shared file changed while another user held its lock";
  main.reset();

  syncFile(foundation::ssFree);
  Start();
  desktop.RunFor(100);
  EXPECT_EQ(nicknames(), (std::vector<std::string>{"One", "Capture", "Two"}));
  TMacroRec kept;
  ASSERT_TRUE(main->Store().GetMacroRec(kFirst + 1, kept));
  EXPECT_NE(kept.LastModified, 0.0);
  EXPECT_EQ(main->Klx().Table().Get(hook::gd::MacroCount), 8);
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

// The editor removes an earlier macro while a capture runs: the capture's
// record stands one lower then, and the capture still ends in it, whether
// LoomRun has read the file again by then or not.
class CaptureAcrossRemovalTest : public CaptureTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CaptureAcrossRemovalTest, TheCaptureEndsInItsOwnRecord) {
  const bool reloaded = GetParam();
  const TMacroRec one = Macro("One", CtrlAlt('J'), "1"), two = Macro("Two", CtrlAlt('K'), "2");
  WriteMacros({one, two});
  Setting("Capture", "Prompt", "No");
  Setting("Capture", "Time", "No");
  CompleteAsMail();
  Start();
  desktop.RunFor(100);
  PressCaptureKey();
  ASSERT_TRUE(main->CaptureRunning) << (Boxes.empty() ? "" : Boxes.front());
  desktop.UserType("x");
  std::string bytes = folder.Read("MACROS.KLX");
  bytes.erase(5 * foundation::kMacroRecSize, foundation::kMacroRecSize);
  folder.Write("MACROS.KLX", bytes);
  if (reloaded) {
    run.Windows().PostMessage(main->Handle(), foundation::kCommandMessage,
                              static_cast<std::uint32_t>(foundation::TRunCommand::MacroRemoved), 0);
    desktop.RunFor(100);
  }
  PressCaptureKey();
  EXPECT_FALSE(main->CaptureRunning);

  bytes = folder.Read("MACROS.KLX");
  ASSERT_EQ(bytes.size(), 7 * foundation::kMacroRecSize);
  const auto record = [&](int n) {
    return TMacroRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + foundation::MacroRecOffset(n));
  };
  EXPECT_TRUE(record(6).Encode() == two.Encode()) << record(6).Nickname.Str();
  EXPECT_EQ(record(7).Nickname.View(), "Mail");
  EXPECT_EQ(record(7).Script, "x");
  EXPECT_TRUE(Boxes.empty()) << Boxes.front();
}

INSTANTIATE_TEST_SUITE_P(ReadAgainOrNot, CaptureAcrossRemovalTest, ::testing::Bool());

}  // namespace
}  // namespace monitor

namespace monitor {
namespace {

class RemapTest : public MonitorFixture {};

// A remap saved by the editor takes effect at the reload it asks for, and
// goes again when the keys are back in place, without a restart.
TEST_F(RemapTest, EveryReloadInstallsOrRemovesTheRemapHook) {
  WriteMacros({});
  Start();
  desktop.RunFor(100);
  EXPECT_FALSE(main->RemapActive);
  const std::string rest = std::string("CDEFGHIJKLMNOPQRSTUVWXYZ") + "abcdefghijklmnopqrstuvwxyz0123456789" +
                           std::string(" !\"#$%&'()*+,-./:;<=>?@[\\]^_`}~");
  folder.Write("MACROS.KLS", "BA" + rest);
  main->WMEditorCommand(static_cast<std::uint32_t>(foundation::TRunCommand::ReloadRemap), 0);
  EXPECT_TRUE(main->RemapActive);
  EXPECT_TRUE(main->Klx().Hooked(hook::THookKind::Swap));
  folder.Write("MACROS.KLS", "AB" + rest);
  main->WMEditorCommand(static_cast<std::uint32_t>(foundation::TRunCommand::ReloadRemap), 0);
  EXPECT_FALSE(main->RemapActive);
  EXPECT_FALSE(main->Klx().Hooked(hook::THookKind::Swap));
}

// A remap file cut short is said once, by name, and left as it is; no key
// is remapped from it, however often it is met again.
TEST_F(RemapTest, ADamagedRemapFileIsSaidOnceAndLeftAsItIs) {
  WriteMacros({});
  const std::string damaged = "BACDEF";
  folder.Write("MACROS.KLS", damaged);
  Start();
  desktop.RunFor(1000);
  const std::string said = "Error: The key remap file " + folder.File("MACROS.KLS") +
                           " is damaged or could not be read, so no keys are remapped from it.  The file has been "
                           "left as it is.";
  EXPECT_EQ(Boxes, std::vector<std::string>{said});
  EXPECT_FALSE(main->RemapActive);
  const auto reload = [&] { main->WMEditorCommand(static_cast<std::uint32_t>(foundation::TRunCommand::ReloadRemap), 0); };
  reload();
  reload();
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(folder.Read("MACROS.KLS"), damaged);

  // Mended, then damaged again: said again.
  const hook::TSwapTable& identity = hook::IdentitySwapTable();
  folder.Write("MACROS.KLS", std::string(identity.begin(), identity.end()));
  reload();
  folder.Write("MACROS.KLS", damaged);
  reload();
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ("Error: " + host.Messages()[0].Text, said);
  EXPECT_FALSE(main->RemapActive);
}

}  // namespace
}  // namespace monitor
