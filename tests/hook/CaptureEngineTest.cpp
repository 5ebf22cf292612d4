// Capture by example on the simulated desktop: the user types and clicks in
// Notepad while the hook library captures into the tray program's window;
// the characters it posts make the script, and the stop key ends it without
// being part of it.
#include "hook/CaptureEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hook/HookEngine.h"
#include "platform/sim/SimDesktop.h"

namespace hook {
namespace {

namespace vk = platform::vk;
using platform::Hwnd;

struct CaptureWorld {
  platform::sim::Desktop desktop;
  platform::sim::Program& run = desktop.AddProgram("LoomRun");
  std::uint32_t notepad = desktop.AddProcess("notepad.exe");
  Hwnd focus = [this] {
    platform::WindowSpec spec;
    spec.Title = "Untitled - Notepad";
    spec.Visible = true;
    spec.Bounds = {100, 50, 500, 350};
    return desktop.CreateWindow(notepad, spec);
  }();
  std::unique_ptr<THookLibrary> klx = THookLibrary::Open(run.Kernel());
  std::unique_ptr<TGlobData> image = std::make_unique<TGlobData>();
  std::string script;
  int ends = 0;
  std::uint32_t macroOfSteps = 0;
  std::unique_ptr<THookEngine> engine;

  CaptureWorld() {
    platform::WindowSpec spec;
    spec.TopLevel = false;
    const Hwnd player = run.Windows().CreateWindow(
        spec, [this](Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
          if (msg == kWmUser + 3) script += static_cast<char>(lp & 0xFF), macroOfSteps = static_cast<std::uint32_t>(wp);
          if (msg == kWmUser + 4) ++ends;
          return platform::LResult{0};
        });
    run.Windows().SetForegroundWindow(focus);
    image->Set(gd::PlayerWindow, player);
    klx->KlxUpWindow(*image);
    engine = std::make_unique<THookEngine>(*klx, run);
    klx->KlxHookKeyboard();
    klx->KlxHookMouse();
  }

  // Options as the tray program sets them, with Ctrl+F12 as the stop key.
  void Start(int relativeTo, bool clicksOnly, bool time, bool keys = true) {
    image->Set(gd::CaptureMacro, 7);
    image->Set(gd::CaptureKeys, keys ? 1 : 0);
    image->Set(gd::CaptureMouse, 1);
    image->Set(gd::CaptureClicksOnly, clicksOnly ? 1 : 0);
    image->Set(gd::CaptureRelativeTo, static_cast<std::uint8_t>(relativeTo));
    image->Set(gd::CaptureTime, time ? 1 : 0);
    image->Set(gd::CaptureWindowSize, relativeTo == 2 ? 1 : 0);
    image->Set(gd::CaptureDoubleAlt, 1);
    image->Set(gd::StopKeyCode, vk::F1 + 11);
    image->Set(gd::StopKeyCtrl, 1);
    klx->KlxUpCapture(*image);
    image->Set(gd::CaptureOn, 1);
    klx->KlxUpCaptureOn(*image);
  }
  void Tap(std::uint8_t key) {
    desktop.UserKey(key, true);
    desktop.UserKey(key, false);
  }
  void Stop() {
    desktop.UserKey(vk::CONTROL, true);
    Tap(vk::F1 + 11);
    desktop.UserKey(vk::CONTROL, false);
    desktop.RunFor(0);
  }
};

TEST(Capture, KeysAndClicksBecomeTheScriptUpToTheStopKey) {
  struct TCase {
    int RelativeTo;
    bool ClicksOnly, Time;
    std::string Script;
  };
  const TCase cases[] = {
      {1, true, false, "Hi<ENTER><MMS:00150,00120><LCLK><CTLD>s<CTLU><ALT><ALT>"},
      {2, true, false,
       "Hi<ENTER><WSIZE:0400,0300\"CURRENT\"><MMW:00050,00070><LCLK><CTLD>s<CTLU><ALT><ALT>"},
      {1, false, false, "Hi<ENTER><MMS:00150,00120><LDN><LUP><CTLD>s<CTLU><ALT><ALT>"},
      {1, true, true, "Hi<ENTER><DELAY:01.50><MMS:00150,00120><LCLK><CTLD>s<CTLU><ALT><ALT>"},
  };
  for (const TCase& c : cases) {
    CaptureWorld w;
    w.Start(c.RelativeTo, c.ClicksOnly, c.Time);
    w.desktop.UserType("Hi");
    w.Tap(vk::RETURN);
    w.desktop.RunFor(1500);
    w.desktop.UserClick(150, 120);
    w.desktop.UserKey(vk::CONTROL, true);
    w.Tap('S');
    w.desktop.UserKey(vk::CONTROL, false);
    w.Tap(vk::MENU);
    w.Stop();
    EXPECT_EQ(w.script, c.Script) << c.RelativeTo << c.ClicksOnly << c.Time;
    EXPECT_EQ(w.ends, 1);
    EXPECT_EQ(w.macroOfSteps, 7u);
    // After its end nothing more is captured, and the stop key is not again an end.
    w.desktop.UserType("x");
    w.Stop();
    EXPECT_EQ(w.ends, 1);
    EXPECT_EQ(w.script, c.Script);
  }
}

TEST(Capture, WithoutKeysOnlyTheStopKeyCounts) {
  CaptureWorld w;
  w.Start(3, true, false, false);
  w.desktop.UserType("abc");
  w.desktop.UserClick(110, 105);
  w.Stop();
  EXPECT_EQ(w.ends, 1);
  EXPECT_EQ(w.script.substr(0, 5), "<MMP:");
  EXPECT_EQ(w.script.find('a'), std::string::npos);
}

TEST(Capture, KeysAnotherProgramSynthesisesAreCapturedTheTrayProgramsOwnAreNot) {
  CaptureWorld w;
  w.Start(1, true, false);
  platform::sim::Program& other = w.desktop.AddProgram("xdotool");
  for (platform::sim::Program* from : {&other, &w.run}) {
    from->Input().KeybdEvent('A', 0, 0);
    from->Input().KeybdEvent('A', 0, platform::KEYEVENTF_KEYUP);
    w.desktop.RunFor(0);
  }
  w.Stop();
  EXPECT_EQ(w.script, "a");
  EXPECT_EQ(w.ends, 1);
}

// The capture starts on the first event after it was switched on, and that
// event (or one the desktop stamped a moment earlier) can carry a time just
// before the start's own: no pause, and the pauses after it count from the
// start, never weeks of delays from a time taken as wrapped around.
TEST(Capture, PausesCountFromTheStartAndAnEarlierStampIsNoPause) {
  struct TCase {
    const char* Name;
    std::vector<std::uint32_t> Times;  // of the keys a, b, c in turn
    std::string Script;
  };
  const TCase cases[] = {
      {"stamped before the start", {9'995, 11'500}, "a<DELAY:01.50>b"},
      {"stamped at the start", {10'000, 10'050}, "ab"},
      {"a later key stamped before an earlier one", {10'400, 10'390, 12'400}, "<DELAY:00.40>ab<DELAY:02.00>c"},
  };
  for (const TCase& c : cases) {
    TGlobData table;
    table.Set(gd::CaptureKeys, 1);
    table.Set(gd::CaptureTime, 1);
    TCaptureEngine capture;
    capture.Start(table.Data(), 0, 0, 10'000);
    std::string script;
    for (std::size_t i = 0; i < c.Times.size(); ++i) {
      TCaptureEvent e;
      e.Event.Kind = TEngineEvent::KeyDown;
      e.Event.Vk = static_cast<std::uint8_t>('A' + i);
      e.Event.Char = static_cast<std::uint8_t>('a' + i);
      e.TimeMs = c.Times[i];
      script += capture.Step(e).Text;
    }
    EXPECT_EQ(script, c.Script) << c.Name;
  }
}

// Pauses under a tenth of a second are not written, but their time is kept:
// it goes into the next delay, so a steady stream of moves or keys plays back
// as long as it took. Delays are written in hundredths, the rest carried on.
TEST(Capture, ShortPausesAddUpIntoTheNextDelay) {
  struct TCase {
    const char* Name;
    std::vector<std::uint32_t> Times;  // of the keys a, b, c … in turn
    std::string Script;
  };
  const TCase cases[] = {
      {"every 30 ms", {10'030, 10'060, 10'090, 10'120, 10'150, 10'180, 10'210, 10'240, 10'270},
       "abc<DELAY:00.12>defg<DELAY:00.12>hi"},
      {"hundredths carried", {10'155, 10'310, 10'465, 10'620}, "<DELAY:00.15>a<DELAY:00.16>b<DELAY:00.15>c<DELAY:00.16>d"},
      {"longer than a token holds", {10'000 + 150'000}, "<DELAY:99.99><DELAY:50.01>a"},
  };
  for (const TCase& c : cases) {
    TGlobData table;
    table.Set(gd::CaptureKeys, 1);
    table.Set(gd::CaptureTime, 1);
    TCaptureEngine capture;
    capture.Start(table.Data(), 0, 0, 10'000);
    std::string script;
    for (std::size_t i = 0; i < c.Times.size(); ++i) {
      TCaptureEvent e;
      e.Event.Kind = TEngineEvent::KeyDown;
      e.Event.Vk = static_cast<std::uint8_t>('A' + i);
      e.Event.Char = static_cast<std::uint8_t>('a' + i);
      e.TimeMs = c.Times[i];
      script += capture.Step(e).Text;
    }
    EXPECT_EQ(script, c.Script) << c.Name;
  }
}

// A minute of moves 30 ms apart, with a key now and then: the delays written
// make the minute, to within the last tenth still pending.
TEST(Capture, AMinuteOfMovesPlaysBackAsAMinute) {
  TGlobData table;
  table.Set(gd::CaptureKeys, 1);
  table.Set(gd::CaptureMouse, 1);
  table.Set(gd::CaptureRelativeTo, 1);
  table.Set(gd::CaptureTime, 1);
  TCaptureEngine capture;
  capture.Start(table.Data(), 0, 0, 0);
  std::string script;
  for (std::uint32_t t = 30, i = 0; t <= 60'000; t += 30, ++i) {
    TCaptureEvent e;
    e.TimeMs = t;
    if (i % 50 == 49) {
      e.Event.Kind = TEngineEvent::KeyDown;
      e.Event.Vk = 'K';
      e.Event.Char = 'k';
    } else {
      e.Event.Kind = TEngineEvent::Motion;
      e.Event.X = static_cast<std::int16_t>(i % 700);
      e.Event.Y = static_cast<std::int16_t>(100 + i % 3);
    }
    script += capture.Step(e).Text;
  }
  double seconds = 0;
  for (std::size_t at = 0; (at = script.find("<DELAY:", at)) != std::string::npos; at += 7)
    seconds += std::atof(script.c_str() + at + 7);
  EXPECT_GT(seconds, 59.9);
  EXPECT_LE(seconds, 60.0);
}

// A capture the tray program switches on itself begins at that moment: what
// was done before (the click that closed the box announcing it, heard only
// once the capture is on) is not recorded, though a modifier pressed then is
// held for what comes after. One heard of after the fact records all that
// comes, as above.
TEST(Capture, ACaptureStartedHereRecordsNothingStampedBeforeItsStart) {
  struct TStamped {
    TEngineEvent::TKind Kind;
    std::uint8_t Vk, Button;
    std::uint32_t TimeMs;
  };
  const std::vector<TStamped> events = {
      {TEngineEvent::ButtonDown, 0, 1, 9'900},  // the click on the box's Ok
      {TEngineEvent::ButtonUp, 0, 1, 9'990},
      {TEngineEvent::KeyDown, vk::CONTROL, 0, 9'995},
      {TEngineEvent::KeyDown, 'S', 0, 10'200},
      {TEngineEvent::KeyUp, vk::CONTROL, 0, 10'300},
      {TEngineEvent::ButtonDown, 0, 1, 10'400},
      {TEngineEvent::ButtonUp, 0, 1, 10'450},
  };
  for (const bool fromNow : {true, false}) {
    TGlobData table;
    table.Set(gd::CaptureKeys, 1);
    table.Set(gd::CaptureMouse, 1);
    table.Set(gd::CaptureClicksOnly, 1);
    table.Set(gd::CaptureRelativeTo, 1);
    TCaptureEngine capture;
    capture.Start(table.Data(), 0, 0, 10'000, fromNow);
    std::string script;
    for (const TStamped& s : events) {
      TCaptureEvent e;
      e.Event.Kind = s.Kind;
      e.Event.Vk = s.Vk;
      e.Event.Button = s.Button;
      e.Event.X = 40;
      e.Event.Y = 30;
      e.TimeMs = s.TimeMs;
      script += capture.Step(e).Text;
    }
    EXPECT_EQ(script, fromNow ? "<CTLD>s<CTLU><MMS:00040,00030><LCLK>"
                              : "<MMS:00040,00030><LCLK><CTLD>s<CTLU><MMS:00040,00030><LCLK>")
        << (fromNow ? "started here" : "heard of later");
  }
}

// Shift with Ctrl, Alt or Win is part of the chord, and so is Shift held for
// a click: it goes down before the key or click and up as the user lets go.
// Where the key written carries it itself (a typed capital, "<SHIFT><TAB>")
// there is no second one.
TEST(Capture, ShiftHeldInAChordOrForAClickIsRecorded) {
  struct TCase {
    const char* Name;
    std::vector<std::uint8_t> Held;  // pressed in turn, let go in reverse
    std::uint8_t Key;                // 0: a left click at 150,120
    std::string Script;
  };
  const TCase cases[] = {
      {"Ctrl+Shift+D", {vk::CONTROL, vk::SHIFT}, 'D', "<CTLD><SHFD>d<SHFU><CTLU>"},
      {"Ctrl+Shift+5", {vk::CONTROL, vk::SHIFT}, '5', "<CTLD><SHFD>5<SHFU><CTLU>"},
      {"Alt+Shift+X", {vk::MENU, vk::SHIFT}, 'X', "<ALTD><SHFD>x<SHFU><ALTU>"},
      {"Ctrl+Alt+Shift+Q", {vk::CONTROL, vk::MENU, vk::SHIFT}, 'Q', "<CTLD><ALTD><SHFD>q<SHFU><ALTU><CTLU>"},
      {"Shift+click", {vk::SHIFT}, 0, "<SHFD><MMS:00150,00120><LCLK><SHFU>"},
      {"Ctrl+Shift+Tab", {vk::CONTROL, vk::SHIFT}, vk::TAB, "<CTLD><SHIFT><TAB><CTLU>"},
      {"Shift+Tab", {vk::SHIFT}, vk::TAB, "<SHIFT><TAB>"},
      {"a capital", {vk::SHIFT}, 'A', "A"},
  };
  for (const TCase& c : cases) {
    CaptureWorld w;
    w.Start(1, true, false);
    for (const std::uint8_t m : c.Held) w.desktop.UserKey(m, true);
    if (c.Key != 0)
      w.Tap(c.Key);
    else
      w.desktop.UserClick(150, 120);
    for (auto m = c.Held.rbegin(); m != c.Held.rend(); ++m) w.desktop.UserKey(*m, false);
    w.Stop();
    EXPECT_EQ(w.script, c.Script) << c.Name;
  }
}

// What the mouse did is in the script: with clicks only, each press and its
// release (a drag when they are apart); otherwise every move as well; the
// wheel's notches either way, from where the pointer was.
TEST(Capture, TheMouseIsRecordedAsItMoved) {
  using platform::sim::MouseButton;
  struct TCase {
    const char* Name;
    bool ClicksOnly;
    std::string Script;
  };
  const TCase cases[] = {
      {"clicks only", true,
       "<MMS:00150,00120><LCLK><MMS:00200,00100><LDN><MMS:00300,00180><LUP><MMS:00310,00190><WFW:001>"
       "<WBW:002>"},
      {"every move", false,
       "<MMS:00150,00120><LDN><LUP><MMS:00200,00100><LDN><MMS:00250,00140><MMS:00300,00180><LUP>"
       "<MMS:00310,00190><WFW:001><WBW:002>"},
  };
  for (const TCase& c : cases) {
    CaptureWorld w;
    w.Start(1, c.ClicksOnly, false);
    platform::sim::InputDevice& mouse = w.desktop.Input();
    w.desktop.UserClick(150, 120);
    // A drag: pressed at one place, let go at another.
    w.desktop.UserMove(200, 100);
    mouse.UserButton(MouseButton::Left, true);
    w.desktop.UserMove(250, 140);
    w.desktop.UserMove(300, 180);
    mouse.UserButton(MouseButton::Left, false);
    w.desktop.UserMove(310, 190);
    mouse.UserWheel(120);
    mouse.UserWheel(-240);
    w.Stop();
    EXPECT_EQ(w.script, c.Script) << c.Name;
  }
}

// A held key is in the script as often as the keyboard typed it: each
// repeat the desktop tells is the key again, in order with what else was
// done meanwhile and with the modifiers held by then; a modifier's repeats
// write nothing.
TEST(Capture, AHeldKeyIsRecordedAsOftenAsTheKeyboardRepeatedIt) {
  struct TPress {
    std::uint32_t AtMs;  // after the first
    std::uint8_t Vk;
    bool Down;           // a press of a key held: its repeat
  };
  struct TCase {
    const char* Name;
    std::vector<TPress> Presses;
    std::string Script;
    bool Time = false;
  };
  const TCase cases[] = {
      {"three repeats", {{0, 'A', true}, {660, 'A', true}, {700, 'A', true}, {740, 'A', true}, {760, 'A', false}},
       "aaaa"},
      {"with pauses",
       {{0, 'A', true}, {660, 'A', true}, {700, 'A', true}, {740, 'A', true}, {780, 'A', true}, {800, 'A', false}},
       "a<DELAY:00.66>aaa<DELAY:00.12>a", true},
      {"a modifier held", {{0, vk::CONTROL, true}, {660, vk::CONTROL, true}, {1200, vk::CONTROL, false}}, ""},
      {"a modifier pressed meanwhile",
       {{0, 'A', true}, {660, 'A', true}, {700, vk::CONTROL, true}, {720, 'A', true}, {740, 'A', true},
        {760, 'A', false}, {800, vk::CONTROL, false}},
       "aa<CTLD>aa<CTLU>"},
  };
  for (const TCase& c : cases) {
    CaptureWorld w;
    w.Start(1, true, c.Time);
    std::uint32_t now = 0;
    for (const TPress& p : c.Presses) {
      w.desktop.RunFor(p.AtMs - now);
      now = p.AtMs;
      w.desktop.UserKey(p.Vk, p.Down);
    }
    w.Stop();
    EXPECT_EQ(w.script, c.Script) << c.Name;
  }
}

}  // namespace
}  // namespace hook
