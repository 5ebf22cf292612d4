// The key remapper in the real editor beside the real LoomRun: a letter given
// another character there arrives replaced in a terminal as soon as the
// remapper closes, and the remap file beside the macro file records it.
#include "tests/e2e/E2EFixture.h"

#include <X11/extensions/XTest.h>

namespace {

class RemapperE2E : public LoomRunE2E {
 protected:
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
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  // The keys as the layout has them once LoomRun is up (its start undoes a
  // remap that a killed copy left in the keymap).
  Display* now = XOpenDisplay(nullptr);
  ASSERT_NE(now, nullptr);
  const std::vector<KeyCode> keys = {XKeysymToKeycode(now, XK_c), XKeysymToKeycode(now, XK_a),
                                     XKeysymToKeycode(now, XK_t), XKeysymToKeycode(now, XK_Return)};
  XCloseDisplay(now);
  RemapAToB(editor);
  if (HasFatalFailure()) return;
  const std::string table = ReadText(home_.File("KLOOM.KLS"));
  ASSERT_EQ(table.size(), 93u);
  EXPECT_EQ(table[26], 'b') << "the remap file records the change";

  // LoomRun, told by the editor, gives the "a" key its new character in the keymap.
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] {
        int perCode = 0;
        KeySym* syms = XGetKeyboardMapping(display_, keys[1], 1, &perCode);
        const bool b = syms && perCode > 0 && syms[0] == XK_b;
        if (syms) XFree(syms);
        return b;
      },
      kWaitMs))
      << "LoomRun never remapped the key";
  const std::string file = home_.File("typed.txt");
  ASSERT_NE(CatTerminal(file), platform::kNoWindow);
  PressKeys(keys);
  testing_x11::WaitFor([&] { return ReadText(file).find('\n') != std::string::npos; }, kWaitMs);
  EXPECT_EQ(ReadText(file), "cbt\n") << "LoomRun types the replacement for the remapped letter only";
}

}  // namespace
