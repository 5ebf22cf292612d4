#pragma once
// A form's menu bar. The bar sits across the top of the form's client area
// (place the other controls below its Height()); its entries are members of
// the form like its controls, each made under the bar or under another entry:
//
//   forms::MainMenu MainMenu1{*this};
//   forms::MenuEntry File1{MainMenu1, "&File"};
//   forms::MenuEntry MenuPrint{File1, "&Print Script"};
//   forms::MenuEntry Sep1{File1, "-"};
//   forms::MenuEntry MenuCut{MenuEdit, "Cu&t", "Ctrl+X"};
//
// '&' marks an entry's accelerator: Alt plus the letter opens a menu of the
// bar, the bare letter picks an entry of the open menu. An entry with
// entries of its own opens a sub-menu; one without runs OnClick.
#include <QPointer>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Control.h"

class QAction;
class QMenu;
class QMenuBar;

namespace forms {

class MenuEntry;

class MainMenu : public Control {
 public:
  explicit MainMenu(Container& parent);
  // Test host: picks an entry by its captions from the bar down, joined by
  // '|' ("&File|&Print Script"), as the user would with the mouse: nothing
  // happens when an entry on the way is missing, hidden or disabled. Returns
  // whether an OnClick ran.
  bool Pick(std::string_view path);

 private:
  friend class MenuEntry;
  QMenuBar* bar() const;
  void Fit();
  std::vector<MenuEntry*> entries_;
};

class MenuEntry {
 public:
  // "-" makes a separator line. The shortcut reads "Ctrl+X", "F3",
  // "Shift+Del", …; it works while the form is active, menu closed or open.
  MenuEntry(MainMenu& menu, std::string_view caption, std::string_view shortcut = {});
  MenuEntry(MenuEntry& parent, std::string_view caption, std::string_view shortcut = {});
  ~MenuEntry();
  MenuEntry(const MenuEntry&) = delete;
  MenuEntry& operator=(const MenuEntry&) = delete;

  std::string Caption() const;
  void SetCaption(std::string_view caption);
  bool Checked() const;
  // Shows or clears a check mark before the caption.
  void SetChecked(bool checked);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  std::string ShortCut() const;
  void SetShortCut(std::string_view shortcut);
  int Count() const { return static_cast<int>(entries_.size()); }
  MenuEntry& Items(int index) const { return *entries_.at(static_cast<std::size_t>(index)); }

  // Runs OnClick as a choice of the entry does; nothing while disabled.
  void Click();
  Event OnClick;

  QAction* Action() const { return action_; }

 private:
  friend class MainMenu;
  MenuEntry(QWidget* owner, QWidget* window, std::string_view caption, std::string_view shortcut);
  QMenu* SubMenu();
  void Add(MenuEntry& child);

  QPointer<QAction> action_;
  QPointer<QMenu> menu_;  // made when the first entry goes under this one
  QWidget* window_;
  bool checked_ = false;
  std::vector<MenuEntry*> entries_;
};

}  // namespace forms
