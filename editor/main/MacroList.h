#pragma once
// The rows of the macro list: which macros of the open file are shown, in
// which order, and the text of every cell. The main window's grid draws from
// this and asks it which macro a row holds; nothing here needs a widget.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/MacroRec.h"

namespace hook {
class TGlobData;
}
namespace foundation {
struct TSettingsRec;
}

namespace editor {

// What the list knows of one macro: its entries of the activation table and
// its summary in the settings record.
struct MacroListItem {
  int Macro = 0;  // its number in the file
  foundation::TActivationCode Activation = 0;
  foundation::TScopeCode Scope = 0;
  std::string ScopeTitle;  // the title cut to 20 characters
  std::string Nickname;
  std::string Snipword;
  std::int32_t Category = 0;
  bool Active = true;
};

// Macros 1 … count as the table and the settings record hold them now.
std::vector<MacroListItem> MacroListItems(const hook::TGlobData& glob, const foundation::TSettingsRec& settings);

// The three sort settings, as digit texts: "Primary Sort" orders activation
// (1), nickname (2) and scope (3), of which the first two digits count;
// "Activation Sort" ranks hot key, Snipword, timed, none, window title, mouse
// click and floating menu; "Scope Sort" ranks global, window, program, pop-up
// menu, system and floating menu.
struct MacroListSort {
  std::string Primary = "123";
  std::string Activation = "1234567";
  std::string Scope = "123456";
};
MacroListSort MacroListSortOf(const foundation::TSettingsRec& settings);

// A right-button click on header column 2, 3 or 4 with "Sort Header" on
// makes that column the first key: the new "Primary Sort", or an empty text
// when the first key stays as it is.
std::string HeaderClickSort(int column, std::string_view primary);

// The texts of the Activation and Scope columns.
std::string ActivationText(foundation::TActivationCode activation, std::string_view snipword);
std::string ScopeText(foundation::TScopeCode scope, std::string_view scopeTitle);

// Grid columns; row 0 is the header.
enum MacroListColumn : int { colNumber = 0, colIcon, colActivation, colNickname, colScope };
inline constexpr int kMacroListColumns = 5;
inline constexpr std::size_t kMaxSearchText = 255;

class MacroList {
 public:
  // Rebuilds the rows: every macro (`category` -1) or those filed in that
  // category, in the order of the sort settings. The keys activation,
  // nickname and scope are compared one after another, so a long nickname
  // never reaches into the scope's place; macros alike in all three keep
  // their file order.
  void Fill(std::vector<MacroListItem> items, const MacroListSort& sort, std::int32_t category);

  // Rows shown, 1 … Rows(); 0 when the list is empty (it then shows one blank
  // row).
  int Rows() const { return static_cast<int>(rows_.size()); }
  bool ListEmpty() const { return rows_.empty(); }
  // The macro in a row (GridOrder); 0 for a row outside the list.
  int MacroAt(int row) const;
  const MacroListItem* ItemAt(int row) const;
  // The first row that shows the macro; -1 when it is not shown.
  int ReverseSort(int macro) const;

  // The text of a cell; row 0 gives the header. Column 1 holds the icon and
  // has no text in macro rows.
  std::string CellText(int column, int row) const;
  // An inactive macro's cells (not its number) are drawn grey and italic.
  bool Inactive(int row) const;

  // Typed search: the activation texts are searched for what was typed,
  // upper-cased. Each returns the row to select, or -1 to leave the selection.
  const std::string& SearchText() const { return searchText_; }
  void ClearSearch() { searchText_.clear(); }
  // Ctrl, Alt and the paging and arrow keys start a new search.
  void KeyDown(int virtualKey);
  int KeyPress(std::uint8_t c);
  int DoSearchIt() const;

 private:
  std::vector<MacroListItem> rows_;
  std::string searchText_;
};

}  // namespace editor
