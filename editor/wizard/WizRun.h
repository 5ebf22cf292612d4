#pragma once
// The Quick Wizard as the main window runs it: the form of one kind, its
// loaders, checks and build joined to the main window, shown modally. The
// macro it built is left in the main window's current-macro buffer; the
// opener appends it when the result says it was saved.
#include "editor/wizard/WizAnswers.h"
#include "forms/Forms.h"

namespace editor {
class MainLink;
}

namespace editor::wizard {

WizResult RunQuickWizard(forms::Owner owner, MainLink& link, int kind);

class TQuickWiz;
// The page loaders: what each page lists or shows from the desktop and the
// macro file the first time it is shown.
void FillLoaders(TQuickWiz& form, MainLink& link);

}  // namespace editor::wizard
