#pragma once
// The Quick Wizard's kinds and its page flow, with no form: the thirty kinds
// (title, logo word, page sequence, page 1's texts), which pages apply to the
// answers given so far, the walk forward and back over a kind's sequence, the
// loaders run on a page's first show and the settings applied each time a
// page is shown. The form (QuickWiz.h) runs these over its controls; tests
// run them over a table of answers.
#include <string>
#include <vector>

#include "editor/wizard/WizAnswers.h"

namespace hook {
class TGlobData;
}

namespace editor::wizard {

inline constexpr int kWizKindCount = 30;
inline constexpr int kFirstUseKind = 28;

struct WizKindInfo {
  const char* Caption;   // after "Quick Wizard: "
  const char* LogoWord;  // drawn on the logo
  int FontSize;          // of the logo word, in points
  std::vector<int> Pages;
  const char* Functions;              // page 1's sentence
  std::vector<const char*> Examples;  // page 1's example lines
};

// Kind 1 … 30; nullptr for any other kind.
const WizKindInfo* KindInfo(int kind);

// Page 1's example lines as one label text: lines joined by a line feed and
// a carriage return, as the page has always shown them.
std::string ExamplesText(const WizKindInfo& info);

// True when no macro of the activation table is a menu: neither a pop-up menu
// (scope 4) nor a floating menu (scope 9). Page 9, where the new macro may be
// added to a menu, lists and takes both, so it is offered when either exists.
bool NoMenus(const hook::TGlobData& table);

// The skip rules: a page with a rule for the wizard's kind is shown only when
// every clause of it holds, a clause holding when any of its terms does. A
// term is a radio button or box chosen (or not), or, with no control, a menu
// macro existing. Kind 0 rules every kind, a kind n > 0 only n, and -n every
// kind but n.
struct SkipTerm {
  const char* Control;  // nullptr: some macro is a menu
  bool Chosen;
};
struct SkipRule {
  int Page;
  int Kind;
  std::vector<std::vector<SkipTerm>> Clauses;
};
const std::vector<SkipRule>& SkipRules();

// Whether `page` is shown to a wizard of `kind` with these answers; pages
// without a rule always are. Read afresh each time a page is reached.
bool PageApplies(int page, int kind, const WizAnswers& answers, bool noMenus);

// The position (1 … pages.size()) the wizard settles on when it arrives at
// `pos` moving forward or back: pages that do not apply are passed in the
// direction of the move. A move never leaves the sequence (its first and last
// pages always apply); should it run off an end it stops on that end.
int SettlePosition(const std::vector<int>& pages, int pos, bool forward, int kind, const WizAnswers& answers,
                   bool noMenus);

// The pages shown walking the kind's whole sequence with Next from position
// `from`, or with Back from its last page to its first, for fixed answers.
std::vector<int> WalkForward(int kind, const WizAnswers& answers, bool noMenus, int from = 1);
std::vector<int> WalkBack(int kind, const WizAnswers& answers, bool noMenus);

// The page the wizard opens on: its second page when the user bypasses the
// description page, except for the first-use kind, which always opens on its
// welcome page.
int StartPosition(int kind, bool bypass);

// The loader run the first time a page is shown, and whether it runs after
// the page's panel is shown (lists that need the panel laid out) or before.
struct PageLoader {
  int Page;
  const char* Loader;
  bool AfterShow;
};
const std::vector<PageLoader>& PageLoaders();
const PageLoader* LoaderOf(int page);

// What is done to a page's controls each time it is shown, in order.
struct ShowAction {
  enum Op {
    Show,      // shown and enabled
    Hide,      // hidden and disabled
    HideOnly,  // hidden, its enabled state kept
    Enable,
    Disable,
    Caption,   // a label's, button's or box's caption := Text
    Focus,
    Choose,    // a radio button chosen (its click runs)
    Cell,      // a grid's current cell := column Number div 8, row Number mod 8
  };
  Op What;
  std::string Control;
  std::string Text;
  int Number = 0;
  friend bool operator==(const ShowAction&, const ShowAction&) = default;
};
// `symbolIndex` is page 4's chosen symbol.
std::vector<ShowAction> ShowTimeSettings(int page, int kind, const WizAnswers& answers, int symbolIndex);

}  // namespace editor::wizard
