// A macro bound to one window (or one program) on the real desktop: made
// with Add Macro on a key a global macro has, it is saved only once the user
// has chosen its window, and then the key plays it there and the global
// macro everywhere else. A file that holds such a binding without its window
// takes the key from nobody.
#include "E2EFixture.h"

namespace {

class WindowScopeE2E : public LoomRunE2E {
 protected:
  // A box titled `title` in front, answered with Return; false when none came.
  bool Answer(const char* title) {
    const platform::Hwnd box = WindowNamed(title);
    if (box == platform::kNoWindow) return false;
    Activate(box);
    Shot("window-scope-refused");
    Key("Return");
    return testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(box); }, kWaitMs);
  }
};

TEST_F(WindowScopeE2E, AMacroOnAGlobalKeyIsSavedOnlyWithTheWindowItPlaysIn) {
  ASSERT_TRUE(Installed("xterm")) << "the global macro types into an xterm";
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const std::size_t before = Records();
  const platform::Hwnd add = OpenAddMacro(editor);
  ASSERT_NE(add, platform::kNoWindow) << "no Add Macro dialog holding the key entry";
  // Ctrl+Alt+H, which the global Hello macro has, into the key field; then
  // "&Enter Directly" clicked (the field takes every chord, Alt's too).
  Key("ctrl+alt+h");
  testing_x11::WaitFor([] { return false; }, 300);
  ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(add), QString::number(At(170)),
                                          QString::number(At(376)), "click", "1"}),
            0);
  const platform::Hwnd direct = WindowNamed("^Modify Directly Editor  \\(Hot Key: Ctrl\\+Alt\\+H\\)");
  ASSERT_NE(direct, platform::kNoWindow) << "the direct editor did not open on the key";
  Activate(direct);
  Type("win");
  Press("alt+v");

  // Window is chosen and Global is not to be had: Save asks for the window.
  ASSERT_TRUE(Answer("^Error$")) << "saved without a window";
  EXPECT_EQ(Records(), before);
  // The box gave the focus to "Selec&t": a press of it opens the picker.
  Activate(direct);
  Press("space");
  const platform::Hwnd picker = WindowNamed("^Set Title$");
  ASSERT_NE(picker, platform::kNoWindow) << "Select did not have the focus";
  Activate(picker);
  Type(kTargetTitle);
  Press("alt+o");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(picker); }, kWaitMs));
  Activate(direct);
  Press("alt+v");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(made.Activation, HotKeyCode("Ctrl+Alt+H"));
  EXPECT_EQ(made.Scope, foundation::scWindow);
  EXPECT_EQ(made.Title.Str(), kTargetTitle);
  EXPECT_EQ(made.Script, "win");

  // In its window the key plays the new macro; elsewhere the global one.
  testing_x11::WaitFor([] { return false; }, 1000);
  ASSERT_TRUE(WaitHeld(XK_h, true)) << "LoomRun never took Ctrl+Alt+H back";
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", "win"), "win");
  const std::string file = home_.File("typed.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  Key("ctrl+alt+h");
  EXPECT_TRUE(testing_x11::WaitFor([&] { return ReadText(file).starts_with("Hello, World!"); }, kWaitMs))
      << ReadText(file);
}

// Written by an older editor or another program: a Window and a Program
// scope, each without its name, on the global macro's key.
TEST_F(WindowScopeE2E, AScopeWithoutItsNameTakesTheKeyFromNobody) {
  WriteMacros({Macro("Nameless window", "Ctrl+Alt+H", "window", foundation::scWindow, ""),
               Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Nameless program", "Ctrl+Alt+H", "program", foundation::scProgram, "")});
  StartReady();
  ASSERT_TRUE(Focused());
  EXPECT_EQ(TypedAfter("ctrl+alt+h", kHelloText), kHelloText);
}

}  // namespace
