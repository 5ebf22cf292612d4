// The direct editor on the real desktop: the real LoomRun starts the real
// editor, a macro is opened with "Modify &Directly", a word and the Enter
// key button go into its text and Save writes it; LoomRun then plays the new
// script from the macro's hot key into a terminal. In it and in the script
// editor, a click on the Properties tab puts the focus in the Nickname.
// Qt's widgets before the fixture's X11 headers, whose macros clash with them.
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

#include "E2EFixture.h"

namespace {

class DirectEditorE2E : public LoomRunE2E {
 protected:
  static constexpr const char* kDirect = "^Modify Directly Editor";
  // The macro found by typing `hotKey`'s name opened with "Modify
  // &Directly", its text replaced by `text`; the editor's window, in front.
  // A round whose keys went nowhere is made again.
  platform::Hwnd OpenAndType(platform::Hwnd editor, const char* hotKey, const char* text) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      const platform::Hwnd direct = OpenFromEditor(editor, hotKey, "alt+d", kDirect);
      if (direct == platform::kNoWindow) continue;
      Key("ctrl+a");
      Key("BackSpace");
      if (*text) Type(text);
      return direct;
    }
    return platform::kNoWindow;
  }
  // LoomRun plays the macro of Ctrl+Alt+J (a script command on the macro
  // open in the editor); true once the file shows `done`.
  bool LoomRunPlays(const std::function<bool()>& done) {
    if (!WaitHeld(XK_j, true)) return false;
    Key("ctrl+alt+j");
    return testing_x11::WaitFor(done, kWaitMs);
  }
  // The editor's box about a refused save, answered with `chord`.
  bool AnswerRefusal(const char* chord) {
    const platform::Hwnd box = WindowNamed("^Warning$");
    if (box == platform::kNoWindow) return false;
    Activate(box);
    Shot("refused-save");
    Key(chord);
    return testing_x11::WaitFor([&] { return WindowNamed("^Warning$", 0) == platform::kNoWindow; }, kWaitMs);
  }
};

TEST_F(DirectEditorE2E, AWordAndTheEnterButtonSavedThenPlayedByTheHotKey) {
  ASSERT_TRUE(Installed("xterm")) << "the hot key types into an xterm";
  WriteMacros({Macro("Typing", "Ctrl+Alt+H", "old")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";

  const std::string expected = "word<ENTER>";
  const char* const direct = "^Modify Directly Editor";
  // The window manager may hand the focus over a moment after it reports a
  // window active: a round whose keys went nowhere is made again.
  for (int attempt = 0; attempt < 3 && ScriptOf(1) != expected; ++attempt) {
    if (OpenFromEditor(editor, "ctrl+alt+h", "alt+d", direct) == platform::kNoWindow) continue;
    Key("ctrl+a");
    Key("BackSpace");
    Type("word");
    Key("alt+n");
    testing_x11::WaitFor([] { return false; }, 300);
    Shot("direct-editor");
    Key("alt+v");
    testing_x11::WaitFor([&] { return ScriptOf(1) == expected; }, 3000);
    // Still open: closed without saving.
    if (WindowNamed(direct, 0) != platform::kNoWindow) {
      Key("alt+c");
      testing_x11::WaitFor([&] { return WindowNamed(direct, 0) == platform::kNoWindow; }, 3000);
    }
  }
  ASSERT_EQ(ScriptOf(1), expected);

  // LoomRun read the record again: the hot key types the word and Return.
  const std::string file = home_.File("cat.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  Key("ctrl+alt+h");
  const auto read = [&] { return ReadText(file); };
  testing_x11::WaitFor([&] { return read().size() >= 5; }, kWaitMs);
  testing_x11::WaitFor([] { return false; }, 700);
  EXPECT_EQ(read(), "word\n");
}

// Two programs on one file: the direct editor has a macro open while
// LoomRun plays "<MACDEACT:Victim>" on it. The save writes the text and
// leaves the macro switched off, as LoomRun left it.
TEST_F(DirectEditorE2E, ASaveKeepsTheMacroSwitchedOffAsLoomRunLeftIt) {
  WriteMacros({Macro("Victim", "Ctrl+Alt+H", "old"), Macro("Switch", "Ctrl+Alt+J", "<MACDEACT:Victim>")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const platform::Hwnd direct = OpenAndType(editor, "ctrl+alt+h", "mine");
  ASSERT_NE(direct, platform::kNoWindow) << "the direct editor did not open";
  ASSERT_TRUE(LoomRunPlays([&] { return RecordOf(1).Active == 0; })) << "LoomRun did not switch the macro off";

  Activate(direct);
  Key("alt+v");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return ScriptOf(1) == "mine"; }, kWaitMs)) << ScriptOf(1);
  EXPECT_EQ(RecordOf(1).Nickname.View(), "Victim");
  EXPECT_EQ(RecordOf(1).Active, 0);
  EXPECT_EQ(WindowNamed("^Warning$", 0), platform::kNoWindow);
}

// LoomRun plays "<MACDEL:Victim>" while the direct editor has Victim open:
// the save is refused, and the text is kept as a new macro when the user
// says so.
TEST_F(DirectEditorE2E, ASaveOfAMacroLoomRunRemovedIsKeptAsANewMacro) {
  WriteMacros({Macro("Victim", "Ctrl+Alt+H", "old"), Macro("Remover", "Ctrl+Alt+J", "<MACDEL:Victim>")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const platform::Hwnd direct = OpenAndType(editor, "ctrl+alt+h", "mine");
  ASSERT_NE(direct, platform::kNoWindow) << "the direct editor did not open";
  ASSERT_TRUE(LoomRunPlays([&] { return Named("Victim").empty(); })) << "LoomRun did not remove the macro";

  Activate(direct);
  Key("alt+v");
  ASSERT_TRUE(AnswerRefusal("alt+y")) << "no box told of the refused save";
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Named("Victim").size() == 1; }, kWaitMs));
  EXPECT_EQ(Named("Victim")[0].Script, "mine");
  EXPECT_EQ(Named("Victim")[0].Active, 1);
}

// Two macros alike (imported twice) while LoomRun removes the first by its
// name: the direct editor's save of the first can no longer tell which copy
// it meant, so it is refused and the copy that is left keeps its text. (They
// are bound to a window: two global macros on one key would have the editor
// ask for the window the one open plays in before it saves at all.)
TEST_F(DirectEditorE2E, ASaveNeverLandsOnTheCopyOfAMacroLoomRunRemoved) {
  WriteMacros({Macro("Twin", "Ctrl+Alt+H", "old", foundation::scWindow, "Twin window"),
               Macro("Twin", "Ctrl+Alt+H", "old", foundation::scWindow, "Twin window"),
               Macro("Remover", "Ctrl+Alt+J", "<MACDEL:Twin>")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const platform::Hwnd direct = OpenAndType(editor, "ctrl+alt+h", "mine");
  ASSERT_NE(direct, platform::kNoWindow) << "the direct editor did not open";
  ASSERT_TRUE(LoomRunPlays([&] { return Named("Twin").size() == 1; })) << "LoomRun did not remove a copy";

  Activate(direct);
  Key("alt+v");
  ASSERT_TRUE(AnswerRefusal("alt+n")) << "no box told of the refused save";
  const std::vector<foundation::TMacroRec> left = Named("Twin");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Script, "old");
  EXPECT_EQ(left[0].Active, 1);
}

// LoomRun ending (its Terminate hot key) does not throw the direct editor's
// typing away: the editor asks about it as the script editor does, and
// saves it on Yes, then ends; on No it ends with the macro as it was.
TEST_F(DirectEditorE2E, LoomRunsEndAsksAboutTheTypingNotSaved) {
  const struct {
    const char* Answer;  // to "Save Data"
    std::string Saved;   // the macro's text afterwards
  } rows[] = {{"Return", "kept"}, {"Escape", "old"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Answer);
    WriteMacros({Macro("Typing", "Ctrl+Alt+H", "old")});
    const platform::Hwnd editor = StartWithEditor();
    ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
    const pid_t editorPid = editors_.back();
    pid_t loomRun = -1;
    for (pid_t pid : children_)
      if (ProgramOf(pid).ends_with("/LoomRun") && !Ended(pid)) loomRun = pid;
    ASSERT_NE(OpenAndType(editor, "ctrl+alt+h", "kept"), platform::kNoWindow) << "the direct editor did not open";
    Key("ctrl+alt+shift+v");
    ASSERT_TRUE(WaitExit(loomRun)) << "LoomRun did not end";
    const platform::Hwnd box = WindowNamed("^Save Data$");
    ASSERT_NE(box, platform::kNoWindow) << "the editor ended without asking";
    EXPECT_FALSE(Ended(editorPid));
    Shot("direct-editor-asked-at-end");
    Activate(box);
    Key(row.Answer);
    EXPECT_TRUE(testing_x11::WaitFor([&] { return Ended(editorPid); }, kWaitMs)) << "the editor runs on";
    EXPECT_EQ(ScriptOf(1), row.Saved);
  }
}

// Letters the macro file has no byte for, typed in the direct editor, are
// named before the save: No keeps the window and the file as they were,
// Yes saves them as "?".
TEST_F(DirectEditorE2E, ASaveNamesTheLettersTheFileCannotKeep) {
  WriteMacros({Macro("Typing", "Ctrl+Alt+H", "old")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  // Pasted from this program's clipboard, as from another program's text:
  // a keyboard of the test server has no keys for them.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("a\u03A9b\u4E2Dc\U0001F600d"));
  const platform::Hwnd direct = OpenAndType(editor, "ctrl+alt+h", "");
  ASSERT_NE(direct, platform::kNoWindow) << "the direct editor did not open";
  Key("ctrl+v");
  for (const char* answer : {"Escape", "alt+y"}) {
    SCOPED_TRACE(answer);
    Activate(direct);
    Key("alt+v");
    const platform::Hwnd box = WindowNamed("^Warning$");
    ASSERT_NE(box, platform::kNoWindow) << "the save said nothing: " << ScriptOf(1);
    Shot("unkept-letters");
    Activate(box);
    Key(answer);
    ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs));
    if (std::string_view(answer) == "Escape") {
      EXPECT_EQ(ScriptOf(1), "old");
      EXPECT_NE(WindowNamed(kDirect, 0), platform::kNoWindow) << "the window closed on No";
    }
  }
  EXPECT_TRUE(testing_x11::WaitFor([&] { return ScriptOf(1) == "a?b?c?d"; }, kWaitMs)) << ScriptOf(1);
  EXPECT_TRUE(testing_x11::WaitFor([&] { return WindowNamed(kDirect, 0) == platform::kNoWindow; }, kWaitMs));
}

// Both editors of a macro: a click on the tab "&Properties" puts the focus in
// the Nickname field, so what the user types next goes into the name.
TEST_F(DirectEditorE2E, AClickOnThePropertiesTabPutsTheFocusInTheNickname) {
  if (!Installed("xdotool") || !Installed("xwininfo")) GTEST_SKIP() << "xdotool and xwininfo drive the pointer";
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", "hello")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const struct {
    const char* Command;  // opens the editor from the main window
    const char* Title;
    const char* EditorTab;
    const char* Typed;
  } editors[] = {
      {"alt+s", "^Macro Scripting Editor", "Edi&tor", "S"},
      {"alt+d", kDirect, "&Editor", "D"},
  };
  std::string nickname = "Hello";
  for (const auto& e : editors) {
    SCOPED_TRACE(e.Title);
    const platform::Hwnd window = OpenFromEditor(editor, "ctrl+alt+h", e.Command, e.Title);
    ASSERT_NE(window, platform::kNoWindow) << "the editor did not open";
    // The tab where this process's Qt, which draws as the editor's, puts it:
    // under the menu bar, beside the editor's tab.
    QMenuBar bar;
    bar.addMenu("&File");
    QTabWidget tabs;
    tabs.addTab(new QWidget, e.EditorTab);
    tabs.addTab(new QWidget, "&Properties");
    tabs.resize(600, 400);
    tabs.show();
    QApplication::processEvents();
    const QPoint tab = tabs.tabBar()->mapTo(&tabs, tabs.tabBar()->tabRect(1).center()) +
                       QPoint(0, bar.sizeHint().height());
    tabs.hide();
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(window), QString::number(tab.x()),
                                            QString::number(tab.y()), "click", "1"}),
              0);
    testing_x11::WaitFor([] { return false; }, 500);
    Key("End");
    Type(e.Typed);
    Shot("properties-nickname");
    Key("alt+v");
    nickname += e.Typed;
    EXPECT_TRUE(testing_x11::WaitFor([&] { return RecordOf(1).Nickname.View() == nickname; }, kWaitMs))
        << RecordOf(1).Nickname.View();
    testing_x11::WaitFor([&] { return WindowNamed(e.Title, 0) == platform::kNoWindow; }, kWaitMs);
    nickname = std::string(RecordOf(1).Nickname.View());
  }
}

}  // namespace
