// Capture on a real desktop: Add Macro's "&Capture Macro" records what is
// typed into a terminal through LoomRun's hook engine, the stop key ends it,
// and the new macro's hot key types the same again.
#include "E2EFixture.h"

#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/record.h>

namespace {

class CaptureE2E : public LoomRunE2E {
 public:
  CaptureE2E() { WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), StopCaptureMacro()}); }
  static void Settle(int ms = 300) {
    testing_x11::WaitFor([] { return false; }, ms);
  }
  // The top left corner of a window's inside, on the screen.
  static QPoint Origin(platform::Hwnd window) {
    QPoint at;
    for (const QString& line : QString::fromStdString(Output("xwininfo", {"-id", QString::number(window)})).split('\n')) {
      const QString l = line.trimmed();
      if (l.startsWith("Absolute upper-left X:")) at.setX(l.section(':', 1).trimmed().toInt());
      if (l.startsWith("Absolute upper-left Y:")) at.setY(l.section(':', 1).trimmed().toInt());
    }
    return at;
  }
  // A window of another program (xev) at `geometry` that logs the presses
  // and releases of the buttons on it to `log`, each with its place on the
  // screen, and comes to the front on a click, as any window does.
  platform::Hwnd ButtonLogger(const std::string& log, const std::string& geometry) {
    const std::string title = "Keyloom E2E Buttons " + std::to_string(::getpid());
    if (Spawn({"sh", "-c",
               "exec stdbuf -oL xev -name '" + title + "' -geometry " + geometry + " -event button > '" + log + "'"}) <= 0)
      return platform::kNoWindow;
    return WindowNamed("^" + title + "$");
  }
  struct TButton {
    bool Press;
    QPoint At;
    bool operator==(const TButton&) const = default;
  };
  static std::vector<TButton> Buttons(const std::string& log) {
    std::vector<TButton> buttons;
    std::istringstream in(ReadText(log));
    std::optional<bool> press;
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("ButtonPress event", 0) == 0) press = true;
      if (line.rfind("ButtonRelease event", 0) == 0) press = false;
      const std::size_t at = line.find("root:(");
      int x = 0, y = 0;
      if (press && at != std::string::npos && std::sscanf(line.c_str() + at, "root:(%d,%d)", &x, &y) == 2) {
        buttons.push_back({*press, {x, y}});
        press.reset();
      }
    }
    return buttons;
  }
  // Whether a connection of `pid` records the device events: a held key's
  // repeats and a warp come in no raw event, so a capture sees them only
  // once its record is on, a moment after the capture began. The record's
  // context is among the first resources of its connection.
  bool Recording(pid_t pid) {
    std::vector<XID> ofPid;
    XResClientIdSpec all{0, XRES_CLIENT_ID_PID_MASK};
    long n = 0;
    XResClientIdValue* ids = nullptr;
    if (XResQueryClientIds(display_, 1, &all, &n, &ids) == Success) {
      for (long i = 0; i < n; ++i)
        if (XResGetClientPid(&ids[i]) == pid) ofPid.push_back(ids[i].spec.client);
      XResClientIdsDestroy(n, ids);
    }
    for (const XID base : ofPid)
      for (XID id = base; id < base + 64; ++id) {
        platform::x11::ErrorTrap trap(display_);
        XRecordState* state = nullptr;
        const bool got = XRecordGetContext(display_, id, &state) != 0;
        XSync(display_, False);
        const bool enabled = got && !trap.Failed() && state && state->enabled;
        if (state) XRecordFreeState(state);
        if (enabled) return true;
      }
    return false;
  }
  static std::string Mms(QPoint at) {
    char token[32];
    std::snprintf(token, sizeof token, "<MMS:%05d,%05d>", at.x(), at.y());
    return token;
  }
};

// A capture LoomRun's stop key starts, recording at once (no box first),
// with these options; the clicks and keys recorded without pauses.
[[maybe_unused]] void CaptureOptions(const std::string& ini, const char* options) {
  std::ofstream(ini, std::ios::app) << "[Capture]\nPrompt=No\nTime=No\nWindow Size=No\n" << options;
}

void PrintTo(const CaptureE2E::TButton& b, std::ostream* os) {
  *os << (b.Press ? "press at " : "release at ") << b.At.x() << "," << b.At.y();
}

TEST_F(CaptureE2E, WhatIsTypedDuringACaptureBecomesTheNewMacrosScript) {
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const std::size_t before = Records();

  const platform::Hwnd add = OpenAddMacro(editor);
  ASSERT_NE(add, platform::kNoWindow) << "no Add Macro dialog holding the key entry";
  Key("ctrl+alt+y");
  Settle();
  // Out of the key field first: there Alt and a letter (or a click) would be the hot key.
  Key("Tab");
  Settle();
  Key("alt+c");
  const platform::Hwnd capture = WindowNamed("^Capture Macro$");
  ASSERT_NE(capture, platform::kNoWindow) << "no capture dialog";
  Activate(capture);
  Type("typed");
  Shot("capture-dialog");
  Key("Return");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";

  // Recording: what is typed into the terminal, then the stop key.
  Activate(term);
  const platform::Hwnd done = TypeAndStopCapture("loom");
  ASSERT_NE(done, platform::kNoWindow) << "no completion box";
  Shot("capture-complete");
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(Untimed(made.Script), "<SPEED:00001>loom<ENTER>");
  EXPECT_EQ(std::string(made.Nickname.View()), "typed");
  EXPECT_EQ(made.Activation, HotKeyCode("Ctrl+Alt+Y"));
  EXPECT_EQ(made.Active, 1);
  Activate(done);
  Key("Return");

  // The new hot key types it again into the terminal.
  ExpectHotKeyTypesAgain(term, file, "loom");
}

// "Recapt&ure Macro" with keystrokes only: the selected macro's script is
// replaced by what is typed, no record is added, and its key types it.
TEST_F(CaptureE2E, RecapturingWithKeysOnlyReplacesTheSelectedMacrosScript) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), StopCaptureMacro(), Macro("Again", "Ctrl+Alt+Y", "old")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const std::size_t before = Records();

  const platform::Hwnd capture = OpenFromEditor(editor, "Ctrl+Alt+Y", "alt+u", "^Capture Macro$");
  ASSERT_NE(capture, platform::kNoWindow) << "Recapture opened no capture dialog";
  Key("alt+m");  // "Capture &Mouse" off: keystrokes only
  Settle();
  Shot("recapture-dialog");
  Key("alt+s");
  // The recording has begun once the editor steps aside: it minimises itself
  // as it switches the capture on.
  ASSERT_TRUE(testing_x11::WaitFor([&] { return desktop_->Windows().IsIconic(editor); }, kWaitMs))
      << "the editor never stepped aside for the recording";
  Activate(term);
  const platform::Hwnd done = TypeAndStopCapture("word");
  ASSERT_NE(done, platform::kNoWindow) << "no completion box";
  EXPECT_EQ(Records(), before) << "a recapture adds no macro";
  EXPECT_EQ(Untimed(RecordOf(3).Script), "<SPEED:00001>word<ENTER>");
  Activate(done);
  Key("Return");

  ExpectHotKeyTypesAgain(term, file, "word");
}

// The system hot key's capture first shows "Start Capture" (Prompt on
// Capture, as at first) and records from the moment the box has closed: the
// click on its Ok with the mouse is not in the macro, the next click and keys
// are.
TEST_F(CaptureE2E, TheClickOnStartCapturesOkIsNotRecorded) {
  ASSERT_GT(StartReady(), 0);
  ASSERT_TRUE(WaitHeld(XK_k, true)) << "LoomRun never took the stop key";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const std::size_t before = Records();

  Key("ctrl+alt+k");
  const platform::Hwnd box = WindowNamed("^Start Capture$");
  ASSERT_NE(box, platform::kNoWindow) << "no Start Capture box";
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no capture record";
  // Its Ok, in the middle, with the pointer, once the box has come to rest.
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Centred(box); }, kWaitMs)) << "the box never came to rest";
  Shot("start-capture");
  Click(Origin(box) + QPoint(At(96 + 20), At(106 + 10)));
  ASSERT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^Start Capture$", 0) == platform::kNoWindow; }, kWaitMs))
      << "the click did not close the box";

  // A click into the terminal, recorded as a click at its screen point, then keys.
  Activate(term);
  const QPoint click = Origin(term) + QPoint(40, 40);
  Click(click);
  Type("after");
  Key("Return");
  Key("ctrl+alt+k");
  const platform::Hwnd complete = WindowNamed("^Capture Complete$");
  ASSERT_NE(complete, platform::kNoWindow) << "no Capture Complete";
  // Its key field has the focus: the new macro's hot key, then out of the field and Ok.
  Activate(complete);
  Key("ctrl+alt+y");
  Settle();
  Key("Tab");
  Settle();
  Key("Return");
  const int made = static_cast<int>(before + 1);
  ASSERT_TRUE(testing_x11::WaitFor([&] { return RecordOf(made).Activation == HotKeyCode("Ctrl+Alt+Y"); }, kWaitMs))
      << "Capture Complete kept no hot key";
  char point[32];
  std::snprintf(point, sizeof point, "<MMS:%05d,%05d>", click.x(), click.y());
  EXPECT_EQ(Untimed(RecordOf(made).Script), "<SPEED:00001>" + std::string(point) + "<LCLK>after<ENTER>");
}

}  // namespace

namespace {

// Clicks a macro plays into another program's window that is not in front:
// the click that brings it forward (the window manager holds the pointer
// meanwhile) is a press and a release at its own place, as is the next, and
// the keys after a click go to the window it brought forward.
TEST_F(CaptureE2E, EachClickPlayedIsAPressAndAReleaseAtItsOwnPlaceWhicheverWindowItBringsForward) {
  MainWindow();  // our view of the desktop, which the windows made before LoomRun need
  const std::string log = home_.File("buttons.log");
  const platform::Hwnd logger = ButtonLogger(log, "300x300+640+400");
  ASSERT_NE(logger, platform::kNoWindow) << "no logging window";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const QPoint a = Origin(logger) + QPoint(150, 120), b = Origin(logger) + QPoint(240, 250);
  const QPoint c = Origin(term) + QPoint(40, 40);
  ASSERT_FALSE(QRect(Origin(logger), QSize(300, 300)).contains(c)) << "the terminal lies over the logging window";
  const std::string clicks = Mms(a) + "<LCLK>" + Mms(b) + "<LCLK>" + Mms(c) + "<LCLK>";
  // Keys before the clicks, and after them into the window the last click brought forward.
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Clicks", "Ctrl+Alt+L", "k<ENTER>" + clicks + "w2<ENTER>" + clicks + "w3<ENTER>")});
  ASSERT_GT(StartReady(), 0);
  ASSERT_TRUE(WaitHeld(XK_l, true)) << "LoomRun never took Ctrl+Alt+L";
  Activate(term);
  Key("ctrl+alt+l");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return ReadText(file) == "k\nw2\nw3\n"; }, kWaitMs)) << ReadText(file);
  const std::vector<TButton> each = {{true, a}, {false, a}, {true, b}, {false, b}};
  std::vector<TButton> expected = each;
  expected.insert(expected.end(), each.begin(), each.end());
  testing_x11::WaitFor([&] { return Buttons(log).size() >= expected.size(); }, kWaitMs);
  EXPECT_EQ(Buttons(log), expected);
}

}  // namespace

namespace {

// The stop key at the end of a tray capture: "Capture Complete", given the
// hot key Ctrl+Alt+Y and closed; the number of the record it made.
class TrayCaptureE2E : public CaptureE2E {
 protected:
  // The stop key starts a capture: its record is appended, then LoomRun's
  // table says it records.
  void BeginCapture() {
    const std::size_t before = Records();
    Key("ctrl+alt+k");
    ASSERT_TRUE(testing_x11::WaitFor(
        [&] {
          const auto table = hook::TGlobTable::Open(desktop_->Kernel());
          return Records() == before + 1 && table && table->Get(hook::gd::CaptureOn) != 0;
        },
        kWaitMs))
        << "no capture began";
  }
  void FinishWithCtrlAltY(int made) {
    Key("ctrl+alt+k");
    const platform::Hwnd complete = WindowNamed("^Capture Complete$");
    ASSERT_NE(complete, platform::kNoWindow) << "no Capture Complete";
    Activate(complete);
    Key("ctrl+alt+y");
    Settle();
    Key("Tab");
    Settle();
    Key("Return");
    ASSERT_TRUE(testing_x11::WaitFor([&] { return RecordOf(made).Activation == HotKeyCode("Ctrl+Alt+Y"); }, kWaitMs))
        << "Capture Complete kept no hot key";
    // LoomRun asks for the key as its table marks it in use; only then may our look at it (a grab) come.
    ASSERT_TRUE(testing_x11::WaitFor(
        [&] {
          const auto table = hook::TGlobTable::Open(desktop_->Kernel());
          return table && table->Get(hook::gd::HotKeyInUse, HotKeyCode("Ctrl+Alt+Y")) != 0;
        },
        kWaitMs))
        << "LoomRun never marked Ctrl+Alt+Y in use";
  }
};

// Relative to the window in front: a click that brings another window
// forward counts from the window in front before it, as its play does;
// the one after it from the window it brought forward.
TEST_F(TrayCaptureE2E, AClickThatBringsAnotherWindowForwardIsMeasuredFromTheOneInFrontBeforeIt) {
  MainWindow();  // our view of the desktop, which the windows made before LoomRun need
  CaptureOptions(config_.File("KLOOM.INI"), "Relative To Screen=2\nClicks Only=Yes\n");
  const platform::Hwnd logger = ButtonLogger(home_.File("buttons.log"), "300x300+640+400");
  ASSERT_NE(logger, platform::kNoWindow) << "no logging window";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  ASSERT_GT(StartReady(), 0);
  ASSERT_TRUE(WaitHeld(XK_k, true)) << "LoomRun never took the stop key";
  const std::size_t before = Records();

  Activate(term);
  BeginCapture();
  const QPoint p = Origin(logger) + QPoint(150, 120), q = Origin(term) + QPoint(40, 40);
  // Each measured from the window in front before the click, as LoomRun has its rectangle.
  std::string expected;
  for (const auto& [at, window, from] : {std::tuple{p, logger, term}, std::tuple{q, term, logger}}) {
    const std::optional<platform::Rect> r = desktop_->Windows().GetWindowRect(from);
    ASSERT_TRUE(r);
    char token[32];
    std::snprintf(token, sizeof token, "<MMW:%05d,%05d>", at.x() - r->Left, at.y() - r->Top);
    expected += std::string(token) + "<LCLK>";
    Click(at);
    ASSERT_TRUE(testing_x11::WaitFor([&] { return desktop_->Windows().GetForegroundWindow() == window; }, kWaitMs))
        << "the click brought no window forward";
  }
  Type("w2");
  Key("Return");
  const int made = static_cast<int>(before + 1);
  FinishWithCtrlAltY(made);
  EXPECT_EQ(RecordOf(made).Script, expected + "w2<ENTER>");
}

// One capture at a time: while LoomRun's own capture records, the editor's
// Recapture is refused, and the capture goes on to its end.
TEST_F(TrayCaptureE2E, TheEditorsRecaptureIsRefusedWhileATrayCaptureRecords) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), StopCaptureMacro(), Macro("Again", "Ctrl+Alt+O", "old")});
  StartEditor(true);
  CaptureOptions(config_.File("KLOOM.INI"), "Mouse=No\n");
  const platform::Hwnd editor = StartedEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  ASSERT_TRUE(WaitHeld(XK_k, true)) << "LoomRun never took the stop key";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const std::size_t before = Records();
  BeginCapture();

  Activate(editor);
  Key("Escape");
  Type("Ctrl+Alt+O");
  Key("alt+u");
  const platform::Hwnd refusal = WindowNamed("^Error$");
  ASSERT_NE(refusal, platform::kNoWindow) << "Recapture was not refused";
  EXPECT_EQ(WindowNamed("^Capture Macro$", 0), platform::kNoWindow);
  Activate(refusal);
  Key("Return");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(refusal); }, kWaitMs));
  EXPECT_EQ(RecordOf(3).Script, "old");

  Activate(term);
  Type("x");
  Key("Return");
  FinishWithCtrlAltY(static_cast<int>(before + 1));
  EXPECT_NE(RecordOf(static_cast<int>(before + 1)).Script.find("x<ENTER>"), std::string::npos);
}

// "Capture Complete"'s hot-key field takes keys while it has the keyboard:
// in another window a macro's hot key plays the macro there.
TEST_F(TrayCaptureE2E, TheCaptureCompleteKeyFieldTakesNoKeyPressedInAnotherWindow) {
  MainWindow();  // our view of the desktop, which the windows made before LoomRun need
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), StopCaptureMacro(), Macro("Ho", "Ctrl+Alt+O", "ho<ENTER>")});
  CaptureOptions(config_.File("KLOOM.INI"), "Mouse=No\n");
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  ASSERT_GT(StartReady(), 0);
  ASSERT_TRUE(WaitHeld(XK_k, true)) << "LoomRun never took the stop key";
  ASSERT_TRUE(WaitHeld(XK_o, true)) << "LoomRun never took Ctrl+Alt+O";
  Activate(term);
  BeginCapture();
  Type("x");
  Key("Return");
  Key("ctrl+alt+k");
  const platform::Hwnd complete = WindowNamed("^Capture Complete$");
  ASSERT_NE(complete, platform::kNoWindow) << "no Capture Complete";
  Activate(complete);
  // The field has the entry: LoomRun gives up its keys.
  ASSERT_TRUE(WaitHeld(XK_o, false)) << "the key field never took the entry";

  Activate(term);
  ASSERT_TRUE(WaitHeld(XK_o, true)) << "LoomRun did not take its keys back with the field out of front";
  Key("ctrl+alt+o");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return ReadText(file) == "x\nho\n"; }, kWaitMs)) << ReadText(file);
  // Back in front, the field takes keys again.
  Activate(complete);
  EXPECT_TRUE(WaitHeld(XK_o, false)) << "the key field did not take the entry again";
}

// LoomRun killed while its capture records: the record the capture began
// with, which nothing will end now, is gone once LoomRun has started again;
// the macros before it stay.
TEST_F(TrayCaptureE2E, ACaptureCutShortByAKillLeavesNoRecordBehind) {
  MainWindow();  // our view of the desktop, which the windows made before LoomRun need
  CaptureOptions(config_.File("KLOOM.INI"), "Mouse=No\n");
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const pid_t killed = StartReady();
  ASSERT_GT(killed, 0);
  ASSERT_TRUE(WaitHeld(XK_k, true)) << "LoomRun never took the stop key";
  const std::size_t before = Records();
  Activate(term);
  BeginCapture();
  Type("x");
  ASSERT_EQ(::kill(killed, SIGKILL), 0);
  ASSERT_TRUE(WaitExit(killed));
  ASSERT_EQ(Named("Capture").size(), 1u);

  ASSERT_GT(StartReady(), 0);
  EXPECT_TRUE(testing_x11::WaitFor([&] { return Records() == before; }, kWaitMs)) << Records() << " records";
  EXPECT_TRUE(Named("Capture").empty());
  EXPECT_EQ(Named("Hello").size(), 1u);
}

// A key held during a capture is in the script as often as the window in
// front received it: the server repeats it while it is held, though the
// raw stream carries the press once. At a fast repeat (a quarter of a
// second, then forty a second) the server's timer falls behind its rate
// with every repeat it types, by however much the machine keeps it: only
// what the server typed counts.
TEST_F(TrayCaptureE2E, AHeldKeyIsRecordedAsOftenAsItTypedInTheWindow) {
  MainWindow();  // our view of the desktop, which the windows made before LoomRun need
  CaptureOptions(config_.File("KLOOM.INI"), "Mouse=No\n");
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const pid_t loomRun = StartReady();
  ASSERT_GT(loomRun, 0);
  ASSERT_TRUE(WaitHeld(XK_k, true)) << "LoomRun never took the stop key";
  unsigned delay = 0, interval = 0;
  ASSERT_TRUE(XkbGetAutoRepeatRate(display_, XkbUseCoreKbd, &delay, &interval));
  struct TRestore {
    Display* Dpy;
    unsigned Delay, Interval;
    ~TRestore() {
      XkbSetAutoRepeatRate(Dpy, XkbUseCoreKbd, Delay, Interval);
      XSync(Dpy, False);
    }
  } restore{display_, delay, interval};
  ASSERT_TRUE(XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, 250, 25));
  XSync(display_, False);
  const std::size_t before = Records();
  Activate(term);
  BeginCapture();
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Recording(loomRun); }, kWaitMs)) << "LoomRun records no device events";

  ASSERT_EQ(QProcess::execute("xdotool", {"keydown", "a"}), 0);
  testing_x11::WaitFor([] { return false; }, 2000);  // the hold itself
  ASSERT_EQ(QProcess::execute("xdotool", {"keyup", "a"}), 0);
  Key("Return");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return ReadText(file).find('\n') != std::string::npos; }, kWaitMs));
  const std::string typed = ReadText(file);
  const std::size_t repeated = typed.find_first_not_of('a');
  ASSERT_EQ(typed.substr(repeated), "\n") << typed;
  ASSERT_GE(repeated, 20u) << "the server did not repeat the held key";

  const int made = static_cast<int>(before + 1);
  FinishWithCtrlAltY(made);
  const std::string script = RecordOf(made).Script;
  const std::size_t recorded = script.find_first_not_of('a');
  EXPECT_EQ(script.substr(recorded), "<ENTER>") << script;
  EXPECT_EQ(recorded, repeated) << script << " for " << typed;
}

// The pointer moved by other programs, as a person's tools move it: warped
// (xdotool's mousemove), set at a place through XTest (a remote desktop's
// pointer, a tablet) and stepped through XTest. Each place it went is a
// move of the script, in order, and the moves a few hundredths apart, each
// too short a pause to be written, add up to the time they took.
TEST_F(TrayCaptureE2E, EachPlaceThePointerWentIsRecordedWhateverMovedIt) {
  MainWindow();  // our view of the desktop, which the windows made before LoomRun need
  std::ofstream(config_.File("KLOOM.INI"), std::ios::app)
      << "[Capture]\nPrompt=No\nTime=Yes\nWindow Size=No\nRelative To Screen=1\nClicks Only=No\n";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";
  const pid_t loomRun = StartReady();
  ASSERT_GT(loomRun, 0);
  ASSERT_TRUE(WaitHeld(XK_k, true)) << "LoomRun never took the stop key";
  const std::size_t before = Records();
  Activate(term);
  const Window root = DefaultRootWindow(display_);
  const auto pointer = [&] {
    Window r = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, root, &r, &child, &x, &y, &wx, &wy, &mask);
    return QPoint(x, y);
  };
  XWarpPointer(display_, None, root, 0, 0, 0, 0, 100, 100);
  XSync(display_, False);
  BeginCapture();
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Recording(loomRun); }, kWaitMs)) << "LoomRun records no device events";

  std::string places;
  QPoint last = pointer();
  const auto first = std::chrono::steady_clock::now();
  for (int i = 0; i < 60; ++i) {
    const QPoint to(200 + 7 * i, 300 + 40 * (i % 2));
    if (i % 3 == 0)
      XWarpPointer(display_, None, root, 0, 0, 0, 0, to.x(), to.y());
    else if (i % 3 == 1)
      XTestFakeMotionEvent(display_, -1, to.x(), to.y(), CurrentTime);
    else
      XTestFakeRelativeMotionEvent(display_, to.x() - last.x(), to.y() - last.y(), CurrentTime);
    XSync(display_, False);
    const QPoint at = pointer();
    if (at != last) places += Mms(at);
    last = at;
    if (i < 59) testing_x11::WaitFor([] { return false; }, 30);  // a steady stream of moves
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - first).count();
  const int made = static_cast<int>(before + 1);
  FinishWithCtrlAltY(made);

  const std::string script = RecordOf(made).Script;
  const std::size_t from = script.find("<MMS:");
  const std::size_t to = script.rfind("<MMS:");
  ASSERT_NE(from, std::string::npos) << script;
  // The moves in order, and the pauses written between the first and the last.
  std::string moves;
  double paused = 0;
  for (std::size_t at = script.find('<', from); at != std::string::npos; at = script.find('<', at + 1)) {
    const std::string token = script.substr(at, script.find('>', at) + 1 - at);
    if (token.starts_with("<MMS:")) moves += token;
    if (token.starts_with("<DELAY:") && at < to) paused += std::atof(token.c_str() + 7);
  }
  EXPECT_EQ(moves, places);
  EXPECT_NEAR(paused, took, 0.15) << script;
}

}  // namespace

namespace {

// The editor's capture begins once its "Start Capture" is clicked: the click
// on the button is not in the macro, however short, the next click and keys are.
TEST_F(CaptureE2E, TheClickOnTheEditorsStartCaptureIsNotRecorded) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), StopCaptureMacro(), Macro("Again", "Ctrl+Alt+Y", "old")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const std::string file = home_.File("typed.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow) << "no terminal";

  const platform::Hwnd capture = OpenFromEditor(editor, "Ctrl+Alt+Y", "alt+u", "^Capture Macro$");
  ASSERT_NE(capture, platform::kNoWindow) << "Recapture opened no capture dialog";
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Centred(capture); }, kWaitMs)) << "the dialog never came to rest";
  // "&Start Capture", clicked with the pointer, let go as soon as pressed.
  const QPoint start = Origin(capture) + QPoint(At(8 + 60), At(428 + 12));
  ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(start.x()), QString::number(start.y()),
                                          "mousedown", "1", "mouseup", "1"}),
            0);
  ASSERT_TRUE(testing_x11::WaitFor([&] { return desktop_->Windows().IsIconic(editor); }, kWaitMs))
      << "the editor never stepped aside for the recording";
  Activate(term);
  const QPoint click = Origin(term) + QPoint(40, 40);
  Click(click);
  const platform::Hwnd done = TypeAndStopCapture("word");
  ASSERT_NE(done, platform::kNoWindow) << "no completion box";
  EXPECT_EQ(Untimed(RecordOf(3).Script), "<SPEED:00001>" + Mms(click) + "<LCLK>word<ENTER>");
}

}  // namespace
