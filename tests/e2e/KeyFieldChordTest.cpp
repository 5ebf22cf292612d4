// The key fields of the real editor beside the real LoomRun: while a field
// holds the key entry, a chord pressed there that is also an accelerator of
// its window becomes the field's hot key, and the window does not act on it.
// Each window is then left the ordinary way, and what it makes shows which.
#include <functional>

#include "tests/e2e/E2EFixture.h"

namespace {

class KeyFieldChordE2E : public LoomRunE2E {
 protected:
  // A key the window acts on a moment later: what comes next waits for that.
  static void Press(const char* chord) {
    Key(chord);
    testing_x11::WaitFor([] { return false; }, 400);
  }
  // The new record's key, once the file has it; 0 when none came.
  int NewKey(std::size_t before) {
    if (!testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) return 0;
    return RecordOf(static_cast<int>(before + 1)).Activation;
  }
};

TEST_F(KeyFieldChordE2E, AChordTakenByAKeyFieldDoesNotAlsoActOnItsWindow) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Word", "Ctrl+Alt+K", "word")});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  struct Row {
    const char* Window;
    // The window in front, its key field holding the entry; kNoWindow when it did not come.
    std::function<platform::Hwnd()> Open;
    // An accelerator of the window, pressed in the field after another chord.
    const char* Chord;
    const char* Name;
    // Goes on from the field the ordinary way; what the window made of it.
    std::function<std::string()> Finish;
  };
  const std::string none;
  std::size_t before = 0;
  const Row rows[] = {
      // "&Snipword" would change the copy's kind.
      {"Copy Hot Key", [&] { return OpenFromEditor(editor, "Ctrl+Alt+K", "alt+y", "^Copy Hot Key$"); }, "alt+s", "Alt+S",
       [&] {
         Press("Return");
         const int key = NewKey(before);
         return key == HotKeyCode("Alt+S") ? none : "the copy's key is " + std::to_string(key);
       }},
      // "&Next >" would leave page 3 with the chord before it as the key.
      {"Quick Wizard",
       [&] {
         Activate(editor);
         for (const char* chord : {"alt+q", "alt+w", "t"}) Press(chord);
         platform::Hwnd wizard = WindowNamed("^Quick Wizard: ", 1500);
         if (wizard == platform::kNoWindow) {
           Key("Return");
           wizard = WindowNamed("^Quick Wizard: ");
         }
         if (wizard == platform::kNoWindow) return wizard;
         Activate(wizard);
         Press("alt+n");
         Type("chord");
         for (const char* chord : {"alt+n", "alt+h", "alt+n"}) Press(chord);
         return wizard;
       },
       "alt+n", "Alt+N",
       [&] {
         // Still on page 3: Tab leaves the field, then all programs, the nickname, Finish.
         for (const char* chord : {"Tab", "alt+n", "alt+a", "alt+n"}) Press(chord);
         Type("chord");
         Press("alt+f");
         const int key = NewKey(before);
         return key == HotKeyCode("Alt+N") ? none : "the wizard's macro is on key " + std::to_string(key);
       }},
      // "&Timed Macro" would change the new macro's kind.
      {"Add Macro",
       [&] {
         // Back on the page of macros, where Add Macro is.
         Activate(editor);
         Press("alt+a");
         return OpenAddMacro(editor);
       },
       "alt+t", "Alt+T",
       [&] {
         Press("Return");
         return WindowNamed("^Macro Scripting Editor  \\(Hot Key: Alt\\+T\\)") != platform::kNoWindow
                    ? none
                    : std::string("the script editor did not open on Alt+T");
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Window);
    before = Records();
    ASSERT_NE(row.Open(), platform::kNoWindow) << "the window did not open";
    Press("ctrl+alt+j");
    Press(row.Chord);
    Shot((std::string("key-field-chord-") + row.Name).c_str());
    EXPECT_EQ(row.Finish(), none) << row.Name;
  }
}

}  // namespace
