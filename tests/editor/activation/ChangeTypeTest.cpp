// "Change Macro T&ype" of the script editor and of the direct editor,
// opened from the main window on the simulated desktop: the copy-or-move
// dialog in its move mode, the editor's page and caption after it, and the
// record Save writes; a cancelled dialog changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "editor/activation/CopyOrMove.h"
#include "editor/activation/ModHotKeys.h"
#include "editor/commands/ScheduleDialog.h"
#include "tests/editor/main/MainWinFixture.h"

namespace editor {
namespace {

using activation::TCopyOrMove;
using activation::TModHotKeys;

// Nests two modal dialogs: a main-window button opens an editor, its ChangeType button opens the
// copy-or-move dialog, and handlers registered beforehand answer both. Change fills a Step with
// what was shown on the way, while the test bodies compare the records before and after. The
// helpers ToSnipword, ToKey and ToKind build the choice that runs inside the inner dialog. The
// handlers have to stand before the click, because the click returns only when the dialogs are
// done.
class ChangeTypeTest : public EditorMainWinTest {
 protected:
  ChangeTypeTest() {
    // The schedule dialog that comes with a timed macro is cancelled at once, so that case runs on
    // without picking any times.
    host.OnModal<commands::TDoSchedule>([](commands::TDoSchedule& d) { d.SetModalResult(forms::mrCancel); });
    WriteMacros(Macros());
  }
  // "held" is never edited: it is there to occupy Ctrl+G, the key the refusal test asks for.
  static std::vector<TMacroRec> Macros() {
    TMacroRec hot = Macro("hot", Key("Ctrl+H"));
    hot.Script = "hello<ENTER>";
    TMacroRec snip = Macro("snip", foundation::acSnipword, "BTW");
    snip.Script = "by the way";
    return {hot, snip, Macro("held", Key("Ctrl+G"))};
  }
  // Records count from 1 and the five system macros come first, so the first entry of Macros() is
  // 6 and the second 7. Reordering Macros() means changing these too.
  static constexpr int kHot = 6, kSnip = 7;

  struct Step {
    std::string Heading, Caption, TypeLabel;
    std::uint8_t Changed = 0;
  };
  // In the editor `open` shows, "Change Macro T&ype" with `choice` and OK
  // (Cancel when `cancel`), then Save; what the dialog and the editor showed.
  template <class Editor>
  Step Change(int macro, forms::Button& open, const std::function<void(TCopyOrMove&)>& choice, bool cancel,
              const std::function<std::uint8_t(Editor&)>& changed) {
    Step step;
    host.OnModal<TCopyOrMove>([&](TCopyOrMove& d) {
      step.Heading = d.HotKeyLabel.Caption();
      EXPECT_EQ(d.IsMove, 1);
      EXPECT_EQ(d.Caption(), "Change Macro Activation");
      choice(d);
      // A choice may already have pressed OK and been refused; the dialog is then still open, and
      // Cancel ends it.
      if (cancel) return d.CancelButton.Click();
      d.OkButtonClick();
      // The message is read only when the check fails, so an empty message list does no harm after
      // an accepted OK.
      EXPECT_EQ(d.Saved, 1) << host.Messages().back().Text;
    });
    host.OnModal<Editor>([&](Editor& d) {
      ASSERT_TRUE(d.ChangeType.Enabled());
      d.ChangeType.Click();
      // Read after the inner dialog has closed and before Save or Cancel ends the editor, so these
      // show the effect of the change and not of saving.
      step.Caption = d.Caption();
      step.TypeLabel = d.TypeLabel.Caption();
      if (changed) step.Changed = changed(d);
      // The editors save through differently named methods; the constexpr branch keeps the call
      // that does not fit Editor from being compiled.
      if (cancel) d.CancelButton.Click();
      else if constexpr (std::is_same_v<Editor, TModHotKeys>) d.SaveButtonClick();
      else d.OkButtonClick();
    });
    editor->SelectMacro(macro);
    open.Click();
    return step;
  }
};

std::function<void(TCopyOrMove&)> ToSnipword(std::string name) {
  return [name](TCopyOrMove& d) {
    d.Snipword.SetChecked(true);
    d.EnableDisable();
    d.SnipwordEntry.SetText(name);
  };
}
// The choice keeps the view and not the characters, so the name has to outlive it; string literals
// do.
std::function<void(TCopyOrMove&)> ToKey(std::string_view name) {
  return [name](TCopyOrMove& d) {
    d.HotKey.SetChecked(true);
    d.WMHotKeyIndex(Key(name));
  };
}
std::function<void(TCopyOrMove&)> ToKind(forms::RadioButton TCopyOrMove::*kind) {
  return [kind](TCopyOrMove& d) { (d.*kind).SetChecked(true); };
}

TEST_F(ChangeTypeTest, BothEditorsMoveTheMacroToTheNewActivationAndSaveIt) {
  const struct {
    const char* Name;
    int Macro;
    std::function<void(TCopyOrMove&)> Choice;
    // An empty Activation skips the caption check, as in the timed case.
    std::string Heading, Activation, TypeLabel;
    std::function<void(const TMacroRec&)> Expect;
  } cases[] = {
      {"hot key to Snipword", kHot, ToSnipword(" brb "), "MOVE Ctrl+H TO", "brb", "Snipword",
       [](const TMacroRec& r) {
         EXPECT_EQ(r.Activation, foundation::acSnipword);
         // The name was entered as " brb ", so the blanks on both sides are gone from the record.
         EXPECT_EQ(r.Snipword.View(), "brb");
       }},
      {"Snipword to a hot key", kSnip, ToKey("Ctrl+Alt+J"), "MOVE BTW TO", "Ctrl+Alt+J", "Hot Key",
       [](const TMacroRec& r) {
         EXPECT_EQ(r.Activation, Key("Ctrl+Alt+J"));
         // Leaving Snipword also clears the old name "BTW" from the record.
         EXPECT_EQ(r.Snipword.View(), "");
       }},
      {"hot key to none", kHot, ToKind(&TCopyOrMove::UseNone), "MOVE Ctrl+H TO", "None", "None",
       [](const TMacroRec& r) { EXPECT_EQ(r.Activation, foundation::acNone); }},
      {"hot key to a timed macro", kHot, ToKind(&TCopyOrMove::TimedMacro), "MOVE Ctrl+H TO", "", "Timed Macro",
       [](const TMacroRec& r) { EXPECT_EQ(r.Activation, foundation::acTimedMacro); }},
  };
  Start();
  for (bool direct : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (direct ? " (direct editor)" : " (script editor)"));
      const TMacroRec before = Record(c.Macro);
      // Drops what LoomRun was told earlier, so the list read after the change belongs to this
      // case alone.
      Heard();
      Step step;
      if (direct) {
        step = Change<TModHotKeys>(c.Macro, editor->ModifyButton, c.Choice, false, {});
        // A result of 0 from rfind with position 0 means that the caption starts with this text.
        EXPECT_EQ(step.Caption.rfind("Modify Directly Editor  (", 0), 0u) << step.Caption;
      } else {
        step = Change<script::TDoScripting>(c.Macro, editor->ScriptButton, c.Choice, false,
                                            [](script::TDoScripting& d) { return d.Changed; });
        EXPECT_EQ(step.Changed, 1);
        EXPECT_EQ(step.Caption.rfind("Macro Scripting Editor  (", 0), 0u) << step.Caption;
      }
      EXPECT_EQ(step.Heading, c.Heading);
      EXPECT_EQ(step.TypeLabel, c.TypeLabel);
      if (!c.Activation.empty()) {
        EXPECT_NE(step.Caption.find(c.Activation), std::string::npos) << step.Caption;
      }
      const TMacroRec after = Record(c.Macro);
      c.Expect(after);
      // LoomRun recomputes its timers whenever a timed macro comes or goes.
      const Told told = Heard();
      const bool timersTold = std::find(told.begin(), told.end(), Code(foundation::TRunCommand::RecomputeTimed)) !=
                              told.end();
      // No case starts from a timed macro, so the new activation alone decides whether the timers
      // are expected.
      EXPECT_EQ(timersTold, after.Activation == foundation::acTimedMacro);
      EXPECT_EQ(after.Script, before.Script);
      EXPECT_EQ(after.Nickname.View(), before.Nickname.View());
      // Back as it was for the next case.
      WriteMacros(Macros());
      FromLoomRun(foundation::TEditorCommand::ReloadAll, 0);
    }
  }
}

TEST_F(ChangeTypeTest, ARefusedOrCancelledChangeLeavesTheMacroAsItWas) {
  Start();
  const std::string file = folder.Read("MY MACROS.KLX");
  // The key a global macro holds is refused, then the dialog is cancelled.
  const auto held = [this](TCopyOrMove& d) {
    ToKey("Ctrl+G")(d);
    // OK is pressed inside the choice itself, so the refusal happens before Change goes on to
    // Cancel.
    d.OkButtonClick();
    EXPECT_EQ(host.Messages().back().Text, activation::HeldKeyText("MOVE"));
  };
  const Step step = Change<script::TDoScripting>(kHot, editor->ScriptButton, held, true,
                                                 [](script::TDoScripting& d) { return d.Changed; });
  EXPECT_EQ(step.Changed, 0);
  EXPECT_EQ(step.TypeLabel, "Hot Key");
  Change<TModHotKeys>(kHot, editor->ModifyButton, held, true, {});
  // The file is compared byte for byte after both editors, so a write by either one would show.
  EXPECT_EQ(folder.Read("MY MACROS.KLX"), file);
}

}  // namespace
}  // namespace editor
