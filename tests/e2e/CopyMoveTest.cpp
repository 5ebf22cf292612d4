// Copying a macro and building a menu in the real editor, beside the real
// LoomRun, and what the user then gets from LoomRun: the copy's Snipword
// expands in a terminal, the menu's hot key shows the menu built.
#include "tests/e2e/E2EFixture.h"

namespace {

class CopyMoveE2E : public LoomRunE2E {
 protected:
  // The editor's window height, for a double click below its list's rows.
  static int HeightOf(platform::Hwnd w) {
    const std::string geometry = Output("xdotool", {"getwindowgeometry", QString::number(w)});
    const std::size_t x = geometry.rfind('x');
    return x == std::string::npos ? 0 : std::atoi(geometry.c_str() + x + 1);
  }
  static std::string FileText(const std::string& file) { return ReadText(file); }
  // A button's accelerator clicks it a moment later: what is typed next waits for that.
  static void Press(const char* chord) {
    Key(chord);
    testing_x11::WaitFor([] { return false; }, 400);
  }
};

TEST_F(CopyMoveE2E, AHotKeyMacroCopiedToASnipwordExpandsWhenItIsTyped) {
  if (!Installed("xterm")) GTEST_SKIP() << "no xterm to type into";
  foundation::TMacroRec word = Macro("Word", "Ctrl+Alt+K", "expanded<ENTER>");
  word.SnipCase = 3;
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), word});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::size_t before = Records();
  const platform::Hwnd dialog = OpenFromEditor(editor, "Ctrl+Alt+K", "alt+y", "^Copy Hot Key$");
  ASSERT_NE(dialog, platform::kNoWindow) << "Copy Macro opened no dialog";
  // The key field holds the entry and keeps chords: Tab leaves it first.
  Press("Tab");
  Press("alt+s");
  Type("zq1");
  Shot("copy-to-snipword");
  Key("Return");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no copy was appended";
  const foundation::TMacroRec copy = RecordOf(static_cast<int>(before + 1));
  EXPECT_EQ(copy.Activation, foundation::acSnipword);
  EXPECT_EQ(copy.Snipword.View(), "zq1");
  EXPECT_EQ(copy.Script, "expanded<ENTER>");
  EXPECT_EQ(RecordOf(2).Activation, HotKeyCode("Ctrl+Alt+K")) << "the original keeps its key";

  const std::string file = home_.File("typed.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  // Without "Use Suffix" a Snipword plays as its last character is typed.
  Type("zq1");
  testing_x11::WaitFor([&] { return FileText(file).find('\n') != std::string::npos; }, kWaitMs);
  testing_x11::WaitFor([] { return false; }, 500);
  EXPECT_EQ(FileText(file), "expanded\n") << "the Snipword is erased and its macro typed";
}

TEST_F(CopyMoveE2E, APopupMenuBuiltOnAHotKeyShowsItsEntriesWhenTheKeyIsPressed) {
  foundation::TMacroRec chosen = Activated("Chosen", foundation::acNone, "chosen");
  // An empty menu on a key whose name sorts before every other in the list.
  foundation::TMacroRec menu = Macro("Menu", "Alt+F9", "", foundation::scPopupMenu);
  menu.Snipword = "N30 ";
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), chosen, menu});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  Activate(editor);
  Key("Escape");
  Type("Alt+F9");
  // A double click below the rows opens the selected macro; a menu opens in the builder.
  const int height = HeightOf(editor);
  ASSERT_GT(height, 100);
  ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(editor), "60",
                                          QString::number(height - 30), "click", "--repeat", "2", "--delay", "100",
                                          "1"}),
            0);
  const platform::Hwnd builder = WindowNamed("^Build Macro Menu$");
  ASSERT_NE(builder, platform::kNoWindow) << "the menu opened no builder";
  Activate(builder);
  // The available list starts on its first entry: Hello, then Chosen.
  Press("alt+a");
  Press("alt+a");
  Shot("menu-built");
  Key("alt+s");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return RecordOf(3).MenuCount == 2; }, kWaitMs)) << "the menu was not saved";
  EXPECT_EQ(RecordOf(3).MenuItems[0], 1);
  EXPECT_EQ(RecordOf(3).MenuItems[1], 2);

  ASSERT_TRUE(Focused());
  Key("alt+F9");
  auto menuWindow = [this] { return desktop_->Windows().FindWindow("", "Choose A Macro"); };
  ASSERT_TRUE(testing_x11::WaitFor([&] { return menuWindow() != platform::kNoWindow; }, kWaitMs)) << "no menu shown";
  ASSERT_TRUE(testing_x11::WaitFor([&] { return desktop_->Windows().GetForegroundWindow() == menuWindow(); }, kWaitMs));
  Shot("menu-shown");
  // The rows are keyed from 0: Chosen is 1.
  Key("1");
  EXPECT_EQ(TextAfterwards("chosen"), "chosen");
}

}  // namespace
