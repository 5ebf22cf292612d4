#pragma once
// "Keyboard Remapper": the characters the hook library types in place of
// typed letters, digits and punctuation. The dialog edits the tray program's
// live table, and every change is written to the macro file's remap file at
// once, so the tray program never replaces a key the file does not record;
// a change the file cannot take is taken back from the live table.
#include <cstdint>
#include <optional>
#include <string>

#include "editor/main/MainLink.h"
#include "forms/Forms.h"
#include "foundation/CompanionFiles.h"

namespace editor {

// "Select Character": one of the characters 32 … 255.
class TDoSwapSpecial : public forms::Form {
 public:
  explicit TDoSwapSpecial(forms::Owner owner);

  forms::DrawGrid SymbolGrid{*this, {8, 8, 28 * 20 + 4, 8 * 20 + 4}};
  forms::Button OkButton{*this, "&Ok", {204, 180, 80, 25}};
  forms::Button CancelButton{*this, "&Cancel", {296, 180, 80, 25}};

  // Set by the opener: the cell to select (character − 32) and the bottom
  // edge, in screen pixels, of the cell that was double-clicked.
  int Preselect = 0;
  int BelowY = 0;
  // The results.
  bool Chosen = false;
  std::uint8_t Character = 0;

  static std::uint8_t CharacterAt(int col, int row) { return static_cast<std::uint8_t>(28 * row + col + 32); }
  void OkButtonClick();

 protected:
  void FormShow() override;
};

class TDoSwapKeys : public forms::Form {
 public:
  // `remapFile` is the remap file of the current macro file.
  TDoSwapKeys(forms::Owner owner, MainLink& link, foundation::TSwapTableAccess live, std::string remapFile);

  forms::Label UpperLabel{*this, "Upper Case", {8, 8, 120, 16}};
  forms::DrawGrid UpperGrid{*this, {8, 26, 120, 330}};
  forms::Label LowerLabel{*this, "Lower Case", {136, 8, 120, 16}};
  forms::DrawGrid LowerGrid{*this, {136, 26, 120, 330}};
  forms::Label PunctLabel{*this, "Punctuation", {264, 8, 120, 16}};
  forms::DrawGrid PunctGrid{*this, {264, 26, 120, 330}};
  forms::Label NumLabel{*this, "Numeric", {392, 8, 120, 16}};
  forms::DrawGrid NumGrid{*this, {392, 26, 120, 210}};
  forms::Button OkButton{*this, "&Ok", {392, 300, 80, 25}};
  forms::Button HelpButton{*this, "&Help", {392, 331, 80, 25}};

  // The table as last read from the live table; empty when it could not be
  // reached (no tray program), and then every replacement cell is empty.
  const std::optional<foundation::TSwapTable>& Shown() const { return table_; }
  bool Changed() const { return changed_; }

  // Reads the live table once and repaints the four grids.
  void UpdateGrid();
  // What a double-click on row `row` of `grid`'s second column does; the
  // host's tests call it with the dialog's answer already arranged.
  void ChangeCell(forms::DrawGrid& grid, int row);

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  // The first table entry of each grid's rows.
  int FirstEntry(const forms::DrawGrid& grid) const;
  void SetUpGrid(forms::DrawGrid& grid, int rows);

  MainLink& link_;
  foundation::TSwapTableAccess live_;
  std::string remapFile_;
  std::optional<foundation::TSwapTable> table_;
  bool changed_ = false;
};

}  // namespace editor
