#include "editor/main/KeyRemapper.h"

#include <algorithm>
#include <utility>

#include "editor/commands/DialogEngine.h"
#include "forms/Canvas.h"
#include "forms/Scale.h"

namespace editor {

namespace {

constexpr int kCell = 20;

// Where each grid's rows sit in the table: upper case, lower case, digits,
// then punctuation.
constexpr int kUpperFirst = 0;
constexpr int kLowerFirst = 26;
constexpr int kNumFirst = 52;
constexpr int kPunctFirst = 62;

void FillCell(QPainter& canvas, const QRect& rect, bool selected, bool fixedColumn) {
  const QPalette palette;
  const QColor back = fixedColumn ? QColor(192, 192, 192) : selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
  canvas.fillRect(rect, back);
  canvas.setPen(selected && !fixedColumn ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
}

}  // namespace

// ------------------------------------------------------------ TDoSwapSpecial

TDoSwapSpecial::TDoSwapSpecial(forms::Owner owner) : Form(owner) {
  SetCaption("Select Character");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetClientSize(28 * kCell + 20, 214);
  SymbolGrid.SetColCount(28);
  SymbolGrid.SetRowCount(8);
  SymbolGrid.SetFixedCols(0);
  SymbolGrid.SetFixedRows(0);
  // A grid's cells are in the screen's pixels: the designed cell, scaled as the form is.
  SymbolGrid.SetDefaultColWidth(forms::CellToPixels(*this, kCell));
  SymbolGrid.SetDefaultRowHeight(forms::CellToPixels(*this, kCell));
  SymbolGrid.OnDrawCell = [](QPainter& canvas, int col, int row, const QRect& rect, forms::GridDrawState state) {
    FillCell(canvas, rect, state.Selected, false);
    QFont bold = canvas.font();
    bold.setBold(true);
    canvas.setFont(bold);
    forms::Canvas(canvas).TextOut(rect.left() + 4, rect.top() + 1, std::string(1, static_cast<char>(CharacterAt(col, row))));
  };
  SymbolGrid.OnDblClick = [this] { OkButtonClick(); };
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  CancelButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  Created();
}

void TDoSwapSpecial::FormShow() {
  const int screenHeight = Ctx().ScreenHeight();
  SetLeft((Ctx().ScreenWidth() - Width()) / 2);
  // Below the clicked cell when there is room, else above it, else centred.
  const int below = screenHeight - BelowY;
  const int above = BelowY;
  int top = BelowY;
  if (below < above - 50) {
    top = BelowY - Height() - 50;
    if (top < 0) top = (screenHeight - Height()) / 2;
  } else if (top + Height() > screenHeight + 40) {
    top = (screenHeight - Height()) / 2;
  }
  SetTop(top);
  const int index = std::clamp(Preselect, 0, 28 * 8 - 1);
  SymbolGrid.SetRow(index / 28);
  SymbolGrid.SetCol(index % 28);
  SymbolGrid.SetFocus();
}

void TDoSwapSpecial::OkButtonClick() {
  Character = CharacterAt(SymbolGrid.Col(), SymbolGrid.Row());
  Chosen = true;
  SetModalResult(forms::mrOk);
}

// --------------------------------------------------------------- TDoSwapKeys

TDoSwapKeys::TDoSwapKeys(forms::Owner owner, MainLink& link, foundation::TSwapTableAccess live, std::string remapFile)
    : Form(owner), link_(link), live_(std::move(live)), remapFile_(std::move(remapFile)) {
  SetCaption("Keyboard Remapper");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetClientSize(520, 364);
  SetUpGrid(UpperGrid, 26);
  SetUpGrid(LowerGrid, 26);
  SetUpGrid(PunctGrid, 31);
  SetUpGrid(NumGrid, 10);
  OkButton.SetDefault(true);
  OkButton.SetCancel(true);  // Escape closes as OK does: changes are made as they happen
  OkButton.OnClick = [this] { SetModalResult(forms::mrOk); };
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, "Keyboard Remapper"); };
  Created();
}

void TDoSwapKeys::SetUpGrid(forms::DrawGrid& grid, int rows) {
  grid.SetColCount(2);
  grid.SetRowCount(rows);
  grid.SetFixedCols(0);
  grid.SetFixedRows(0);
  // A grid's cells are in the screen's pixels: the designed cells, scaled as the form is.
  grid.SetDefaultRowHeight(forms::CellToPixels(*this, kCell));
  grid.SetColWidths(0, forms::CellToPixels(*this, kCell));
  grid.SetColWidths(1, forms::CellToPixels(*this, 74));
  grid.OnDrawCell = [this, &grid](QPainter& canvas, int col, int row, const QRect& rect, forms::GridDrawState state) {
    FillCell(canvas, rect, state.Selected, col == 0);
    const int entry = FirstEntry(grid) + row;
    std::string text;
    bool bold = false;
    if (col == 0) {
      text.assign(1, static_cast<char>(foundation::IdentitySwapTable()[entry]));
    } else if (table_) {
      const std::uint8_t replacement = (*table_)[entry];
      bold = replacement != 0;
      text = bold ? std::string(1, static_cast<char>(replacement)) : std::string("none");
    }
    if (text.empty()) return;
    QFont font = canvas.font();
    font.setBold(bold);
    canvas.setFont(font);
    forms::Canvas out(canvas);
    out.TextOut(rect.left() + (rect.width() - out.TextWidth(text)) / 2, rect.top() + 1, text);
  };
  grid.OnDblClick = [this, &grid] {
    if (grid.Col() == 1) ChangeCell(grid, grid.Row());
  };
}

int TDoSwapKeys::FirstEntry(const forms::DrawGrid& grid) const {
  if (&grid == &UpperGrid) return kUpperFirst;
  if (&grid == &LowerGrid) return kLowerFirst;
  if (&grid == &NumGrid) return kNumFirst;
  return kPunctFirst;
}

void TDoSwapKeys::FormShow() {
  changed_ = false;
  UpdateGrid();
}

void TDoSwapKeys::UpdateGrid() {
  table_ = live_.Pull ? live_.Pull() : std::nullopt;
  for (forms::DrawGrid* grid : {&UpperGrid, &LowerGrid, &PunctGrid, &NumGrid}) grid->Invalidate();
}

void TDoSwapKeys::ChangeCell(forms::DrawGrid& grid, int row) {
  const int entry = FirstEntry(grid) + row;
  // A macro file without a remap file beside it could not record the change.
  if (remapFile_.empty()) return UpdateGrid();
  auto current = live_.Pull ? live_.Pull() : std::nullopt;
  if (!current) return UpdateGrid();  // no tray program: nothing to change
  TDoSwapSpecial pick{forms::Owner(*this)};
  pick.Preselect = std::max(0, (*current)[entry] - 32);
  const QRect cell = grid.CellRect(1, row);
  pick.BelowY = Top() + (Height() - ClientHeight()) + grid.Top() + cell.bottom();
  pick.ShowModal();
  if (pick.Chosen) {
    const foundation::TSwapTable before = *current;
    (*current)[entry] = pick.Character;
    if (live_.Push && live_.Push(*current)) {
      // The file follows each change; when it cannot, the live table goes
      // back, so what the tray program replaces is always what the file holds.
      if (foundation::SaveSwapKeys(link_.Program(), remapFile_, live_)) {
        changed_ = true;
      } else {
        live_.Push(before);
      }
    }
  }
  UpdateGrid();
}

void TDoSwapKeys::FormClose() {
  if (changed_) link_.PostToPlayer(foundation::TRunCommand::ReloadRemap);
  changed_ = false;
}

}  // namespace editor
