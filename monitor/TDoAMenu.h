#pragma once
// "Choose A Macro": a menu macro's list of macros. A pop-up menu is shown
// modally and closes when an entry is chosen (its opener plays it); a
// floating menu stays on top of every window while it is active and hands
// each choice to its opener at once. An entry is chosen by a double click, a
// click on its icon, or its key: "0" … "9" for the first ten entries, then
// the letters.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "foundation/MacroRec.h"
#include "foundation/MacroStore.h"

namespace monitor {

// What the menu shows of one entry's macro.
struct TMenuEntry {
  int Macro = 0;
  std::string Nickname, Title, Snipword;
  // The beginning of the script, on one line.
  std::string ScriptStart;
  foundation::TScopeCode Scope = 0;
  foundation::TActivationCode Activation = 0;
  foundation::TMacroIcon Icon;
};

// The options of a menu record: its options text and its icon layout.
struct TMenuOptions {
  bool InTray = false;
  int Style = 3;      // 1 macro text, 2 icons, 3 nickname and scope
  int IconSize = 16;  // pixels
  bool Vertical = false;
  int PerRow = 9;
};
TMenuOptions MenuOptionsOf(const foundation::TMacroRec& menu);

// Entries as many as the two lists hold: 18 in the first, the rest in the second.
inline constexpr int kFirstListEntries = 18;
// Entry index -> its key ("0" … "9", "A" … "Z"); empty beyond the letters.
std::string EntryKey(int index);
// Key -> entry index (letters in either case); -1 for any other key.
int EntryOfKey(char key);
// The row's text: style 1 the script's beginning (or the nickname of a
// pop-up menu), style 3 the nickname or what starts the macro.
std::string EntryText(const TMenuEntry& entry, int style, bool secondList);
// Style 3's scope column.
std::string EntryScope(const TMenuEntry& entry);

class TDoAMenu : public forms::Form {
 public:
  explicit TDoAMenu(forms::Owner owner);

  forms::Label Name1Lab{*this, "Name", {22, 2, 180, 16}};
  forms::Label Scope1Lab{*this, "Scope", {216, 2, 80, 16}};
  forms::Label Name2Lab{*this, "Name", {324, 2, 180, 16}};
  forms::Label Scope2Lab{*this, "Scope", {518, 2, 80, 16}};
  forms::ListBox Script{*this, {2, 18, 296, 314}};
  forms::ListBox Script2{*this, {302, 18, 296, 314}};
  forms::Label MessageLabel{*this, "Double Click or Press Number or Letter", {4, 0, 210, 16}};
  forms::Button AbortButton{*this, "&Cancel", {222, 0, 75, 19}};

  std::int32_t Chosen = -1;
  std::uint8_t IsFloating = 0;
  std::int32_t MenuMacro = 0;
  std::int32_t ItemCount = 0;
  std::vector<std::uint16_t> Items;
  std::int32_t Style = 3;
  std::int32_t IconSize = 16;
  std::uint8_t CloseAsked = 0;

  // Set by the opener before the show: the menu record and its entries
  // (only macros that exist), where it opens: -1 centred, -2 at the saved
  // place below, otherwise the horizontal position of a click in the tray.
  foundation::TMacroRec Menu;
  std::vector<TMenuEntry> Entries;
  int Place = -1;
  int FloatLeft = 0, FloatTop = 0;
  bool FloatMinimised = false;
  // A floating menu's choice, and the user's Close command on it.
  std::function<void(int macro)> OnFloatChoice;
  std::function<void()> OnCloseAsked;

  // Makes it a floating menu (before the show): minimisable, no Cancel button.
  void SetFloating(bool floating);
  // Chooses entry `index` (0-based) as the user would; nothing when it does not exist.
  void Choose(int index);
  // The icon buttons of style 2, one per entry.
  const std::vector<std::unique_ptr<forms::SpeedButton>>& IconButtons() const { return buttons_; }

 protected:
  void FormShow() override;
  void FormKeyPress(char& key) override;
  bool FormCloseQuery() override;

 private:
  void ShowLists(bool floating);
  void ShowIcons(bool floating);
  void PlaceIt();
  void DrawEntry(QPainter& canvas, int index, const QRect& rect, bool selected, bool secondList);
  std::vector<std::unique_ptr<forms::SpeedButton>> buttons_;
};

}  // namespace monitor
