// The menu and macro lists and the command chooser.
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizWiring.h"

namespace editor::wizard {

void WireCommandPages(TQuickWiz&) {}

}  // namespace editor::wizard
