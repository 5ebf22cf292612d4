// "Add Macro" on a real desktop: a combination pressed in the key field
// becomes a new macro made in the script editor, whose hot key then types
// into a terminal; a refusal for no key gives the key field the focus again;
// and an editor killed while its key field holds the entry leaves LoomRun
// its hot keys.
#include "E2EFixture.h"

namespace {

class AddMacroE2E : public LoomRunE2E {};

TEST_F(AddMacroE2E, AKeyPressedInTheFieldBecomesAMacroThatTypes) {
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const std::size_t before = Records();
  ASSERT_NE(OpenAddMacro(editor), platform::kNoWindow) << "no Add Macro dialog holding the key entry";
  // The field takes the combination; Enter goes on to the script editor.
  Key("ctrl+alt+y");
  testing_x11::WaitFor([] { return false; }, 300);
  Shot("add-macro-key");
  Key("Return");
  const platform::Hwnd scripting = WindowNamed("^Macro Scripting Editor  \\(Hot Key: Ctrl\\+Alt\\+Y\\)");
  ASSERT_NE(scripting, platform::kNoWindow) << "the script editor did not open on the key pressed";
  Activate(scripting);
  // A "Text Type" line: the command chosen in the list, typed, ended with Enter.
  QProcess::execute("xdotool", {"mousemove", "--window", QString::number(scripting), QString::number(At(60)),
                                QString::number(At(120)), "click", "1"});
  Type("Text Type");
  Key("alt+a");
  const platform::Hwnd keystrokes = WindowNamed("^Enter Keystrokes$");
  ASSERT_NE(keystrokes, platform::kNoWindow) << "no keystroke editor";
  Activate(keystrokes);
  // Each step has a moment to land: a busy desktop may still be drawing.
  const auto settle = [] { testing_x11::WaitFor([] { return false; }, 300); };
  Type("loom");
  settle();
  Key("alt+n");
  settle();
  // The button and the menu item share Alt+U: the menu's item updates.
  Key("alt+f");
  settle();
  Key("u");
  testing_x11::WaitFor([&] { return WindowNamed("^Enter Keystrokes$", 0) == platform::kNoWindow; }, 3000);
  Activate(scripting);
  Shot("add-macro-script");
  Key("alt+v");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(made.Activation, HotKeyCode("Ctrl+Alt+Y"));
  EXPECT_EQ(made.Script, "loom<ENTER>");
  EXPECT_EQ(made.Active, 1);

  // LoomRun took the new key: it types into a terminal. LoomRun has its
  // moment to take the key before our probe, a grab of it, could collide.
  testing_x11::WaitFor([] { return false; }, 2000);
  ASSERT_TRUE(WaitHeld(XK_y, true)) << "LoomRun never took Ctrl+Alt+Y";
  const std::string file = home_.File("typed.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  Key("ctrl+alt+y");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return ReadText(file) == "loom\n"; }, kWaitMs)) << ReadText(file);
}

// "&Scripting Editor" clicked with no key chosen: refused, and the key field
// has the focus again (and with it LoomRun's key entry), so the chord pressed
// next is the new macro's key.
TEST_F(AddMacroE2E, ARefusalForNoKeyPutsTheFocusInTheKeyField) {
  if (!Installed("xdotool")) GTEST_SKIP() << "xdotool drives the pointer";
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const platform::Hwnd dialog = OpenAddMacro(editor);
  ASSERT_NE(dialog, platform::kNoWindow) << "no Add Macro dialog holding the key entry";
  // The button at its place in the dialog's design, below the panel of keys.
  ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(dialog), QString::number(At(60)),
                                          QString::number(At(376)), "click", "1"}),
            0);
  const platform::Hwnd box = WindowNamed("^Error$");
  ASSERT_NE(box, platform::kNoWindow) << "no refusal";
  Activate(box);
  Shot("add-macro-no-key");
  Key("Return");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs));
  ASSERT_TRUE(WaitHeld(XK_h, false)) << "the key field did not get the focus back";
  Key("ctrl+alt+y");
  testing_x11::WaitFor([] { return false; }, 300);
  Key("Return");
  EXPECT_NE(WindowNamed("^Macro Scripting Editor  \\(Hot Key: Ctrl\\+Alt\\+Y\\)"), platform::kNoWindow)
      << "the chord pressed after the refusal did not reach the key field";
}

TEST_F(AddMacroE2E, AnEditorKilledWhileItsKeyFieldHasTheFocusLeavesLoomRunItsHotKeys) {
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const pid_t pid = PidOf(editor);
  ASSERT_NE(OpenAddMacro(editor), platform::kNoWindow) << "no Add Macro dialog holding the key entry";
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Ended(pid); }, kWaitMs));
  // LoomRun takes its keys again as soon as it learns that the entry window
  // is gone: when its program has been collected, or at the latest when the
  // window refuses the next combination pressed. Our probe of a key is a grab
  // that LoomRun's own would collide with, so LoomRun has its moment first.
  testing_x11::WaitFor([] { return false; }, 1000);
  Key("ctrl+alt+F12");
  testing_x11::WaitFor([] { return false; }, 1000);
  const bool held = WaitHeld(XK_h, true);
  EXPECT_TRUE(held) << "LoomRun never took its hot keys back";
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
}

}  // namespace
