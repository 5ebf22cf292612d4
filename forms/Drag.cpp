/*
 * Finds the control under the pointer, asks it whether it takes the dragged source, and hands it
 * the drop. DragTracker runs from Arm through Move to Release or Cancel, and a drop asks the same
 * DragOver question that picked the cursor.
 */
#include "forms/Drag.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace forms {

Control* ControlAt(const QPoint& global, QPoint* local) {
  Control* control = Control::Of(QApplication::widgetAt(global));
  if (control && local) *local = control->Widget()->mapFromGlobal(global);
  return control;
}

bool DragOver(Control& target, Control& source, int x, int y) {
  return target.OnDragOver && target.Enabled() && target.OnDragOver(source, x, y);
}

bool DropOn(Control& target, Control& source, int x, int y) {
  if (!DragOver(target, source, x, y)) return false;
  if (target.OnDragDrop) target.OnDragDrop(source, x, y);
  return true;
}

void DragTracker::Arm(Control& source, const QPoint& global, int threshold) {
  Cancel();
  source_ = &source;
  start_ = global;
  threshold_ = threshold;
  dragging_ = threshold <= 0;
}

bool DragTracker::Move(const QPoint& global) {
  if (!source_) return false;
  if (!dragging_) {
    const QPoint moved = global - start_;
    // The larger axis counts: with a threshold of 5, a move of (3, -5) starts the drag, which then
    // goes on even back at the press point.
    if (std::max(std::abs(moved.x()), std::abs(moved.y())) < threshold_) return false;
    dragging_ = true;
  }
  QPoint local;
  Control* target = ControlAt(global, &local);
  SetCursor(target && DragOver(*target, *source_, local.x(), local.y()));
  return true;
}

bool DragTracker::Release(const QPoint& global) {
  Control* source = source_;
  const bool dragging = dragging_;
  // Cancelling before the drop lets the handlers run with the cursor restored and the tracker free
  // to be armed again.
  Cancel();
  if (!source || !dragging) return false;
  QPoint local;
  Control* target = ControlAt(global, &local);
  return target && DropOn(*target, *source, local.x(), local.y());
}

void DragTracker::Cancel() {
  source_ = nullptr;
  dragging_ = false;
  if (cursorSet_) QApplication::restoreOverrideCursor();
  cursorSet_ = false;
}

void DragTracker::SetCursor(bool accept) {
  const Qt::CursorShape shape = accept ? Qt::DragMoveCursor : Qt::ForbiddenCursor;
  // Qt stacks override cursors, so one is pushed and later only changed, matching the single
  // restore in Cancel.
  if (cursorSet_) {
    QApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QApplication::setOverrideCursor(QCursor(shape));
    cursorSet_ = true;
  }
}

}  // namespace forms
