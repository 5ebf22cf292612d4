// The handlers of the single-purpose pages and the form's start state.
#include "editor/wizard/QuickWiz.h"

namespace editor::wizard {

void TQuickWiz::LoadInMainIcon() {}
void TQuickWiz::LoadInMenuIcon() {}
void TQuickWiz::LoadInIcon(const std::string&) {}
void TQuickWiz::P86SetStartTab() {}
void TQuickWiz::CheckForGlobals() {}

}  // namespace editor::wizard
