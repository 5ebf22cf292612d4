// The wizard's page flow over answers given as data: the walk forward and the
// walk back agree for every kind and every answer the skip rules read, the
// roads users take show the pages they should, and each page's show-time
// settings follow the answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "editor/wizard/WizFlow.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroRec.h"
#include "hook/GlobData.h"

namespace editor::wizard {
namespace {

// Walks the wizard's page lists over plain answer tables, with no form, and compares the pages
// visited as text such as "1,14,2", so a failure prints the whole road. KindInfo supplies the
// pages of a kind and SkipRules the conditions that leave some of them out; WalkForward and
// WalkBack apply these to the answers and to a flag saying that no menus exist. NoMenus derives
// that flag from the macro table. ShowTimeSettings is tried apart from the walks: it returns a
// list of actions for a page, which the tests search by control.
std::string Pages(const std::vector<int>& pages) {
  std::string s;
  for (int p : pages) s += (s.empty() ? "" : ",") + std::to_string(p);
  return s;
}

// The controls the skip rules read for the pages of a kind.
std::vector<std::string> RuleControls(int kind) {
  // A set, because several rules may read the same control; each name then comes once, and the
  // pairs built from the list never hold the same name twice.
  std::set<std::string> names;
  const auto& pages = KindInfo(kind)->Pages;
  for (const SkipRule& rule : SkipRules()) {
    // Rules for pages the kind does not have cannot change its walk, and leaving them out keeps
    // the number of pairs down.
    if (std::find(pages.begin(), pages.end(), rule.Page) == pages.end()) continue;
    for (const auto& clause : rule.Clauses)
      for (const SkipTerm& t : clause)
        if (t.Control) names.insert(t.Control);
  }
  return {names.begin(), names.end()};
}

TEST(WizFlowTest, EveryKindWalksBackThroughThePagesItShowedForward) {
  // Kinds are numbered from 1, so the last one is kWizKindCount itself.
  for (int kind = 1; kind <= kWizKindCount; ++kind) {
    const auto names = RuleControls(kind);
    // No answer, each answer alone, and each pair (the rules that need two answers).
    std::vector<std::vector<std::string>> sets{{}};
    // For n controls this gives 1 + n + n(n-1)/2 sets; three controls give 1 + 3 + 3 = 7. Names
    // are paired without regard to radio groups, so a pair may be one that a form would not allow,
    // and the two walks must agree on it as well.
    for (std::size_t i = 0; i < names.size(); ++i) {
      sets.push_back({names[i]});
      for (std::size_t j = i + 1; j < names.size(); ++j) sets.push_back({names[i], names[j]});
    }
    for (const auto& chosen : sets) {
      AnswerTable answers;
      std::string label;
      for (const auto& c : chosen) {
        answers.Choose(c);
        label += c + " ";
      }
      for (bool noMenus : {false, true}) {
        SCOPED_TRACE("kind " + std::to_string(kind) + ", " + label + (noMenus ? "no menus" : "menus"));
        const auto forward = WalkForward(kind, answers, noMenus);
        auto back = WalkBack(kind, answers, noMenus);
        // WalkBack lists the pages from the last to the first, so it is turned round before the
        // comparison.
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(Pages(forward), Pages(back));
        // The first and last page of a kind must be shown whatever the answers, since the walks
        // start and end there.
        EXPECT_EQ(forward.front(), KindInfo(kind)->Pages.front());
        EXPECT_EQ(forward.back(), KindInfo(kind)->Pages.back());
      }
    }
  }
}

TEST(WizFlowTest, TheRoadsUsersTakeShowTheirPages) {
  struct Case {
    int Kind;
    std::vector<std::string> Chosen;
    bool NoMenus;
    std::string Shown;
  };
  // Neighbouring cases often differ in one input. The first two differ only in NoMenus, which
  // drops page 9; P7SpecProg in place of P7Global brings in page 8. Some pages need two answers:
  // for kind 29, P75cc shows page 81 together with P75Now but not together with P75Prompt.
  const Case cases[] = {
      {1, {"P2HotKey", "P7Global"}, false, "1,14,2,3,7,9,10"},
      {1, {"P2HotKey", "P7Global"}, true, "1,14,2,3,7,10"},
      {1, {"P2Snipword", "P7SpecProg"}, true, "1,14,2,3,7,8,10"},
      {1, {"P2Timed"}, false, "1,14,2,3,9,10"},
      {1, {"P2Other", "P84Title"}, false, "1,14,2,84,37,9,10"},
      {1, {"P2Other", "P84None"}, false, "1,14,2,84,9,10"},
      {1, {"P2Other", "P84MouseClick"}, true, "1,14,2,84,85,10"},
      {4, {"P2HotKey", "P7Global", "P30OpenDoc"}, true, "1,30,34,2,3,7,10"},
      {4, {"P2HotKey", "P7Global", "P30Act"}, true, "1,30,33,2,3,7,10"},
      {4, {"P2HotKey", "P7Global", "P30LaunchOnly"}, true, "1,30,31,32,2,3,7,10"},
      {20, {"P2HotKey", "P7Global", "P35RepTop"}, true, "1,35,36,2,3,7,10"},
      {20, {"P2HotKey", "P7Global", "P35RepChoice"}, true, "1,35,33,36,2,3,7,10"},
      {25, {"P87Yes", "P51Nick"}, false, "1,50,51,87,10"},
      {25, {"P87No", "P51Icons"}, false, "1,50,51,88,87,52,3,10"},
      {12, {"P2HotKey", "P7Global", "P27Hang"}, true, "1,27,2,3,7,10"},
      {12, {"P2HotKey", "P7Global", "P27Dial"}, true, "1,27,28,2,3,7,10"},
      {29, {"P2HotKey", "P7Global", "P78Connected", "P75Now"}, true, "1,78,75,76,83,77,2,3,7,10"},
      {29, {"P2HotKey", "P7Global", "P78RAS", "P75Now", "P75cc"}, true, "1,78,28,75,76,81,83,77,2,3,7,10"},
      {29, {"P2HotKey", "P7Global", "P75Prompt", "P75cc"}, true, "1,78,75,83,77,2,3,7,10"},
      {6, {"P2HotKey", "P7Global", "P17Date"}, true, "1,17,18,20,2,3,7,10"},
      {6, {"P2HotKey", "P7Global", "P17Time"}, true, "1,17,19,2,3,7,10"},
      {17, {"P2HotKey", "P7Global", "P43MIDI"}, true, "1,43,45,2,3,7,10"},
      {21, {"P2HotKey", "P7Global", "P39Top"}, true, "1,38,39,2,3,7,10"},
      {27, {"P2HotKey", "P7Global", "P53Macro"}, true, "1,53,57,58,2,3,7,10"},
      {28, {}, false, "65,70,66,67,74,68,69"},
  };
  for (const Case& c : cases) {
    AnswerTable answers;
    // Only the listed names are chosen; a control that is not listed counts as unanswered when the
    // rules read it.
    for (const auto& name : c.Chosen) answers.Choose(name);
    EXPECT_EQ(Pages(WalkForward(c.Kind, answers, c.NoMenus)), c.Shown) << "kind " << c.Kind;
  }
}

TEST(WizFlowTest, ThePageOfMenusIsOfferedWhenAPopupOrAFloatingMenuExists) {
  struct Case {
    std::vector<foundation::TScopeCode> Scopes;
    bool NoMenus;
  };
  // One popup or floating menu is enough to turn the flag off, whatever else is in the table; an
  // empty table leaves it on.
  const Case cases[] = {
      {{}, true},
      {{foundation::scGlobal, foundation::scSystem}, true},
      {{foundation::scGlobal, foundation::scPopupMenu}, false},
      {{foundation::scFloatingMenu}, false},
  };
  for (const Case& c : cases) {
    hook::TGlobData table;
    table.Set(hook::gd::MacroCount, static_cast<std::int32_t>(c.Scopes.size()));
    // The table numbers macros from 1 and the vector counts from 0, hence i + 1.
    for (std::size_t i = 0; i < c.Scopes.size(); ++i)
      table.Set(hook::gd::MacroScope, static_cast<int>(i + 1), static_cast<std::int16_t>(c.Scopes[i]));
    EXPECT_EQ(NoMenus(table), c.NoMenus) << c.Scopes.size() << " macros";
  }
}

TEST(WizFlowTest, TheBypassStartsOnTheSecondPageButNeverForTheFirstUse) {
  EXPECT_EQ(StartPosition(1, false), 1);
  EXPECT_EQ(StartPosition(1, true), 2);
  // The first-use kind keeps its first page even when the bypass is asked for.
  EXPECT_EQ(StartPosition(kFirstUseKind, true), 1);
  AnswerTable none;
  // Positions count from 1, so the walk from 2 begins with the kind's second page, here page 4.
  // With nothing chosen, pages 3, 7 and 8 are all walked.
  EXPECT_EQ(Pages(WalkForward(3, none, true, StartPosition(3, true))), "4,2,3,7,8,10");
}

// The captions a page gets from the answers as it is shown.
TEST(WizFlowTest, ShowTimeCaptionsFollowTheAnswers) {
  struct Case {
    int Page;
    std::vector<std::string> Chosen;
    std::string Control;
    std::string Caption;  // "(none)": no caption is set
  };
  // A caption may depend on an earlier page, as P5Disconnect decides the label on page 6, or on
  // the page's own choice, as P20Past does on page 20. The bytes \x93 and \x94 are the curly
  // quotes of Windows-1252, so the expected text is in that code page and not in UTF-8.
  const Case cases[] = {
      {6, {"P5Disconnect"}, "P6LocalLabel", "Disconnect Local Drive"},
      {6, {"P5Connect"}, "P6LocalLabel", "Connect Local Drive"},
      {12, {"P13Graphic"}, "P12Text1Label", "Enter the path and name of the bitmap file to be pasted into your program."},
      {12, {"P13Text"}, "P12Text1Label", "Enter the text you want pasted into your program."},
      {20, {"P20Past"}, "P20FutLabel", "Days in the past"},
      {20, {"P20Today"}, "P20FutLabel", "(none)"},
      {22, {"P21FTP"}, "P22URLLabel", "ftp://"},
      {22, {"P21Web"}, "P22Title", "Enter the URL of the web site (without the http://)"},
      {29, {"P5Disconnect"}, "P29MakePerm", "&Make Disconnection Permanent (Do not Map Drive on Bootup)"},
      {29, {"P5Toggle"}, "P29ConnLabel", "Connect Options"},
      {36, {"P35RepChoice"}, "P36HeightLabel", "Left"},
      {36, {"P35SizeTop"}, "P36MainLabel", "Enter the new window size"},
      {39, {"P38Close"}, "P39Header", "Would you like to close"},
      {40, {"P38Restore"}, "P40Header",
       "Enter the title of the window that should be restoredd.  The \x93title\x94 is what appears in the blue caption "
       "bar at the top of a window.  A partial title may be entered."},
      {49, {"P48RenameFile"}, "P49NewNameLabel", "New name of file"},
      {49, {"P48DeleteFile"}, "P49FileLabel", "Path and name of file to delete"},
  };
  for (const Case& c : cases) {
    AnswerTable answers;
    for (const auto& name : c.Chosen) answers.Choose(name);
    std::string caption = "(none)";
    // The loop does not stop at the first match: when two actions set the same caption the later
    // one counts, as it would if they were carried out in order.
    for (const ShowAction& a : ShowTimeSettings(c.Page, 1, answers, 0))
      if (a.What == ShowAction::Caption && a.Control == c.Control) caption = a.Text;
    EXPECT_EQ(caption, c.Caption) << "page " << c.Page << " " << c.Control;
  }
}

TEST(WizFlowTest, PageThreeShowsTheFieldsOfTheChosenActivation) {
  AnswerTable timed;
  // Choose returns the table, so the activation and the kind of schedule can be set in one chain.
  timed.Choose("P2Timed").Choose("Weekly");
  const auto actions = ShowTimeSettings(3, 1, timed, 0);
  const auto shown = [&](const std::string& control) {
    // A control that no action mentions counts as shown, and otherwise the last Show or Hide
    // decides. A false result therefore needs a Hide action in the list.
    bool on = true;
    for (const ShowAction& a : actions)
      if (a.Control == control && (a.What == ShowAction::Show || a.What == ShowAction::Hide)) on = a.What == ShowAction::Show;
    return on;
  };
  EXPECT_TRUE(shown("Sched1Panel"));
  EXPECT_TRUE(shown("WeeklyPanel"));
  EXPECT_FALSE(shown("DailyPanel"));
  EXPECT_FALSE(shown("P3KeyList"));
  EXPECT_FALSE(shown("P3SnipwordName"));

  AnswerTable capture;
  // The index of the row in P3KeyList is the hot key's code itself, so the code can be stored as
  // the answer.
  capture.SetIndex("P3KeyList", foundation::HotKeyCodeOfName("Ctrl+Alt+K"));
  const auto stop = ShowTimeSettings(63, 7, capture, 0);
  ASSERT_EQ(stop.size(), 1u);
  // The page's only action puts the name of the chosen key into the label, so the user reads
  // "Ctrl+Alt+K" and not its code.
  EXPECT_EQ(stop[0], (ShowAction{ShowAction::Caption, "P63Stop1", "Ctrl+Alt+K", 0}));
}

}  // namespace
}  // namespace editor::wizard
