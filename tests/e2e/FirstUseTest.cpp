// The first-use set-up on the real desktop: LoomRun starts the real editor
// with "First Use" set, the set-up's pages are answered with the keyboard,
// and Finish leaves the answers in KLOOM.INI, where LoomRun reads them at
// once: the Snipword prefix chosen is the one its matcher then wants.
#include "tests/e2e/E2EFixture.h"

namespace {

class FirstUseE2E : public LoomRunE2E {
 protected:
  // A button's or box's accelerator acts a moment later: what comes next waits for that.
  static void Press(const char* chord) {
    Key(chord);
    testing_x11::WaitFor([] { return false; }, 400);
  }
  std::string Ini() { return ReadText(config_.File("KLOOM.INI")); }
  static bool HasLine(const std::string& text, const std::string& line) {
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
      const std::size_t end = at + line.size();
      if ((at == 0 || text[at - 1] == '\n') && (end == text.size() || text[end] == '\r' || text[end] == '\n'))
        return true;
    }
    return false;
  }
};

TEST_F(FirstUseE2E, TheSetUpsAnswersAreSavedAndLoomRunFollowsThem) {
  if (!Installed("xterm")) GTEST_SKIP() << "no xterm to type into";
  foundation::TMacroRec word = Activated("Signature", foundation::acSnipword, "signed<ENTER>");
  word.Snipword = "zq3";
  word.SnipCase = 3;
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), word});
  // The sample question was answered on an earlier start; the set-up was not.
  // Snipwords so far end with a blank and take no prefix.
  std::ofstream(config_.File("KLOOM.INI")) << "[Misc]\nStart Editor=Yes\nFirst Time=No\nFirst Use=Yes\n"
                                              "[Main Window]\nUse Speed=No\n"
                                              "[Snipwords]\nUse Suffix=Yes\nPrefix Keys=\n"
                                              "[Network]\nNetwork Mode=No\n";
  Start();
  const platform::Hwnd editor = EditorWindow();
  ASSERT_NE(editor, platform::kNoWindow) << "LoomRun did not start the editor";
  editors_.push_back(PidOf(editor));
  ASSERT_TRUE(WaitHeld(XK_h, true));
  MainWindow();
  const platform::Hwnd wizard = WindowNamed("^Quick Wizard: Set Up The Program For The First Time$");
  ASSERT_NE(wizard, platform::kNoWindow) << "the set-up did not open at the editor's first show";
  Activate(wizard);
  Shot("first-use-welcome");
  // Return presses the default button, Next (Alt+N also names "Positio&n" on the capture page).
  Press("Return");  // the welcome page
  Press("Return");  // what the program does
  // Snipwords: a prefix of two semicolons instead of the ending blank.
  Press("alt+p");
  Press("Tab");
  Press("semicolon");
  Press("semicolon");
  Shot("first-use-snipwords");
  Press("Return");
  Press("Return");  // capture options as they stand
  Press("Return");  // e-mail settings as they stand
  Press("alt+e");   // network mode
  Press("Return");
  Shot("first-use-choices");
  Press("Return");  // Finish: no macros asked for
  ASSERT_TRUE(testing_x11::WaitFor(
      [] { return WindowNamed("^Quick Wizard: ", 0) == platform::kNoWindow; }, kWaitMs))
      << "Finish did not close the set-up";
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Ini().find("Network Mode=Yes") != std::string::npos; }, kWaitMs))
      << Ini();
  const std::string ini = Ini();
  for (const char* line : {"Use Suffix=No", "Prefix Keys=;;", "Network Mode=Yes", "Auto Sync=Yes", "Sync Minutes=10",
                           "First Use=Yes"})
    EXPECT_TRUE(HasLine(ini, line)) << line << " not in\n" << ini;
  // The editor's lock now keeps its sync file beside the macro file, and left it free.
  EXPECT_TRUE(std::filesystem::exists(home_.File("KLOOM.KLN")));

  // LoomRun took the new Snipword settings: the prefix and the word play the
  // macro at once, without the blank the old settings wanted.
  const std::string file = home_.File("typed.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  Type(";;zq3");
  testing_x11::WaitFor([&] { return ReadText(file).find('\n') != std::string::npos; }, kWaitMs);
  testing_x11::WaitFor([] { return false; }, 500);
  EXPECT_EQ(ReadText(file), "signed\n") << "the prefix and Snipword are erased and the macro typed";
}

}  // namespace
