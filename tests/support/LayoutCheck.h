#pragma once
// The layout check: what a person would see wrong in a shown window. One call
// over a top-level widget lists every fault of its visible controls:
//
//   - a caption that does not fit its control (the font's width of a one-line
//     caption against the room the control gives it, the wrapped height of a
//     multi-line label, the font's height against the control's);
//   - two controls of one container that overlap (a control inside another
//     is held by it, not overlapping it; one wholly under a panel with a
//     background drawn over it is not seen);
//   - a panel with a background drawn over controls of its container (a
//     chooser over its page) that leaves one of them showing beside it;
//   - a control that lies outside its container or the window;
//   - a list that shows fewer rows than it holds, up to a page;
//   - two controls that take the same accelerator (Alt + letter), unless the
//     window's design gives both captions;
//   - a window too narrow for its caption in the title bar.
//
// The controls are our forms' controls (forms::Control) and the widgets of
// Qt's own boxes: buttons, labels, group boxes, lists and menu bars.
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace testsupport {

struct LayoutRules {
  // Captions (as given, with their '&') that the design lets share an accelerator.
  std::vector<std::pair<std::string, std::string>> SharedAccelerators;
  // A list must show its rows up to this many.
  int ListPage = 6;
  // The room the title bar's buttons take beside the caption, in lines of the font.
  int TitleBarButtons = 4;
};

// Every fault of `window`, one line each, naming the window, the control and
// its caption; empty when there is none.
std::string LayoutFaults(const QWidget& window, const LayoutRules& rules = {});

}  // namespace testsupport
