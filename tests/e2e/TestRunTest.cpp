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
  platform::Hwnd ScriptingOver(const std::string& script) {
    WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Runner", "Ctrl+Alt+K", script)});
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
  std::string TypedOnce(const std::string& text, platform::Hwnd scripting) {
    testing_x11::WaitFor([&] { return recorder_->Text.size() >= text.size(); }, kWaitMs);
    EXPECT_TRUE(Back(scripting)) << "the script editor did not come back";
    testing_x11::WaitFor([] { return false; }, 1000);
    return recorder_->Text;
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

}  // namespace
