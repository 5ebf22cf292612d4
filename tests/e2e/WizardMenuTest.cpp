// The menu wizard in the real editor beside the real LoomRun: two macros of
// the file chosen for a pop-up menu on a hot key, and that key, pressed,
// shows LoomRun's menu of them, in front. With no tray here a menu is reached by its
// hot key only.
#include "tests/e2e/E2EFixture.h"

namespace {

class WizardMenuE2E : public LoomRunE2E {
 protected:
  static void Settle(int ms = 400) { testing_x11::WaitFor([] { return false; }, ms); }
  static void Press(const char* chord) {
    Key(chord);
    Settle();
  }
  // The "Create &Menu of Macros" item of the wizards menu: its letter is the
  // second item's with that letter, so it is pressed twice and Enter runs it.
  platform::Hwnd OpenMenuWizard(platform::Hwnd editor) {
    Activate(editor);
    Press("alt+q");
    Press("alt+w");
    Press("m");
    Press("m");
    Key("Return");
    const platform::Hwnd wizard = WindowNamed("^Quick Wizard: Create Popup Menu$");
    if (wizard != platform::kNoWindow) Activate(wizard);
    Settle();
    return wizard;
  }
};

TEST_F(WizardMenuE2E, AMenuOfTwoMacrosOnAHotKeyShowsWhenTheKeyIsPressed) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Second", "Ctrl+Alt+J", "second")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::size_t before = Records();
  const platform::Hwnd wizard = OpenMenuWizard(editor);
  ASSERT_NE(wizard, platform::kNoWindow) << "no menu wizard";
  Press("alt+n");
  // Page 50: no macro chosen yet, so the wizard says so and gives the list
  // the focus, on its first row: Space chooses that, Ctrl+Down moves on
  // without choosing and Ctrl+Space adds the second.
  Shot("wizard-menu-macros");
  ASSERT_TRUE(AnsweredRefusal(wizard, "alt+n")) << "no refusal for the empty choice";
  Press("space");
  Press("ctrl+Down");
  Press("ctrl+space");
  Shot("wizard-menu-macros-chosen");
  // Enter in the list is the wizard's default button, Next.
  Press("Return");
  // Page 51 keeps its first choice, which takes the focus; the next pages
  // share Alt+N between "&No" and Next, so the key only moves the focus to
  // one of them, and Enter is Next from either.
  Press("alt+f");
  Press("Return");
  Press("alt+n");  // floating: no
  Press("Return");
  Press("alt+n");  // in the tray: no
  Press("Return");
  // Page 3: the key field has the focus and takes the combination pressed;
  // Tab leaves it before Alt+N, which it would take too.
  Press("ctrl+alt+m");
  Shot("wizard-menu-hot-key");
  Press("Tab");
  Press("alt+n");
  Type("Both");
  Settle(200);
  Press("alt+f");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(made.Nickname.View(), "Both");
  EXPECT_EQ(made.Activation, HotKeyCode("Ctrl+Alt+M"));
  EXPECT_EQ(made.Scope, foundation::scPopupMenu);
  EXPECT_EQ(made.Snipword.View(), "N10");  // text rows, 16 x 16 icons as the wizard starts
  ASSERT_EQ(made.MenuCount, 2);
  EXPECT_EQ(made.MenuItems[0], 1);
  EXPECT_EQ(made.MenuItems[1], 2);

  // LoomRun takes the new key; pressed, it shows the menu.
  ASSERT_TRUE(WaitHeld(XK_m, true)) << "LoomRun never took Ctrl+Alt+M";
  ASSERT_TRUE(Focused());
  Key("ctrl+alt+m");
  auto menuWindow = [this] { return desktop_->Windows().FindWindow("", "Choose A Macro"); };
  ASSERT_TRUE(testing_x11::WaitFor([&] { return menuWindow() != platform::kNoWindow; }, kWaitMs)) << "no menu";
  Shot("wizard-menu-shown");
  // The menu has the keyboard once it is the window in front.
  EXPECT_TRUE(testing_x11::WaitFor([&] { return desktop_->Windows().GetForegroundWindow() == menuWindow(); }, kWaitMs));
}

}  // namespace
