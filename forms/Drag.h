#pragma once
// Dragging between the program's own controls: a drag begins in a source
// control (a grid row held down and moved), follows the pointer over our
// windows and ends where the button is released, with the control under the
// pointer asked first (OnDragOver) and then given the drop (OnDragDrop). The
// whole drag lives inside the source's mouse events; ending it needs no input
// made up for the desktop.
#include <QPoint>

#include "forms/Control.h"

class QWidget;

namespace forms {

// The control under a screen point, with the point in its own pixels;
// nullptr when the point is over none of our controls.
Control* ControlAt(const QPoint& global, QPoint* local = nullptr);

// Asks `target` whether it takes a drop from `source` at (x, y) in its pixels.
bool DragOver(Control& target, Control& source, int x, int y);
// The drop as a release of the button does it: asks, then drops when the
// target takes it. Returns whether it dropped. Tests call it to drop without
// a pointer.
bool DropOn(Control& target, Control& source, int x, int y);

// The drag of one source control: the owner feeds it the pointer from the
// source's mouse events.
class DragTracker {
 public:
  // A press at this screen point may become a drag once the pointer has moved
  // `threshold` pixels (0: at once).
  void Arm(Control& source, const QPoint& global, int threshold);
  // The pointer moved with the button down; true while dragging.
  bool Move(const QPoint& global);
  // The button came up: drops when dragging. Returns whether it dropped.
  bool Release(const QPoint& global);
  // Forgets the press (a double-click, a lost window): no drag comes of it.
  void Cancel();
  bool Armed() const { return source_ != nullptr; }
  bool Dragging() const { return dragging_; }

 private:
  void SetCursor(bool accept);
  Control* source_ = nullptr;
  QPoint start_;
  int threshold_ = 0;
  bool dragging_ = false;
  bool cursorSet_ = false;
};

}  // namespace forms
