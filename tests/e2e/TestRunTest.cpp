// The script editor's "Test Run Macro" on a real desktop beside the real
// LoomRun. The run plays into the window the user was in before the editor,
// once, however the button is pressed; the editor steps aside meanwhile, so
// that nothing the run types or clicks reaches it (no second run, nothing
// saved), and comes back in front once the run is over.
#include "E2EFixture.h"

namespace {

const char* const kScripting = "^Macro Scripting Editor";

class TestRunE2E : public LoomRunE2E {
 protected:
  // The editor started on a macro with Ctrl+Alt+K and `script`, the fixture's
  // typing window in front of the desktop and in focus, and then the script
  // editor on that macro in front of it; kNoWindow when it did not come.
  platform::Hwnd ScriptingOver(const std::string& script, const std::vector<foundation::TMacroRec>& more = {}) {
    std::vector<foundation::TMacroRec> macros = {Macro("Hello", "Ctrl+Alt+H", kHelloScript),
                                                 Macro("Runner", "Ctrl+Alt+K", script)};
    macros.insert(macros.end(), more.begin(), more.end());
    WriteMacros(macros);
    const platform::Hwnd editor = StartWithEditor();
    if (editor == platform::kNoWindow) return editor;
    // Under every place of the editor, so that a click there reaches it too.
    recorder_->setGeometry(QGuiApplication::primaryScreen()->geometry());
    if (!Focused()) return platform::kNoWindow;
    for (int attempt = 0; attempt < 3; ++attempt) {
      const platform::Hwnd w = OpenFromEditor(editor, "ctrl+alt+k", "alt+s", kScripting);
      if (w != platform::kNoWindow && testing_x11::WaitFor([&] { return Centred(w); }, kWaitMs)) return w;
    }
    return platform::kNoWindow;
  }
  // The middle of the script editor's "Test &Run Macro" on the screen.
  static QPoint TestRunButton(platform::Hwnd scripting) {
    QPoint at;
    int height = 0;
    for (const QString& line :
         QString::fromStdString(Output("xwininfo", {"-id", QString::number(scripting)})).split('\n')) {
      const QString l = line.trimmed();
      const int value = l.section(':', 1).trimmed().toInt();
      if (l.startsWith("Absolute upper-left X:")) at.setX(value);
      if (l.startsWith("Absolute upper-left Y:")) at.setY(value);
      if (l.startsWith("Height:")) height = value;
    }
    // The button panel (46 high) ends the window; the button sits 10 down and 8 in, 110 by 25.
    return at + QPoint(At(8 + 55), height - At(46) + At(10 + 12));
  }
  // The script editor is back in front with the keyboard once the run is over.
  bool Back(platform::Hwnd scripting) {
    return testing_x11::WaitFor(
        [&] { return desktop_->Windows().GetForegroundWindow() == scripting && HasKeyboard(scripting); }, kWaitMs);
  }
  // The typing window's text once it holds `text` and the run is over (and
  // a moment more, so that a further run shows).
  std::string TypedOnce(const std::string& text, platform::Hwnd scripting, int ms = kWaitMs) {
    testing_x11::WaitFor([&] { return recorder_->Text.size() >= text.size(); }, ms);
    EXPECT_TRUE(Back(scripting)) << "the script editor did not come back";
    testing_x11::WaitFor([] { return false; }, 1000);
    return recorder_->Text;
  }
  // The LoomRun the test started.
  pid_t LoomRunPid() const {
    for (pid_t pid : children_)
      if (ProgramOf(pid).ends_with("/LoomRun")) return pid;
    return -1;
  }
  // In the script editor: every line highlighted (a click in the script
  // list below its lines, then Ctrl+A) and duplicated ("&Dup"): a change
  // the window has not saved.
  void DuplicateEveryLine(platform::Hwnd scripting) {
    int height = 0;
    for (const QString& line :
         QString::fromStdString(Output("xwininfo", {"-id", QString::number(scripting)})).split('\n'))
      if (line.trimmed().startsWith("Height:")) height = line.section(':', 1).trimmed().toInt();
    // The list ends 56 above the page, which ends at the button panel (46 high).
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(scripting),
                                            QString::number(At(250 + 100)), QString::number(height - At(46 + 56 + 20)),
                                            "click", "1"}),
              0);
    Press("ctrl+a");
    Press("alt+d");
  }
  // No box of either program said anything.
  static bool NoBoxes() {
    for (const char* caption : {"^Error$", "^Save Data$", "^Warning$"})
      if (WindowNamed(caption, 0) != platform::kNoWindow) return false;
    return true;
  }
};

TEST_F(TestRunE2E, ARunTypesOnceIntoTheWindowBeforeTheEditorWhetherClickedOrPressed) {
  const std::string line = "Hello from Keyloom\r";
  const platform::Hwnd scripting = ScriptingOver("Hello from Keyloom<ENTER>");
  ASSERT_NE(scripting, platform::kNoWindow) << "no script editor";
  const auto before = RecordOf(2).Encode();

  // The pointer, then the keys on the button that has the focus since.
  Click(TestRunButton(scripting));
  EXPECT_EQ(TypedOnce(line, scripting), line);
  Shot("test-run-back");
  Key("space");
  EXPECT_EQ(TypedOnce(line + line, scripting), line + line);
  Key("Return");
  EXPECT_EQ(TypedOnce(line + line + line, scripting), line + line + line);
  EXPECT_TRUE(NoBoxes());
  EXPECT_EQ(RecordOf(2).Encode(), before) << "nothing saved";

  // Nothing changed in the editor: it closes without asking.
  Key("Escape");
  EXPECT_TRUE(testing_x11::WaitFor([] { return WindowNamed(kScripting, 0) == platform::kNoWindow; }, kWaitMs));
  EXPECT_TRUE(NoBoxes());
  EXPECT_EQ(RecordOf(2).Encode(), before);
  EXPECT_FALSE(std::filesystem::exists(home_.File("KLTEMP.QLX")));
}

TEST_F(TestRunE2E, ARunsClicksWhereTheEditorsButtonsWereNeitherRunItAgainNorSave) {
  // Where the pointer is (on "Test &Run Macro", just clicked), then on
  // "Sa&ve", which lies 410 further right in the window's first size.
  char script[64];
  std::snprintf(script, sizeof script, "<LCLK><MMP:%05d,00000><LCLK>clicked<ENTER>", At(410));
  const platform::Hwnd scripting = ScriptingOver(script);
  ASSERT_NE(scripting, platform::kNoWindow) << "no script editor";
  const auto before = RecordOf(2).Encode();

  Click(TestRunButton(scripting));
  // The editor steps aside for the run: minimised, the window behind it has the keys.
  EXPECT_TRUE(testing_x11::WaitFor(
      [&] { return desktop_->Windows().IsIconic(scripting) && recorder_->isActiveWindow(); }, kWaitMs));
  recorder_->repaint();
  Shot("test-run-aside");
  EXPECT_EQ(TypedOnce("clicked\r", scripting), "clicked\r");
  EXPECT_TRUE(NoBoxes());
  EXPECT_NE(WindowNamed(kScripting, 0), platform::kNoWindow) << "the script editor closed";
  EXPECT_EQ(RecordOf(2).Encode(), before) << "saved";
}

// The second click of a double click on "Test &Run Macro" is no choice of
// window: it lands on the script editor, which takes no clicks while the run
// is under way, never on what lies under the button once the editor has
// stepped aside (here a terminal the user is not in). The run plays, once,
// into the window the user worked in before the editor.
TEST_F(TestRunE2E, ADoubleClickPlaysOnceIntoTheWindowBeforeNeverIntoWhatLiesUnderTheButton) {
  const std::string line = "Hello from Keyloom\r";
  const platform::Hwnd scripting = ScriptingOver("Hello from Keyloom<ENTER>");
  ASSERT_NE(scripting, platform::kNoWindow) << "no script editor";
  const QPoint button = TestRunButton(scripting);
  const std::string under = home_.File("under.txt");
  const platform::Hwnd terminal = CatTerminal(under);
  ASSERT_NE(terminal, platform::kNoWindow) << "no terminal";
  ASSERT_EQ(QProcess::execute("xdotool", {"windowmove", "--sync", QString::number(terminal),
                                          QString::number(button.x() - 60), QString::number(button.y() - 60)}),
            0);
  // The window the user works in lies above the editor's button, clear of it.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  recorder_->setGeometry(0, 0, screen.width(), std::max(100, button.y() - 200));
  ASSERT_TRUE(Focused());
  Activate(scripting);
  ASSERT_EQ(desktop_->Windows().WindowFromPoint({button.x(), button.y()}), scripting);
  const auto before = RecordOf(2).Encode();

  ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(button.x()), QString::number(button.y()),
                                          "click", "--repeat", "2", "--delay", "120", "1"}),
            0);
  EXPECT_EQ(TypedOnce(line, scripting), line);
  Shot("test-run-double-click");
  EXPECT_EQ(ReadText(under), "") << "typed into the terminal under the button";
  EXPECT_TRUE(NoBoxes());
  EXPECT_EQ(RecordOf(2).Encode(), before);
}

// A run asked for while another macro plays (here a hot key's, which waits
// before it types) does not play: the script editor stays aside until the
// other macro has typed its last key into the window in front, then comes
// back and says why nothing ran. Nothing the other macro types reaches the
// editor, so its Enter starts no run either.
TEST_F(TestRunE2E, ARunWhileAnotherMacroPlaysWaitsForItAndSaysWhyItDidNotPlay) {
  const std::string line = "Hello from Keyloom\r";
  const platform::Hwnd scripting =
      ScriptingOver("Hello from Keyloom<ENTER>", {Macro("Late", "Ctrl+Alt+L", "<DELAY:05.00>late<ENTER>")});
  ASSERT_NE(scripting, platform::kNoWindow) << "no script editor";
  ASSERT_TRUE(WaitHeld(XK_l, true)) << "LoomRun never took Ctrl+Alt+L";
  Activate(scripting);
  const auto before = RecordOf(2).Encode();

  Key("ctrl+alt+l");
  Click(TestRunButton(scripting));
  const platform::Hwnd notice = WindowNamed("^Notice$", kStartWaitMs);
  ASSERT_NE(notice, platform::kNoWindow) << "nothing said why the run did not play";
  testing_x11::WaitFor([&] { return recorder_->Text.size() >= 5; }, kWaitMs);
  EXPECT_EQ(recorder_->Text, "late\r") << "the other macro's keys went elsewhere";
  Shot("test-run-another-plays");
  Activate(notice);
  Key("Return");
  EXPECT_TRUE(Back(scripting));
  testing_x11::WaitFor([] { return false; }, 1000);
  EXPECT_EQ(recorder_->Text, "late\r") << "a run nobody asked for";

  // The next run plays.
  Key("space");
  EXPECT_EQ(TypedOnce("late\r" + line, scripting), "late\r" + line);
  EXPECT_TRUE(NoBoxes());
  EXPECT_EQ(RecordOf(2).Encode(), before);
}

// With LoomRun gone (killed), a run starts it. Its start leaves the editor
// where it stepped aside: the run plays into the window before the editor.
TEST_F(TestRunE2E, WithLoomRunGoneARunStartsItAndPlaysIntoTheWindowBefore) {
  const std::string line = "Hello from Keyloom\r";
  const platform::Hwnd scripting = ScriptingOver("Hello from Keyloom<ENTER>");
  ASSERT_NE(scripting, platform::kNoWindow) << "no script editor";
  const pid_t loomRun = LoomRunPid();
  ASSERT_GT(loomRun, 0);
  ::kill(loomRun, SIGKILL);
  ASSERT_TRUE(WaitExit(loomRun));
  Activate(scripting);

  Click(TestRunButton(scripting));
  EXPECT_EQ(TypedOnce(line, scripting, kStartWaitMs), line);
  EXPECT_NE(MainWindow(), platform::kNoWindow) << "LoomRun runs again";
  EXPECT_TRUE(NoBoxes());
}

// A start of LoomRun that plays a macro (a single-macro file, a macro by its
// nickname) plays it into the window in front: "Start Editor" neither
// starts the editor nor brings it to the front meanwhile.
TEST_F(TestRunE2E, AStartThatPlaysAMacroLeavesTheWindowInFrontToIt) {
  std::ofstream(home_.File("greeting.qlx"), std::ios::binary) << "from the file<ENTER>";
  struct Row {
    const char* Name;
    std::vector<std::string> Args;
    std::string Typed;
  };
  const std::vector<Row> rows = {
      {"/QLX", {"/QLX", home_.File("greeting.qlx")}, "from the file\r"},
      {"/A", {"/A", "Hello"}, kHelloText},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    StartEditor(true);
    ASSERT_TRUE(Focused());
    const pid_t pid = Start(row.Args);
    testing_x11::WaitFor([&] { return recorder_->Text.size() >= row.Typed.size(); }, kStartWaitMs);
    EXPECT_EQ(TextAfterwards(row.Typed), row.Typed);
    EXPECT_EQ(WindowNamed("^Keyloom Editor \\(", 0), platform::kNoWindow);
    EXPECT_TRUE(Post(kCommandMessage, kTerminate));
    EXPECT_TRUE(WaitExit(pid));
  }
}

// LoomRun ending (its Terminate, or a termination signal) ends the editor,
// but not over the script editor's changes: they are asked about as any
// close of the window asks, and saved when the user says so.
TEST_F(TestRunE2E, LoomRunsEndAsksAboutTheScriptEditorsChanges) {
  struct Row {
    const char* Name;
    bool Change;
    bool Signal;         // else LoomRun's Terminate hot key
    const char* Answer;  // to "Save Data"; none: no box
    std::string Saved;   // the macro's script afterwards
  };
  const std::vector<Row> rows = {
      {"changed, signal, Yes", true, true, "Return", "abcabc"},
      {"changed, Terminate, No", true, false, "Escape", "abc"},
      {"unchanged", false, true, nullptr, "abc"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const platform::Hwnd scripting = ScriptingOver("abc");
    ASSERT_NE(scripting, platform::kNoWindow) << "no script editor";
    const pid_t editor = editors_.back();
    if (row.Change) DuplicateEveryLine(scripting);
    Shot("test-run-changed");
    const pid_t loomRun = LoomRunPid();
    if (row.Signal)
      ::kill(loomRun, SIGTERM);
    else
      Key("ctrl+alt+shift+v");
    ASSERT_TRUE(WaitExit(loomRun)) << "LoomRun did not end";
    if (row.Answer) {
      const platform::Hwnd box = WindowNamed("^Save Data$");
      ASSERT_NE(box, platform::kNoWindow) << "the editor ended without asking";
      EXPECT_FALSE(Ended(editor));
      Activate(box);
      Key(row.Answer);
    }
    EXPECT_TRUE(testing_x11::WaitFor([&] { return Ended(editor); }, kWaitMs)) << "the editor runs on";
    EXPECT_EQ(ScriptOf(2), row.Saved);
  }
}

}  // namespace
