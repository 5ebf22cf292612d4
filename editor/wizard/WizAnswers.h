#pragma once
// What the Quick Wizard's pages hold, read by control name (the names the
// pages give their controls, such as "P2HotKey" or "P14MyMemo"). The flow's
// skip rules, the answer checks and the macro builder read the pages only
// through this, so each of them is tested with a table of answers and no form.
// The wizard form answers from its controls; AnswerTable answers from maps.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/main/CaptureRequest.h"

namespace editor::wizard {

class WizAnswers {
 public:
  virtual ~WizAnswers() = default;
  // A radio button chosen or a check box ticked; false for any other control.
  virtual bool Chosen(std::string_view control) const = 0;
  // The text of an edit, memo or combo box as it stands (a memo's lines
  // joined by CR LF); empty for any other control.
  virtual std::string Text(std::string_view control) const = 0;
  // The selected row of a list or combo box, or the current cell of a grid
  // (column × 8 + row); -1 when nothing is selected.
  virtual int Index(std::string_view control) const = 0;
  // The selected rows of a multi-select list, in row order.
  virtual std::vector<int> Selected(std::string_view control) const = 0;
  // The rows of a list or combo box as shown.
  virtual std::vector<std::string> Items(std::string_view control) const = 0;
  // What each row of a list stands for, parallel to Items (a program's path
  // beside its shown name, a macro's number): never split from the shown text.
  virtual std::vector<std::string> Data(std::string_view control) const = 0;
};

// Answers given as data: what a test, or a caller without a form, fills in.
// Controls not named read as not chosen, empty, -1 and no rows.
class AnswerTable : public WizAnswers {
 public:
  AnswerTable& Choose(std::string control, bool chosen = true) { chosen_[std::move(control)] = chosen; return *this; }
  AnswerTable& SetText(std::string control, std::string text) { text_[std::move(control)] = std::move(text); return *this; }
  AnswerTable& SetIndex(std::string control, int index) { index_[std::move(control)] = index; return *this; }
  AnswerTable& SetSelected(std::string control, std::vector<int> rows) { selected_[std::move(control)] = std::move(rows); return *this; }
  AnswerTable& SetItems(std::string control, std::vector<std::string> rows, std::vector<std::string> data = {}) {
    data_[control] = std::move(data);
    items_[std::move(control)] = std::move(rows);
    return *this;
  }

  bool Chosen(std::string_view control) const override { return Find(chosen_, control, false); }
  std::string Text(std::string_view control) const override { return Find(text_, control, std::string{}); }
  int Index(std::string_view control) const override { return Find(index_, control, -1); }
  std::vector<int> Selected(std::string_view control) const override { return Find(selected_, control, std::vector<int>{}); }
  std::vector<std::string> Items(std::string_view control) const override { return Find(items_, control, std::vector<std::string>{}); }
  std::vector<std::string> Data(std::string_view control) const override { return Find(data_, control, std::vector<std::string>{}); }

 private:
  template <class T>
  static T Find(const std::map<std::string, T, std::less<>>& map, std::string_view key, T otherwise) {
    auto it = map.find(key);
    return it == map.end() ? otherwise : it->second;
  }
  std::map<std::string, bool, std::less<>> chosen_;
  std::map<std::string, std::string, std::less<>> text_;
  std::map<std::string, int, std::less<>> index_;
  std::map<std::string, std::vector<int>, std::less<>> selected_;
  std::map<std::string, std::vector<std::string>, std::less<>> items_;
  std::map<std::string, std::vector<std::string>, std::less<>> data_;
};

// What the wizard hands back to the editor's main window when it closes.
struct WizResult {
  bool Saved = false;        // a macro was built into the main window's current macro
  bool IsFloating = false;   // it is a floating menu
  bool TrayChanged = false;  // it is a pop-up menu reached from the tray
  bool AddToMenu = false;    // it goes into the existing menu named MenuName
  std::string MenuName;
  // That menu's macro number (page 9's row data): menus may share a nickname.
  // 0: the first menu named MenuName.
  int MenuMacro = 0;
  // A capture by example: the macro is appended and then recorded this way.
  std::optional<CaptureRequest> Capture;
  // The first-use set-up: the macros the user asked to make next, in the
  // order the main window runs their wizards (WizFirstUse.h).
  std::array<bool, 11> FirstUseChoices{};
};

}  // namespace editor::wizard
