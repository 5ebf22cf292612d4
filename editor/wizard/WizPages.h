#pragma once
// The Quick Wizard's pages as data: for each page Panel1 … Panel90, its plain
// texts and its named controls with their kind, caption, maximum length,
// items and design state, the panels with what they hold, and how each page
// and panel stands: which caption goes with which field, what sits side by
// side, how many rows a list shows. The wizard form builds every page from
// this table with one routine (QuickWiz.cpp), so a page's texts, names and
// arrangement live in one place. Texts are Windows-1252 bytes.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "forms/Types.h"

namespace editor::wizard {

inline constexpr int kWizPageCount = 90;

enum class CtlKind {
  Text,        // a plain, unnamed label
  Label,
  Edit,
  HotKey,      // the edit in which a hot key is picked by pressing it
  Memo,
  Button,
  Check,
  Radio,
  Combo,
  List,
  Grid,
  Spin,
  IconButton,
  Panel,
};

// One line of a page or panel, from the top down. A reference is a control's
// name, "#n" for the n-th plain text of that page or panel (from 0, in table
// order), or "A|B" for controls that take turns in one spot (one is shown at
// a time). Controls placed with At keep their place and are in no line.
enum class LineKind {
  Row,      // side by side, left to right
  Field,    // the first reference is the caption, beside the rest
  Over,     // the first reference is the caption, above the rest
  Indent,   // side by side, set in under the choice above it
  Columns,  // the references in two columns, down the first one then the other
  Fill,     // the height the page has to spare goes here
  Turns,    // groups of lines that take turns in one spot (one shown at a time)
  Heads,    // texts over the columns of the macro rows below them, as wide as those columns
};

// The macro rows' columns (activation, nickname, scope), in sevenths of a row.
inline constexpr std::array<int, 3> kMacroRowSevenths{2, 3, 2};

struct LineDesc {
  LineKind Kind = LineKind::Row;
  std::vector<std::string> Refs;
  std::vector<std::vector<LineDesc>> Groups;  // Turns only
};

struct CtlDesc {
  CtlKind Kind = CtlKind::Text;
  std::string Name;     // empty for plain texts
  std::string Caption;  // an edit's or combo's design text
  int MaxLength = 0;    // 0: no limit
  std::vector<std::string> ItemTexts;
  bool HiddenAtDesign = false;
  bool DisabledAtDesign = false;
  bool IsSorted = false;
  bool IsOwnerDrawn = false;
  bool IsMultiSelect = false;
  bool IsDropList = false;
  bool IsMasked = false;
  forms::Bounds Place{};  // a width of 0 leaves the place to the page's lines
  int ListRows = 0;       // the rows a list shows at the least; 0: five
  int TextLines = 0;      // the lines a label whose text is set while the wizard runs makes room for
  bool IsListing = false; // a label that lists one item a line, never wrapped
  bool IsName = false;    // a label that shows one short name set while the wizard runs: one line, as wide as its text
  bool IsCover = false;   // a chooser a button opens over its page: it covers the whole page, however large the page grows
  std::vector<CtlDesc> Contents;  // a panel's controls
  std::vector<LineDesc> Lines;    // a panel's arrangement; none: one control a line, in table order

  CtlDesc& Max(int n) { MaxLength = n; return *this; }
  CtlDesc& Default(std::string text) { Caption = std::move(text); return *this; }
  CtlDesc& Items(std::vector<std::string> items) { ItemTexts = std::move(items); return *this; }
  CtlDesc& Hidden() { HiddenAtDesign = true; return *this; }
  CtlDesc& Disabled() { DisabledAtDesign = true; return *this; }
  CtlDesc& Sorted() { IsSorted = true; return *this; }
  CtlDesc& OwnerDraw() { IsOwnerDrawn = true; return *this; }
  CtlDesc& MultiSelect() { IsMultiSelect = true; return *this; }
  CtlDesc& DropList() { IsDropList = true; return *this; }
  CtlDesc& Masked() { IsMasked = true; return *this; }
  CtlDesc& At(int left, int top, int width, int height) { Place = {left, top, width, height}; return *this; }
  CtlDesc& With(std::vector<CtlDesc> contents) { Contents = std::move(contents); return *this; }
  CtlDesc& Rows(int n) { ListRows = n; return *this; }
  CtlDesc& Holds(int lines) { TextLines = lines; return *this; }
  CtlDesc& Listing(int lines) { TextLines = lines; IsListing = true; return *this; }
  CtlDesc& ShortName() { TextLines = 1; IsName = true; return *this; }
  CtlDesc& CoversPage() { IsCover = true; return *this; }
  CtlDesc& Lay(std::vector<LineDesc> lines) { Lines = std::move(lines); return *this; }
};

struct PageDesc {
  PageDesc(int page, std::vector<CtlDesc> controls, std::vector<LineDesc> lines = {})
      : Page(page), Controls(std::move(controls)), Lines(std::move(lines)) {}
  int Page = 0;
  std::vector<CtlDesc> Controls;
  std::vector<LineDesc> Lines;  // none: one control a line, in table order
};

// Pages 1 … 90 in order (entry n - 1 is page n).
const std::vector<PageDesc>& WizPages();

// The named controls of a page, panels' contents included, in table order.
std::vector<const CtlDesc*> NamedControls(const PageDesc& page);

// The form's file dialogs, each with its filter ("description|pattern|…")
// and title.
struct WizFileDialog {
  const char* Name;
  const char* Filter;
  const char* Title;
};
const std::vector<WizFileDialog>& WizFileDialogs();

}  // namespace editor::wizard
