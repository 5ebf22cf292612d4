// The script editor's command dialogs on a real desktop: LoomRun starts the
// editor, the lines are added through the real dialogs with xdotool as a
// user adds them, and LoomRun plays what was saved.
#include <QClipboard>
#include <QGuiApplication>

#include "E2EFixture.h"

namespace {

class CommandDialogsE2E : public LoomRunE2E {
 protected:
  // In the script editor in front: the command named `command` chosen in the
  // command list and added; the dialog it opens, in front, or kNoWindow.
  platform::Hwnd AddCommand(const char* command, const std::string& dialog) {
    Key("alt+m");
    Key("Home");
    Type(command);
    Key("alt+a");
    const platform::Hwnd found = WindowNamed(dialog, 5000);
    if (found != platform::kNoWindow) Activate(found);
    Pause();
    return found;
  }
  // A click into the edit at `at` of `window`'s client area, its text
  // replaced by `text`.
  static void TypeInto(platform::Hwnd window, QPoint at, const char* text) {
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(window), QString::number(At(at.x())),
                                            QString::number(At(at.y())), "click", "1"}),
              0);
    Key("ctrl+a");
    if (*text) Type(text);
  }
  // Pasted from this program's clipboard, as from another program's text:
  // the test server's keyboard has no keys for letters beyond its layout.
  static void Paste(const char* utf8) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8));
    Key("ctrl+v");
  }
  // A moment for the dialog to take what came before the next key.
  static void Pause() { testing_x11::WaitFor([] { return false; }, 300); }
  // Closed: the window is gone within a moment.
  static bool Gone(const std::string& pattern) {
    return testing_x11::WaitFor([&] { return WindowNamed(pattern, 0) == platform::kNoWindow; }, 5000);
  }
  static std::optional<QPoint> Pointer() {
    const QString where = QString::fromStdString(Output("xdotool", {"getmouselocation"}));
    int x = -1, y = -1;
    for (const QString& part : where.split(' ')) {
      if (part.startsWith("x:")) x = part.mid(2).toInt();
      if (part.startsWith("y:")) y = part.mid(2).toInt();
    }
    if (x < 0 || y < 0) return std::nullopt;
    return QPoint(x, y);
  }
};

TEST_F(CommandDialogsE2E, LinesAddedThroughTheDialogsPlayAndABrokenTitleIsRefused) {
  ASSERT_TRUE(Installed("xdotool") && Installed("xterm")) << "the test drives the desktop with xdotool and xterm";
  // LoomRun's readiness is its hold on Ctrl+Alt+H.
  WriteMacros({Macro("Built", "Ctrl+Alt+K", ""), Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const char* const scripting = "^Macro Scripting Editor";
  const platform::Hwnd script = OpenFromEditor(editor, "ctrl+alt+k", "alt+s", scripting);
  ASSERT_NE(script, platform::kNoWindow) << "no script editor";

  // A word and the Enter key's button, then File > Update (Alt+U is the
  // function keys' menu).
  ASSERT_NE(AddCommand("Text Type", "^Enter Keystrokes$"), platform::kNoWindow);
  Type("keyloom");
  Pause();
  Key("alt+n");
  Pause();
  Key("alt+f");
  Pause();
  Key("u");
  ASSERT_TRUE(Gone("^Enter Keystrokes$"));
  Activate(script);

  // A move relative to the window: 40 across and 30 down.
  const platform::Hwnd move = AddCommand("Mouse Move", "^Mouse Commands$");
  ASSERT_NE(move, platform::kNoWindow);
  Key("alt+n");
  TypeInto(move, {243, 162}, "40");
  TypeInto(move, {243, 230}, "30");
  Key("Return");
  ASSERT_TRUE(Gone("^Mouse Commands$"));
  Activate(script);

  ASSERT_NE(AddCommand("Mouse Left Button", "^Mouse Commands$"), platform::kNoWindow);
  Key("Return");
  ASSERT_TRUE(Gone("^Mouse Commands$"));
  Activate(script);

  ASSERT_NE(AddCommand("Delay", "^Set Delay$"), platform::kNoWindow);
  Key("ctrl+a");
  Type("0.5");
  Key("Return");
  ASSERT_TRUE(Gone("^Set Delay$"));
  Activate(script);

  // A title that would end its token: the box names it and no line comes.
  const platform::Hwnd controls = AddCommand("Window Minimize", "^Window Controls$");
  ASSERT_NE(controls, platform::kNoWindow);
  Key("alt+f");  // a specific window: its title
  TypeInto(controls, {310, 114}, "a>b");
  Key("Return");
  const platform::Hwnd error = WindowNamed("^Error$", 5000);
  Shot("command-dialogs-error");
  ASSERT_NE(error, platform::kNoWindow) << "no Error box";
  Activate(error);
  Key("Return");
  ASSERT_TRUE(Gone("^Error$"));
  Activate(controls);
  Key("Escape");
  ASSERT_TRUE(Gone("^Window Controls$"));
  Activate(script);

  Shot("command-dialogs-script");
  Key("alt+v");
  const std::string expected = "keyloom<ENTER><MMW:00040,00030><LCLK><DELAY:00.50>";
  testing_x11::WaitFor([&] { return ScriptOf(1) == expected; }, kWaitMs);
  ASSERT_EQ(ScriptOf(1), expected);
  EXPECT_TRUE(Gone(scripting));

  // The hot key types the word into the terminal and leaves the pointer 40
  // and 30 from the terminal's corner.
  const std::string file = home_.File("cat.txt");
  const platform::Hwnd term = CatTerminal(file);
  ASSERT_NE(term, platform::kNoWindow);
  const auto rect = desktop_->Windows().GetWindowRect(term);
  ASSERT_TRUE(rect);
  Key("ctrl+alt+k");
  testing_x11::WaitFor([&] { return ReadText(file) == "keyloom\n"; }, kWaitMs);
  EXPECT_EQ(ReadText(file), "keyloom\n");
  const QPoint target(rect->Left + 40, rect->Top + 30);
  testing_x11::WaitFor([&] { return Pointer() == target; }, kWaitMs);
  EXPECT_EQ(Pointer(), std::optional<QPoint>(target));
}

// Texts a macro file has no letters for, typed as a person types them: the
// keystroke text is asked about (No keeps the dialog, Yes saves "?"), a wait
// for a title is refused; a number of another form is refused; a delay and a
// launch that bypassed its check reopen as they were made, and Ok takes them.
TEST_F(CommandDialogsE2E, TextsTheFileCannotKeepAndLinesThatReopenAsMade) {
  ASSERT_TRUE(Installed("xdotool")) << "the test drives the desktop with xdotool";
  WriteMacros({Macro("Built", "Ctrl+Alt+K", ""), Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const char* const scripting = "^Macro Scripting Editor";
  const platform::Hwnd script = OpenFromEditor(editor, "ctrl+alt+k", "alt+s", scripting);
  ASSERT_NE(script, platform::kNoWindow) << "no script editor";
  // The box named `caption` comes up; `key` answers it.
  auto answer = [this](const std::string& caption, const char* key) {
    const platform::Hwnd box = WindowNamed(caption, 5000);
    if (box == platform::kNoWindow) return false;
    Activate(box);
    Key(key);
    return Gone(caption);
  };

  const platform::Hwnd text = AddCommand("Text Type", "^Enter Keystrokes$");
  ASSERT_NE(text, platform::kNoWindow);
  Paste("x\u03A9y");
  Pause();
  Key("alt+f");
  Pause();
  Key("u");
  Shot("kept-text-question");
  ASSERT_TRUE(answer("^Warning$", "Escape")) << "no question about the letter";
  EXPECT_NE(WindowNamed("^Enter Keystrokes$", 0), platform::kNoWindow) << "No closed the dialog";
  Activate(text);
  Key("alt+f");
  Pause();
  Key("u");
  ASSERT_TRUE(answer("^Warning$", "Return"));
  ASSERT_TRUE(Gone("^Enter Keystrokes$"));
  Activate(script);

  const platform::Hwnd wait = AddCommand("Wait For Window Title", "^Wait For$");
  ASSERT_NE(wait, platform::kNoWindow);
  TypeInto(wait, {208, 220}, "");
  Paste("\u041E\u043B\u044C\u0433\u0430 \u043E\u043A\u043D\u043E");
  Pause();
  Key("Return");
  Shot("kept-title-refused");
  ASSERT_TRUE(answer("^Error$", "Return")) << "the title was not refused";
  Activate(wait);
  Key("Escape");
  ASSERT_TRUE(Gone("^Wait For$"));
  Activate(script);

  const platform::Hwnd delay = AddCommand("Delay", "^Set Delay$");
  ASSERT_NE(delay, platform::kNoWindow);
  Key("ctrl+a");
  Type("1e1");
  Key("Return");
  ASSERT_TRUE(answer("^Error$", "Return")) << "1e1 was taken as a delay";
  Activate(delay);
  Key("ctrl+a");
  Type("12.5");
  Key("Return");
  ASSERT_TRUE(Gone("^Set Delay$"));
  Activate(script);

  const platform::Hwnd launch = AddCommand("Program Launch", "^Activate/Launch Program$");
  ASSERT_NE(launch, platform::kNoWindow);
  Type("/no/such/folder/prog.sh");
  Key("alt+s");  // Bypass File Existence Check
  Pause();
  Key("Return");
  ASSERT_TRUE(Gone("^Activate/Launch Program$"));
  Activate(script);

  // Both reopened with "&Modify Command" and taken as they stand.
  for (const char* line : {"End", "Up"}) {
    Key(line);
    Pause();
    Key("alt+e");
    Key("m");
    const platform::Hwnd again = WindowNamed("^(Set Delay|Activate/Launch Program)$", 5000);
    ASSERT_NE(again, platform::kNoWindow) << "the line did not reopen";
    Activate(again);
    Shot("reopened-line");
    Key("Return");
    ASSERT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^(Set Delay|Activate/Launch Program)$", 0) == platform::kNoWindow; },
                                     5000))
        << "Ok refused the line as it reopened";
    EXPECT_EQ(WindowNamed("^Error$", 0), platform::kNoWindow);
    Activate(script);
  }

  Key("alt+v");
  const std::string expected = "x?y<DELAY:12.50><LAUNCHDEL:00/no/such/folder/prog.sh>";
  testing_x11::WaitFor([&] { return ScriptOf(1) == expected; }, kWaitMs);
  EXPECT_EQ(ScriptOf(1), expected);
  EXPECT_TRUE(Gone(scripting));
}

}  // namespace
