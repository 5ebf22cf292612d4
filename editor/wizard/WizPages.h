#pragma once
// The Quick Wizard's pages as data: for each page Panel1 … Panel90, its plain
// texts and its named controls with their kind, caption, maximum length,
// items and design state, and the panels with what they hold. The wizard form
// builds every page from this table with one routine (QuickWiz.cpp), so a
// page's texts and names live in one place. Texts are Windows-1252 bytes.
#include <string>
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
  forms::Bounds Place{};  // a width of 0 leaves the place to the page's flow
  std::vector<CtlDesc> Contents;  // a panel's controls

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
};

struct PageDesc {
  int Page = 0;
  std::vector<CtlDesc> Controls;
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
