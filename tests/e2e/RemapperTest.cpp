// The key remapper in the real editor beside the real LoomRun: a letter given
// another character there arrives replaced in a terminal as soon as the
// remapper closes, and the remap file beside the macro file records it.
#include "tests/e2e/E2EFixture.h"

#include <X11/extensions/XTest.h>

namespace {

class RemapperE2E : public LoomRunE2E {
 protected:
  static void Press(const char* chord) {
    Key(chord);
    testing_x11::WaitFor([] { return false; }, 300);
  }
  // Presses and releases the keys as a keyboard does: by their codes, which
  // the remap leaves where they are (xdotool would look for a key that still
  // types the character it is given).
  void PressKeys(const std::vector<KeyCode>& codes) {
    for (const KeyCode code : codes) {
      XTestFakeKeyEvent(display_, code, True, 0);
      XTestFakeKeyEvent(display_, code, False, 0);
      XSync(display_, False);
      testing_x11::WaitFor([] { return false; }, 50);
    }
  }
};

TEST_F(RemapperE2E, ALetterRemappedInTheEditorArrivesReplacedInATerminal) {
  ASSERT_TRUE(Installed("xterm")) << "the remapped letter is typed into an xterm";
  const std::vector<KeyCode> keys = {XKeysymToKeycode(display_, XK_c), XKeysymToKeycode(display_, XK_a),
                                     XKeysymToKeycode(display_, XK_t), XKeysymToKeycode(display_, XK_Return)};
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  Activate(editor);
  Press("Escape");
  // "&Options", then "&Remap": its letter is also "E-Mail &Recipients"', so the
  // second press reaches it.
  Press("alt+o");
  Press("r");
  Press("r");
  Key("Return");
  const platform::Hwnd remapper = WindowNamed("^Keyboard Remapper$");
  ASSERT_NE(remapper, platform::kNoWindow) << "the menu opened no remapper";
  Activate(remapper);
  // The middle of the replacement column of the lower-case grid's first row, "a".
  ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", "--window", QString::number(remapper), QString::number(At(194)),
                                          QString::number(At(36)), "click",
                                          "--repeat", "2", "--delay", "100", "1"}),
            0);
  const platform::Hwnd pick = WindowNamed("^Select Character$");
  ASSERT_NE(pick, platform::kNoWindow) << "the double click asked for no character";
  Activate(pick);
  // The current replacement, "a" itself, is selected: the next cell is "b".
  Press("Right");
  Shot("remap-select-character");
  Press("Return");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return WindowNamed("^Select Character$", 0) == platform::kNoWindow; }, kWaitMs));
  Shot("remap-grid");
  Activate(remapper);
  Key("Escape");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return WindowNamed("^Keyboard Remapper$", 0) == platform::kNoWindow; }, kWaitMs));
  const std::string table = ReadText(home_.File("KLOOM.KLS"));
  ASSERT_EQ(table.size(), 93u);
  EXPECT_EQ(table[26], 'b') << "the remap file records the change";

  const std::string file = home_.File("typed.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  testing_x11::WaitFor([] { return false; }, 500);
  PressKeys(keys);
  testing_x11::WaitFor([&] { return ReadText(file).find('\n') != std::string::npos; }, kWaitMs);
  EXPECT_EQ(ReadText(file), "cbt\n") << "LoomRun types the replacement for the remapped letter only";
}

}  // namespace
