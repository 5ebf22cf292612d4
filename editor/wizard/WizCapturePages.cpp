// Capture by example and the sweepstakes entry.
#include "editor/wizard/QuickWiz.h"
#include "editor/wizard/WizWiring.h"

namespace editor::wizard {

void WireCapturePages(TQuickWiz&) {}

}  // namespace editor::wizard
