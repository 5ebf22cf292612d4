// The direct editor on the real desktop: the real LoomRun starts the real
// editor, a macro is opened with "Modify &Directly", a word and the Enter
// key button go into its text and Save writes it; LoomRun then plays the new
// script from the macro's hot key into a terminal.
#include "E2EFixture.h"

namespace {

class DirectEditorE2E : public LoomRunE2E {};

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

}  // namespace
