#pragma once
// A grid whose cells the owner draws: columns and rows of their own sizes,
// fixed rows at the top and fixed columns at the left that stay in view while
// the rest scrolls, a current cell (or row) chosen with the mouse or the
// keys, and column borders the user drags in the fixed rows. Cells are
// numbered from the top left, fixed rows and columns included, as in the
// program's drawing code.
#include <QPainter>
#include <QRect>
#include <functional>
#include <string>
#include <string_view>
#include <stdexcept>
#include <vector>

#include "forms/Control.h"
#include "forms/Drag.h"

class QAbstractScrollArea;
class QMouseEvent;

namespace forms {

// Index and size errors of a grid, with the grid's own texts ("Grid index out
// of range", "Fixed column count must be less than column count").
class GridError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct GridDrawState {
  bool Selected = false;  // the current cell, or any cell of the current row with row selection
  bool Focused = false;   // the current cell while the grid has the focus
  bool Fixed = false;     // a cell of a fixed row or column
};

enum class MouseButton { Left, Right, Middle };

class DrawGrid : public Control {
 public:
  DrawGrid(Container& parent, const forms::Bounds& bounds);
  ~DrawGrid() override;

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  void SetColCount(int count);
  int RowCount() const { return static_cast<int>(rowHeights_.size()); }
  void SetRowCount(int count);
  int FixedCols() const { return fixedCols_; }
  void SetFixedCols(int count);
  int FixedRows() const { return fixedRows_; }
  void SetFixedRows(int count);

  // Sizes of new columns and rows, and of every one on a change. The default
  // row height starts from the height of a line in the grid's font.
  int DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int width);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int height);
  int ColWidths(int col) const;
  void SetColWidths(int col, int width);
  int RowHeights(int row) const;
  void SetRowHeights(int row, int height);

  // The current cell, always outside the fixed rows and columns. The row is
  // -1 while no row is current (ClearRow): then none shows as selected, and
  // the first row the user moves to or clicks, or SetRow, becomes current.
  int Col() const { return col_; }
  void SetCol(int col);
  int Row() const { return row_; }
  void SetRow(int row);
  void ClearRow();
  // The first scrolling row in view.
  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  // The number of scrolling rows wholly in view.
  int VisibleRowCount() const;

  // The whole current row shows as selected.
  void SetRowSelect(bool rowSelect);
  // The user may drag column borders in the fixed rows.
  void SetColSizing(bool sizing) { colSizing_ = sizing; }

  // The cell at (x, y) in the grid's pixels; false outside every cell.
  bool MouseToCell(int x, int y, int& col, int& row) const;
  // Where a cell is drawn, in the grid's pixels; empty when out of view.
  QRect CellRect(int col, int row) const;
  void Invalidate();

  // A press of the left button may begin a drag of this grid onto another
  // control once the pointer has moved `threshold` pixels (0: at once). Call
  // from OnMouseDown.
  void BeginDrag(int threshold);
  bool Dragging() const { return drag_.Dragging(); }

  // Draws one cell; the canvas is clipped to `rect` and filled with the
  // cell's background (the highlight when selected) before.
  std::function<void(QPainter& canvas, int col, int row, const QRect& rect, GridDrawState state)> OnDrawCell;
  // The user moved the current cell (mouse or keys).
  Event OnClick;
  Event OnDblClick;
  std::function<void(MouseButton button, int x, int y)> OnMouseDown;
  std::function<void(MouseButton button, int x, int y)> OnMouseUp;
  // A key went down, as its virtual-key code (VK_DOWN 40, …); setting it to 0
  // keeps the grid from acting on it.
  std::function<void(int& key)> OnKeyDown;
  // A typed character as a Windows-1252 byte; 0 keeps it from the grid.
  std::function<void(char& key)> OnKeyPress;
  // The user released a dragged column border: the column's new width, only
  // when above 1 (and then applied).
  std::function<void(int col, int newSize)> OnColumnSized;

  // Test host: presses and releases a button on a cell as the user would.
  void ClickCell(int col, int row, MouseButton button = MouseButton::Left);
  // Test host: a key press (Qt key code, and the character it types if any)
  // as the user would make it.
  void PressKey(int qtKey, std::string_view text = {});

 private:
  class View;
  friend class View;
  QAbstractScrollArea* area() const;
  void CheckCol(int col) const;
  void CheckRow(int row) const;
  int FixedWidth() const;
  int FixedHeight() const;
  bool RowShown(int row) const;
  int LeftCol() const;
  void Paint(QPainter& painter, const QRect& clip);
  void UpdateScroll();
  void MoveCurrent(int col, int row, bool byUser);
  void ScrollInView();
  bool HandleKey(int qtKey, Qt::KeyboardModifiers mods, const std::string& text);
  int SizingBorder(int x, int y) const;
  void MousePress(QMouseEvent* event);
  void MouseMove(QMouseEvent* event);
  void MouseRelease(QMouseEvent* event);

  std::vector<int> colWidths_;
  std::vector<int> rowHeights_;
  int fixedCols_ = 1, fixedRows_ = 1;
  int defaultColWidth_ = 64, defaultRowHeight_ = 24;
  int col_ = 1, row_ = 1, topRow_ = 1;
  bool rowSelect_ = false, colSizing_ = false;
  // Column border being dragged: its column, and the pointer's x.
  int sizingCol_ = -1, sizingX_ = 0;
  QPoint pressedAt_;  // screen point of the last press
  DragTracker drag_;
};

}  // namespace forms
