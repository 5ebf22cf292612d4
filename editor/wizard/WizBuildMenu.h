#pragma once
// The builds of the wizard's kinds that are made of other macros or of one
// chosen command: a pop-up or floating menu (kind 25), a macro that runs other
// macros in turn (kind 26) and a macro of any single command (kind 27).
// FinishUp (WizBuild.cpp) calls these for those kinds.
#include <string>

#include "editor/wizard/WizAnswers.h"
#include "foundation/MacroRec.h"

namespace editor::wizard {

struct BuildContext;

// A script composed for a kind, or why it cannot be: a message for an
// "Error" box and the control to focus.
struct KindScript {
  std::string Script;
  std::string Message;
  std::string Focus;
  bool Ok() const { return Message.empty(); }
};

// Kind 26: one macro-run token per line of the combined list, in order.
KindScript CombinedScript(const WizAnswers& answers);
// Kind 27: the token the command dialog of page 58 built.
KindScript SingleCommandScript(const BuildContext& context);
// Kind 25: the menu's scope, its three option characters, the icon layout and
// the macros chosen on page 50, into the record; the result says whether the
// tray's menus or a floating menu must be shown anew.
void WriteMenuFields(const WizAnswers& answers, foundation::TMacroRec& macro, WizResult& result);

}  // namespace editor::wizard
