/*
 * Shows a grid of cells with fixed leading rows and columns, and turns mouse and key input into
 * moves of the current cell, column sizing and drags. The nested View widget forwards its Qt
 * events to the grid, which holds the state. The two size vectors also define the column and row
 * counts, and changes to them end in UpdateScroll, which brings the scroll ranges and topRow_ back
 * in line. Painting and hit testing both take their geometry from CellRect, so they agree on where
 * a cell is. The grid itself draws backgrounds and lines; the contents come from OnDrawCell.
 */
#include "forms/DrawGrid.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>

#include "forms/Text.h"

namespace forms {

namespace {

constexpr int kSizingMargin = 3;  // pixels either side of a border that grab it

MouseButton ButtonOf(Qt::MouseButton button) {
  return button == Qt::RightButton ? MouseButton::Right : button == Qt::MiddleButton ? MouseButton::Middle : MouseButton::Left;
}

// Virtual-key codes of the keys a grid's owner may look at.
int VirtualKey(int qtKey) {
  // Letters and digits map to their own character codes and F1 to F24 to a run from 112, so F5
  // gives 116. A result of 0 means the key has no code here, and OnKeyDown is not asked about it.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

}  // namespace

// The widget: paints through the grid and hands it the mouse and the keys.
class DrawGrid::View : public QAbstractScrollArea {
 public:
  View(DrawGrid& grid, QWidget* parent) : QAbstractScrollArea(parent), grid_(&grid) {
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button down too, since MouseMove shows the split cursor over a
    // column border.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
  }
  // Called when the grid goes away first: the event handlers test grid_, so events that still
  // reach the widget do no grid work.
  void Detach() { grid_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!grid_) return;
    QPainter painter(viewport());
    grid_->Paint(painter, event->rect());
  }
  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    if (grid_) grid_->UpdateScroll();
  }
  void scrollContentsBy(int, int) override {
    if (!grid_) return;
    // The scroll bar counts whole rows from the first scrolling one: with 1 fixed row, a value of
    // 3 makes row 4 the top row. This also runs when code moves the bar, so SetTopRow takes effect
    // through here.
    grid_->topRow_ = grid_->fixedRows_ + verticalScrollBar()->value();
    viewport()->update();
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (grid_) grid_->MousePress(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (grid_) grid_->MouseMove(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (grid_) grid_->MouseRelease(event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (!grid_) return;
    // Qt sends this event in place of the second press, so MousePress does not run and OnMouseDown
    // is called from here. grid_ is tested again after each handler because a handler may have
    // destroyed the grid, which clears the pointer through Detach.
    if (event->button() == Qt::LeftButton && grid_->OnDblClick) grid_->OnDblClick();
    if (grid_ && grid_->OnMouseDown) {
      const QPoint at = event->position().toPoint();
      grid_->OnMouseDown(ButtonOf(event->button()), at.x(), at.y());
    }
    // The second press of a double-click begins no drag, even when the
    // owner asks for one as on every press: the double-click may have opened
    // a window, and the button that would end the drag is already up.
    if (grid_) grid_->drag_.Cancel();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!grid_ || !grid_->HandleKey(event->key(), event->modifiers(), FromQt(event->text())))
      QAbstractScrollArea::keyPressEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    QAbstractScrollArea::focusInEvent(event);
    // Paint marks the focused cell from the widget's focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
  }

 private:
  DrawGrid* grid_;
};

// The View is created before the grid's own members exist, so its constructor may only store the
// grid's address. The grid starts with 5 columns and 5 rows, the row height taken from the font.
DrawGrid::DrawGrid(Container& parent, const forms::Bounds& bounds)
    : Control(parent, new View(*this, parent.ClientWidget()), bounds) {
  defaultRowHeight_ = QFontMetrics(Widget()->font()).height() + 4;
  colWidths_.assign(5, defaultColWidth_);
  rowHeights_.assign(5, defaultRowHeight_);
  UpdateScroll();
}

DrawGrid::~DrawGrid() {
  // Cancelling restores the override cursor if the grid goes away in the middle of a drag.
  drag_.Cancel();
  if (Widget()) static_cast<View*>(Widget())->Detach();
}

QAbstractScrollArea* DrawGrid::area() const { return static_cast<QAbstractScrollArea*>(Widget()); }

void DrawGrid::CheckCol(int col) const {
  if (col < 0 || col >= ColCount()) throw GridError("Grid index out of range");
}
// The -1 that ClearRow leaves in row_ is not a valid argument here, so SetRow(-1) throws.
void DrawGrid::CheckRow(int row) const {
  if (row < 0 || row >= RowCount()) throw GridError("Grid index out of range");
}

namespace {

constexpr const char* kFixedColsError = "Fixed column count must be less than column count";
constexpr const char* kFixedRowsError = "Fixed row count must be less than row count";

// Columns and rows keep the same rules: one axis of sizes, its fixed count
// and the current index on it.
void SetAxisCount(std::vector<int>& sizes, int fixed, int& current, int newSize, int count, const char* fixedError) {
  // The checks come before any change, so a throw leaves the axis as it was. Shrinking drops the
  // sizes at the end and growing again gives new entries the default size. The current index is
  // pulled back to the last entry: going from 5 to 3 with index 4 current makes it 2, while a
  // cleared -1 stays.
  if (count < 1) throw GridError("Too many rows or columns deleted");
  if (fixed >= count) throw GridError(fixedError);
  sizes.resize(static_cast<std::size_t>(count), newSize);
  current = std::min(current, count - 1);
}

void SetAxisFixed(int& fixed, int& current, int count, int total, const char* fixedError) {
  if (count < 0) throw GridError("Grid index out of range");
  // At least one entry must stay unfixed; MoveCurrent relies on this for a valid clamping range.
  if (count >= total) throw GridError(fixedError);
  fixed = count;
  // The current index may not lie on a fixed entry, so it moves up to the first scrolling one. A
  // cleared row becomes current again by this.
  current = std::max(current, count);
}

}  // namespace

void DrawGrid::SetColCount(int count) {
  SetAxisCount(colWidths_, fixedCols_, col_, defaultColWidth_, count, kFixedColsError);
  UpdateScroll();
}

void DrawGrid::SetRowCount(int count) {
  SetAxisCount(rowHeights_, fixedRows_, row_, defaultRowHeight_, count, kFixedRowsError);
  UpdateScroll();
}

void DrawGrid::SetFixedCols(int count) {
  SetAxisFixed(fixedCols_, col_, count, ColCount(), kFixedColsError);
  UpdateScroll();
}

void DrawGrid::SetFixedRows(int count) {
  SetAxisFixed(fixedRows_, row_, count, RowCount(), kFixedRowsError);
  UpdateScroll();
}

// Replaces every column's width, including those set one by one or sized by the user, and serves
// columns added later.
void DrawGrid::SetDefaultColWidth(int width) {
  defaultColWidth_ = width;
  std::fill(colWidths_.begin(), colWidths_.end(), width);
  UpdateScroll();
}

void DrawGrid::SetDefaultRowHeight(int height) {
  defaultRowHeight_ = height;
  std::fill(rowHeights_.begin(), rowHeights_.end(), height);
  UpdateScroll();
}

int DrawGrid::ColWidths(int col) const {
  CheckCol(col);
  return colWidths_[static_cast<std::size_t>(col)];
}

void DrawGrid::SetColWidths(int col, int width) {
  CheckCol(col);
  colWidths_[static_cast<std::size_t>(col)] = width;
  UpdateScroll();
}

int DrawGrid::RowHeights(int row) const {
  CheckRow(row);
  return rowHeights_[static_cast<std::size_t>(row)];
}

void DrawGrid::SetRowHeights(int row, int height) {
  CheckRow(row);
  rowHeights_[static_cast<std::size_t>(row)] = height;
  UpdateScroll();
}

void DrawGrid::SetCol(int col) {
  CheckCol(col);
  // No OnClick runs for a move from code. A fixed column is clamped to the first scrolling one,
  // and a cleared row becomes the first scrolling row.
  MoveCurrent(col, row_, false);
}

void DrawGrid::SetRow(int row) {
  CheckRow(row);
  MoveCurrent(col_, row, false);
}

void DrawGrid::ClearRow() {
  if (row_ < 0) return;
  // The column stays as it is; -1 matches no row in Paint, so nothing is drawn selected.
  row_ = -1;
  Invalidate();
}

void DrawGrid::SetTopRow(int row) {
  // The scroll bar limits the value to its range, and topRow_ follows in scrollContentsBy, so the
  // row asked for need not become the top one.
  area()->verticalScrollBar()->setValue(row - fixedRows_);
}

void DrawGrid::SetRowSelect(bool rowSelect) {
  rowSelect_ = rowSelect;
  Invalidate();
}

int DrawGrid::FixedWidth() const {
  int width = 0;
  for (int c = 0; c < fixedCols_; ++c) width += colWidths_[static_cast<std::size_t>(c)];
  return width;
}

int DrawGrid::FixedHeight() const {
  int height = 0;
  for (int r = 0; r < fixedRows_; ++r) height += rowHeights_[static_cast<std::size_t>(r)];
  return height;
}

// Counts only rows that fit whole below the fixed ones: with rows of 20 and a viewport of 110, 1
// fixed row leaves 90, which holds 4. The result can be 0, so callers raise it to 1 where they
// need a step.
int DrawGrid::VisibleRowCount() const {
  const int room = area()->viewport()->height() - FixedHeight();
  int count = 0;
  for (int r = topRow_, used = 0; r < RowCount(); ++r) {
    used += rowHeights_[static_cast<std::size_t>(r)];
    if (used > room) break;
    ++count;
  }
  return count;
}

void DrawGrid::UpdateScroll() {
  QAbstractScrollArea* a = area();
  // Vertical: by whole rows, so that the last one ends at the bottom.
  const int room = a->viewport()->height() - FixedHeight();
  // Walks back from the last row while rows still fit. With 10 rows of 20, 1 fixed and 90 pixels
  // of room, rows 9 to 6 take 80 and row 5 would make 100, so the last top row is 6 and the range
  // is 0 to 5.
  int lastTop = RowCount() - 1;
  for (int used = 0; lastTop >= fixedRows_; --lastTop) {
    used += rowHeights_[static_cast<std::size_t>(lastTop)];
    if (used > room) break;
  }
  lastTop = std::max(fixedRows_, lastTop + 1);
  a->verticalScrollBar()->setRange(0, lastTop - fixedRows_);
  a->verticalScrollBar()->setPageStep(std::max(1, VisibleRowCount()));
  // Narrowing the range may have moved the bar's value, so the top row is read back from it.
  topRow_ = fixedRows_ + a->verticalScrollBar()->value();
  // Horizontal: by pixels of the scrolling columns.
  int width = 0;
  for (int c = fixedCols_; c < ColCount(); ++c) width += colWidths_[static_cast<std::size_t>(c)];
  const int hroom = a->viewport()->width() - FixedWidth();
  a->horizontalScrollBar()->setRange(0, std::max(0, width - hroom));
  a->horizontalScrollBar()->setPageStep(std::max(1, hroom));
  a->viewport()->update();
}

int DrawGrid::LeftCol() const { return fixedCols_; }

// The rectangle is in viewport pixels and is empty for a bad index, a row scrolled off above or
// one starting below the viewport. Scrolling columns shift by the horizontal bar and may reach
// under the fixed ones: with a fixed column of 50, others of 64 and a scroll of 30, column 2
// starts at 50 + 64 - 30 = 84.
QRect DrawGrid::CellRect(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return {};
  int x = 0;
  for (int c = 0; c < col; ++c) x += colWidths_[static_cast<std::size_t>(c)];
  if (col >= fixedCols_) x -= area()->horizontalScrollBar()->value();
  int y = 0;
  if (row < fixedRows_) {
    for (int r = 0; r < row; ++r) y += rowHeights_[static_cast<std::size_t>(r)];
  } else {
    if (row < topRow_) return {};
    y = FixedHeight();
    for (int r = topRow_; r < row; ++r) y += rowHeights_[static_cast<std::size_t>(r)];
  }
  const QRect rect(x, y, colWidths_[static_cast<std::size_t>(col)], rowHeights_[static_cast<std::size_t>(row)]);
  if (y >= area()->viewport()->height()) return {};
  return rect;
}

// A row is drawn while it starts inside the viewport; the width of its cells
// (a hidden column is 0 wide) has no say in that.
bool DrawGrid::RowShown(int row) const {
  if (row < 0 || row >= RowCount()) return false;
  // Fixed rows count as shown whatever the viewport's height.
  if (row < fixedRows_) return true;
  if (row < topRow_) return false;
  int y = FixedHeight();
  for (int r = topRow_; r < row; ++r) y += rowHeights_[static_cast<std::size_t>(r)];
  return y < area()->viewport()->height();
}

// col and row are written only on a hit. Columns are tried from the left, so where a scrolled cell
// lies under a fixed one, the fixed one is found.
bool DrawGrid::MouseToCell(int x, int y, int& col, int& row) const {
  for (int r = 0; r < RowCount(); ++r) {
    if (r >= fixedRows_ && r < topRow_) continue;
    if (!RowShown(r)) break;
    // Even when column 0 has no width, its rectangle still carries the row's top and bottom.
    const QRect first = CellRect(0, r);
    if (y < first.top() || y > first.bottom()) continue;
    for (int c = 0; c < ColCount(); ++c) {
      const QRect cell = CellRect(c, r);
      if (cell.isEmpty()) continue;  // a column sized to nothing
      if (c >= fixedCols_ && cell.right() < FixedWidth()) continue;  // scrolled away
      if (x >= cell.left() && x <= cell.right()) {
        col = c;
        row = r;
        return true;
      }
    }
    return false;
  }
  return false;
}

void DrawGrid::Invalidate() { area()->viewport()->update(); }

void DrawGrid::Paint(QPainter& painter, const QRect& clip) {
  const QPalette& palette = area()->palette();
  const bool focused = area()->hasFocus();
  const int fixedWidth = FixedWidth();
  const int fixedHeight = FixedHeight();
  const int bottom = area()->viewport()->height();
  for (int r = 0; r < RowCount(); ++r) {
    if (r >= fixedRows_ && r < topRow_) continue;
    if (!RowShown(r)) break;
    for (int c = 0; c < ColCount(); ++c) {
      QRect rect = CellRect(c, r);
      if (rect.isEmpty()) continue;  // a column sized to nothing hides only itself
      // Scrolling cells stay out from under the fixed ones.
      QRect visible = rect;
      if (c >= fixedCols_) visible.setLeft(std::max(visible.left(), fixedWidth));
      if (r >= fixedRows_) visible.setTop(std::max(visible.top(), fixedHeight));
      if (visible.isEmpty() || !visible.intersects(clip)) continue;
      GridDrawState state;
      state.Fixed = c < fixedCols_ || r < fixedRows_;
      // With row selection the whole row is selected, but only the cell in the current column also
      // counts as focused.
      state.Selected = !state.Fixed && r == row_ && (rowSelect_ || c == col_);
      state.Focused = state.Selected && focused && c == col_;
      painter.save();
      painter.setClipRect(visible);
      const QRect inner = rect.adjusted(0, 0, -1, -1);  // room for the grid lines
      painter.fillRect(inner, state.Fixed      ? palette.color(QPalette::Button)
                              : state.Selected ? palette.color(QPalette::Highlight)
                                               : palette.color(QPalette::Base));
      painter.setPen(state.Selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
      painter.setFont(area()->font());
      if (OnDrawCell) OnDrawCell(painter, c, r, inner, state);
      // Drops the clip and whatever the owner's handler changed on the painter before the grid
      // lines are drawn.
      painter.restore();
      painter.setPen(palette.color(QPalette::Mid));
      painter.drawLine(rect.topRight(), rect.bottomRight());
      painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    }
  }
  // Drawn after the cells so that the line marking the new border lies on top of them.
  if (sizingCol_ >= 0) {
    painter.setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
    painter.drawLine(sizingX_, 0, sizingX_, bottom);
  }
}

// All moves of the current cell by key, mouse or SetCol and SetRow meet here. Targets outside the
// scrolling cells are clamped, so callers may pass row - page without checking. OnClick comes
// last, when the new cell is set and in view, and only if a user's move changed something.
void DrawGrid::MoveCurrent(int col, int row, bool byUser) {
  col = std::clamp(col, fixedCols_, ColCount() - 1);
  row = std::clamp(row, fixedRows_, RowCount() - 1);
  const bool moved = col != col_ || row != row_;
  col_ = col;
  row_ = row;
  ScrollInView();
  Invalidate();
  if (moved && byUser && OnClick) OnClick();
}

// Going down, it scrolls one row at a time because rows may differ in height and the visible count
// is taken anew at each step. With 4 visible rows, top row 1 and current row 7, the top row goes
// to 2, 3 and then 4, which shows 4 to 7. The topRow_ < row_ test ends the loop for a row taller
// than the room.
void DrawGrid::ScrollInView() {
  if (row_ < topRow_) {
    SetTopRow(row_);
    return;
  }
  while (row_ >= topRow_ + std::max(1, VisibleRowCount()) && topRow_ < row_) SetTopRow(topRow_ + 1);
}

// Returns true when the key is used up; otherwise the View passes it to the scroll area. The
// owner's OnKeyDown comes first and can swallow the key by setting it to 0. With 1 fixed row and
// none current, the start is row 0, so Down goes to row 1.
bool DrawGrid::HandleKey(int qtKey, Qt::KeyboardModifiers mods, const std::string& text) {
  int key = VirtualKey(qtKey);
  if (key && OnKeyDown) {
    OnKeyDown(key);
    if (key == 0) return true;
  }
  const int page = std::max(1, VisibleRowCount());
  // With no row current, the keys move from just above the first row.
  const int row = std::max(row_, fixedRows_ - 1);
  switch (qtKey) {
    case Qt::Key_Up: MoveCurrent(col_, row - 1, true); return true;
    case Qt::Key_Down: MoveCurrent(col_, row + 1, true); return true;
    case Qt::Key_PageUp: MoveCurrent(col_, row - page, true); return true;
    case Qt::Key_PageDown: MoveCurrent(col_, row + page, true); return true;
    case Qt::Key_Left:
      // With row selection the key is still used up, so it does not scroll the area sideways.
      if (!rowSelect_) MoveCurrent(col_ - 1, row, true);
      return true;
    case Qt::Key_Right:
      if (!rowSelect_) MoveCurrent(col_ + 1, row, true);
      return true;
    case Qt::Key_Home:
      if (rowSelect_ || (mods & Qt::ControlModifier)) MoveCurrent(col_, fixedRows_, true);
      else MoveCurrent(fixedCols_, row, true);
      return true;
    case Qt::Key_End:
      if (rowSelect_ || (mods & Qt::ControlModifier)) MoveCurrent(col_, RowCount() - 1, true);
      else MoveCurrent(ColCount() - 1, row, true);
      return true;
    default: break;
  }
  // Only text of exactly one byte is reported as a character, and not with Ctrl or Alt held.
  if (text.size() == 1 && OnKeyPress && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
    char c = text[0];
    OnKeyPress(c);
    return true;
  }
  return false;
}

// Finds the column whose right border is within reach of x, only in the band of fixed rows; with
// none, no column can be sized. A column covering pixels 0 to 63 has its border at 64, so x from
// 61 to 67 grabs it. Where borders lie close together, the leftmost column wins.
int DrawGrid::SizingBorder(int x, int y) const {
  if (!colSizing_ || y < 0 || y >= FixedHeight()) return -1;
  for (int c = 0; c < ColCount(); ++c) {
    const QRect cell = CellRect(c, 0);
    if (c >= fixedCols_ && cell.right() < FixedWidth()) continue;
    if (std::abs(x - (cell.right() + 1)) <= kSizingMargin) return c;
  }
  return -1;
}

void DrawGrid::MousePress(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Kept before any handler runs, because OnMouseDown may call BeginDrag, which measures the drag
  // from this point.
  pressedAt_ = event->globalPosition().toPoint();
  area()->setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton) {
    if (const int border = SizingBorder(at.x(), at.y()); border >= 0) {
      sizingCol_ = border;
      sizingX_ = at.x();
      Invalidate();
      // A press that starts sizing is not reported to the owner, and neither is the release that
      // ends it.
      return;
    }
    int col = 0, row = 0;
    // The current cell moves before OnMouseDown runs, so that handler sees the new one. Fixed
    // cells and the other buttons leave it where it was.
    if (MouseToCell(at.x(), at.y(), col, row) && col >= fixedCols_ && row >= fixedRows_) MoveCurrent(col, row, true);
  }
  if (OnMouseDown) OnMouseDown(ButtonOf(event->button()), at.x(), at.y());
}

void DrawGrid::MouseMove(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (sizingCol_ >= 0) {
    sizingX_ = at.x();
    Invalidate();
    return;
  }
  if (event->buttons() & Qt::LeftButton) {
    // While a drag runs the tracker sets the cursor, so the border check below is skipped.
    if (drag_.Move(event->globalPosition().toPoint())) return;
  }
  area()->viewport()->setCursor(SizingBorder(at.x(), at.y()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void DrawGrid::MouseRelease(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (sizingCol_ >= 0 && event->button() == Qt::LeftButton) {
    const int col = sizingCol_;
    // Cleared before anything else so that the sizing line disappears even when the width is
    // refused.
    sizingCol_ = -1;
    const QRect cell = CellRect(col, 0);
    // The left edge already includes the scroll offset: a column starting at 50 and released at
    // 130 becomes 80 wide.
    const int width = at.x() - cell.left();
    Invalidate();
    // Too narrow a column would be lost to the user: the border stays.
    if (width <= 1) return;
    SetColWidths(col, width);
    if (OnColumnSized) OnColumnSized(col, width);
    return;
  }
  // The drop is finished before OnMouseUp runs.
  if (event->button() == Qt::LeftButton) drag_.Release(event->globalPosition().toPoint());
  if (OnMouseUp) OnMouseUp(ButtonOf(event->button()), at.x(), at.y());
}

// Meant for a press already under way: the threshold counts from the last press seen by
// MousePress, not from where the pointer is now.
void DrawGrid::BeginDrag(int threshold) { drag_.Arm(*this, pressedAt_, threshold); }

// Sends a real press and release to the viewport, so the click takes the same path as a user's,
// handlers included. The cell must have a size and its row must be in view, otherwise this throws.
void DrawGrid::ClickCell(int col, int row, MouseButton button) {
  const QRect rect = CellRect(col, row);
  if (rect.isEmpty()) throw GridError("Grid index out of range");
  const QPoint at = rect.center();
  const Qt::MouseButton qb = button == MouseButton::Right ? Qt::RightButton
                             : button == MouseButton::Middle ? Qt::MiddleButton : Qt::LeftButton;
  const QPoint global = area()->viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, qb, qb, Qt::NoModifier);
  QApplication::sendEvent(area()->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, qb, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(area()->viewport(), &release);
}

void DrawGrid::PressKey(int qtKey, std::string_view text) {
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, ToQt(text));
  // Keys go to the scroll area itself, whose keyPressEvent handles them, while the mouse events
  // above go to its viewport.
  QApplication::sendEvent(area(), &press);
}

}  // namespace forms
