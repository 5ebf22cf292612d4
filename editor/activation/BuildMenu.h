#pragma once
// The menu builder: a pop-up or floating menu macro holds a list of other
// macros instead of a script, and LoomRun shows them as a menu when it is
// activated. `TDoBuildMenu` edits that list, the menu's name, its picture,
// whether it sits in the tray and how its rows are shown, in `CurMacro`; the
// opener writes the record.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/main/MacroList.h"
#include "forms/Containers.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/MainMenu.h"
#include "foundation/MacroRec.h"

class QEvent;
class QPainter;
class QPixmap;
class QRect;

namespace hook {
class TGlobData;
}

namespace editor {
class MainLink;
}

namespace editor::activation {

class MacroOpener;

inline constexpr std::size_t kMaxMenuEntries = 36;
inline constexpr std::string_view kNoMacroChosenText = "No macro selected.  Please select one.";
inline constexpr std::string_view kPerRowText = "Icons in a row or column must be between 1 and 20.";
// The picture of a menu that has none of its own.
inline constexpr std::string_view kMenuIconName = "MENU";

// What the "Quick Info" box says of a macro: its activation, name, scope,
// state, schedule and the start of its script, a blank line between each.
std::string MenuEntryInfo(const foundation::TMacroRec& macro);

// A list whose rows answer a right click: the button going down and coming
// up again over the same row.
class InfoListBox : public forms::ListBox {
 public:
  InfoListBox(forms::Container& parent, const forms::Bounds& bounds);
  std::function<void(int row)> OnRowInfo;

 protected:
  bool FilterEvent(QEvent* event) override;

 private:
  int downRow_ = -1;
};

class TDoBuildMenu : public forms::Form {
 public:
  TDoBuildMenu(forms::Form& owner, MainLink& link, foundation::TMacroRec& curMacro, const hook::TGlobData& glob);

  std::string OldNickName;
  std::uint8_t OldSysTray = 0;
  // Where the next entry goes: 1 at the end, 2 before the selected entry, 3
  // after it (the end too while no entry of the menu is selected).
  std::int32_t AddMode = 1;
  std::string IconName;
  // Set by the opener: 1 a menu already in the file, 0 a new one.
  std::uint8_t IsModify = 0;
  // Save stored the menu into `CurMacro`.
  std::uint8_t Saved = 0;
  // The tray's menus must be built again.
  std::uint8_t TrayChanged = 0;
  // Set by the opener: 1 a floating menu, 0 a pop-up menu.
  std::uint8_t IsFloating = 0;
  // The menu's own number in the file (0 for a new menu): a menu never
  // offers itself as one of its entries.
  int MenuNumber = 0;

  // The macro numbers of the two lists, top to bottom.
  std::vector<int> Available() const;
  std::vector<int> InMenu() const;

  void FillIt();
  void AddALine();
  void EnableDisable();
  void AddButtonClick();
  void InsertBeforeClick();
  void InsertAfterClick();
  void RemoveItClick();
  void DoUpClick();
  void DoDownClick();
  void MySpeedClick();
  void OkButtonClick();
  // The "Quick Info" box of a row of the available list and of the menu.
  void DoOBInfo(int row);
  void DoSBInfo(int row);

  forms::MainMenu BuildMenuBar{*this};
  forms::MenuEntry MenuFile{BuildMenuBar, "&File"};
  forms::MenuEntry MenuSave{MenuFile, "&Save"};
  forms::MenuEntry MenuExit{MenuFile, "E&xit"};
  forms::MenuEntry MenuHelp{BuildMenuBar, "&Help"};
  forms::PageControl MainPage{*this, {4, 28, 592, 372}};
  forms::TabSheet EditorPage{MainPage, "&Editor"};
  forms::Label OptionLabel{EditorPage, "Available Macros", {8, 4, 240, 17}};
  InfoListBox OptionBox{EditorPage, {8, 24, 240, 310}};
  forms::Label ScriptLabel{EditorPage, "Macros in Menu", {340, 4, 240, 17}};
  InfoListBox Script{EditorPage, {340, 24, 240, 310}};
  forms::Button AddButton{EditorPage, "&Add", {256, 40, 76, 25}};
  forms::Button InsertBefore{EditorPage, "I&nsert", {256, 72, 76, 25}};
  forms::Button InsertAfter{EditorPage, "&Insert", {256, 104, 76, 25}};
  forms::Button RemoveIt{EditorPage, "&Remove", {256, 136, 76, 25}};
  forms::Button DoUp{EditorPage, "&Up", {256, 200, 76, 25}};
  forms::Button DoDown{EditorPage, "&Down", {256, 232, 76, 25}};
  forms::TabSheet PropPage{MainPage, "&Properties"};
  forms::Label NickLabel{PropPage, "Nickname", {8, 8, 200, 17}};
  forms::Edit NickName{PropPage, {8, 28, 360, 21}};
  forms::SpeedButton MySpeed{PropPage, {380, 24, 24, 24}};
  forms::SpeedButton MySpeed2{PropPage, {412, 8, 40, 40}};
  forms::Label MenuType{PropPage, "", {8, 60, 200, 17}};
  forms::CheckBox SysTray{PropPage, "&Place in System Tray", {8, 84, 220, 20}};
  forms::Panel StylePanel{PropPage, {8, 112, 220, 80}};
  forms::RadioButton ShowText{StylePanel, "&First Part of Macro", {0, 0, 220, 20}};
  forms::RadioButton ShowIcon{StylePanel, "&Icons", {0, 26, 220, 20}};
  forms::RadioButton ShowNick{StylePanel, "&Nickname and Scope", {0, 52, 220, 20}};
  forms::Panel IconPanel{PropPage, {240, 112, 330, 140}};
  forms::ComboBox IconSize{IconPanel, {0, 0, 120, 21}, forms::ComboStyle::DropDownList};
  forms::Label PerRowLabel{IconPanel, "Maximum Icons per column or row", {0, 32, 240, 17}};
  forms::Edit NumPerRow{IconPanel, {250, 30, 40, 21}};
  forms::RadioButton Horz{IconPanel, "&Horizontal", {0, 60, 120, 20}};
  forms::RadioButton Vert{IconPanel, "&Vertical", {130, 60, 120, 20}};
  forms::Button OkButton{*this, "&Save", {180, 408, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {265, 408, 75, 25}};
  forms::Button HelpButton{*this, "&Help", {350, 408, 75, 25}};

 protected:
  void FormShow() override;

 private:
  struct Entry {
    std::string Text;
    int Macro = 0;
  };
  // Both lists drawn again from the entries, with the rows given selected.
  void ShowLists(int available, int inMenu);
  void StyleClick();
  void DrawRow(QPainter& canvas, const Entry& entry, const QRect& rect, bool selected);
  void MoveEntry(int by);
  void SetIcons(const QPixmap& picture);
  bool LoadInIcon(const std::string& name);
  void LoadInMenuIcon();
  const MacroListItem* Item(int macro) const;
  void ShowInfo(int macro);

  MainLink& link_;
  foundation::TMacroRec& cur_;
  const hook::TGlobData& glob_;
  std::vector<MacroListItem> macros_;
  std::vector<Entry> available_, menu_;
};

// The modify command on a pop-up or floating menu, in a command already
// begun on macro `n`: the builder opens on `CurMacro`, and a saved menu is
// written back and announced.
void EditMenu(MacroOpener& opener, int n);

}  // namespace editor::activation
