#pragma once
// The script editor's "C&ommands" menu: every family of commands can be
// added from it without picking a kind in the command list. Each item names
// the kind its dialog starts on; the items are a table, and one routine puts
// them under the menu in the table's order, making each sub-menu where its
// first item comes.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "forms/MainMenu.h"

namespace editor::script {

struct CommandMenuRow {
  // The sub-menus from "C&ommands" down, joined by '|'.
  std::string_view Path;
  std::string_view Name;
  std::string_view Caption;
  // The kind the item's dialog is set to.
  int Kind;
};
const std::vector<CommandMenuRow>& CommandMenuRows();

// The kind of "Dial-Up Networking": offered only when the desktop has dial-up.
inline constexpr int kDialUpKind = 94;

// The insertion style of a menu-driven insert by the "Insert Method"
// setting: 2 (before the work line) for 1, 3 (after it) for 2, 1 (at the
// end) for every other value.
int AddStyleOf(int insertMethod);

// The items of the table under `parent`; choosing one calls `onItem` with
// its kind. The entries live as long as this object.
class CommandsMenu {
 public:
  CommandsMenu(forms::MenuEntry& parent, std::function<void(int kind)> onItem);
  ~CommandsMenu();
  // Each item is enabled when `usable` says its kind can be added.
  void EnableBy(const std::function<bool(int kind)>& usable);

 private:
  std::vector<std::unique_ptr<forms::MenuEntry>> entries_;
  std::vector<std::pair<forms::MenuEntry*, int>> items_;
};

}  // namespace editor::script
