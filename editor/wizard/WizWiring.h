#pragma once
// The handlers of the wizard's pages, attached to the form's named controls
// as it is built. Each group of pages keeps its handlers in a file of its
// own; the form calls every group from its constructor.
namespace editor {
class MainLink;
}

namespace editor::wizard {

class TQuickWiz;

// Pages 50 … 58, 64, 87 and 88: the menu and macro lists and the command chooser.
void WireCommandPages(TQuickWiz& form);
// Pages 75 … 83: the e-mail pages.
void WireMailPages(TQuickWiz& form);
// Pages 59 … 63 and 71 … 73: capture by example and the sweepstakes entry.
void WireCapturePages(TQuickWiz& form);
// Pages 65 … 70 and 74: the first-use set-up (WizFirstUse.cpp).
void WireFirstUsePages(TQuickWiz& form, MainLink& link);

}  // namespace editor::wizard
