// The e-mail pages.
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizWiring.h"

namespace editor::wizard {

void WireMailPages(TQuickWiz&) {}

}  // namespace editor::wizard
