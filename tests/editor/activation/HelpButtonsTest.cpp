// The Help of the macro windows: each opens its own topic of the help pages
// (the topics' pages themselves are checked with the command dialogs').
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/activation/BuildMenu.h"
#include "editor/activation/CopyOrMove.h"
#include "editor/activation/ModHotKeys.h"
#include "editor/activation/SystemKeys.h"
#include "editor/script/Scripting.h"
#include "tests/editor/activation/ActivationFixture.h"

namespace editor::activation::testing {
namespace {

// Opens the macro windows one after another without running them as modal dialogs, clicks their
// Help button and, where there is one, the Help menu entry. The topics collect in a single list
// that is compared at the end, so both the names and the order of the windows matter.
class HelpButtonsTest : public ActivationTest {};

TEST_F(HelpButtonsTest, EachWindowsHelpOpensItsOwnTopic) {
  UseMacros(SystemMacros());
  std::vector<std::string> topics;
  // Stands in for the real help display and copies each topic, since a string_view need not
  // outlive the call.
  context.ShowHelp = [&](forms::Form&, std::string_view topic) { topics.emplace_back(topic); };
  forms::Form owner(context);
  foundation::TMacroRec cur = Macro(Code("Ctrl+Alt+H"), foundation::scGlobal);
  {
    script::TDoScripting d(context, *this, cur);
    d.HelpButton.Click();
    d.MenuHelp.Click();
  }
  {
    TModHotKeys d(context, *this, cur);
    d.HelpButton.Click();
  }
  {
    TDoBuildMenu d(owner, *this, cur, *glob);
    d.HelpButton.Click();
    d.MenuHelp.Click();
  }
  for (const bool move : {false, true}) {
    TCopyOrMove d(owner, *this, cur);
    // Set after construction and before the click: the same dialog asks for "Copy Macro" with
    // false and "Move Macro" with true.
    d.IsMove = move;
    d.HelpButton.Click();
  }
  {
    TSystemKeys d(context, *this);
    d.HelpButton.Click();
  }
  EXPECT_EQ(topics, (std::vector<std::string>{"Scripting Editor", "Scripting Editor", "Modify Hot Key",
                                               "Build Macro Menu", "Build Macro Menu", "Copy Macro", "Move Macro",
                                               "SYSTEM Hot Keys"}));
}

}  // namespace
}  // namespace editor::activation::testing
