#pragma once
// What the two editors of keystroke text share: the "Text Type" editor and
// the macro's direct editor both edit a memo of plain characters and tokens,
// insert keys, variables and symbols at the caret within the 5000 characters
// of a script, find and replace in it, and work the clipboard from their Edit
// menus. A form that has such a memo derives from this beside forms::Form.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Forms.h"

namespace editor::commands {

// Opens the Alt keypad dialog owned by `owner` and gives back its token, ""
// when cancelled. Left empty, the symbol grid offers no Alt keypad sequence.
using AltKeypadOpener = std::function<std::string(forms::Form& owner)>;

// A key of the palette: the caption of its entry in the Keys or Function Keys
// menu and the token it inserts.
struct PaletteKey {
  std::string_view Button;
  std::string_view Item;
  std::string_view Token;
  bool Function = false;
};
// Shift, Control, Alt, Space, Tab, Backspace, Enter, Esc, Page Up, Page Down,
// Insert, Delete, Home, End, the four arrows, then F1 … F12.
const std::vector<PaletteKey>& PaletteKeys();
const PaletteKey* PaletteKeyOf(std::string_view token);

class KeystrokeMemo {
 public:
  // The misc-key list: the name shown and the token it inserts.
  struct MiscKey {
    std::string_view Name;
    std::string_view Token;
  };
  static const std::vector<MiscKey>& MiscKeys();

  // Characters of the memo that Find Again passes over before it searches.
  int SearchPos = 0;
  std::string LastFind;

  // Whether `length` more characters fit the memo; says so when not.
  bool CheckSize(std::size_t length);
  // Puts `text` in at the caret, in front of any selection, and leaves the
  // caret behind it.
  void SetIt(std::string_view text);
  // CheckSize with `counted`, then SetIt.
  void Insert(std::string_view text, std::size_t counted);
  void Insert(std::string_view text) { Insert(text, text.size()); }

  // The misc key chosen in `list` (nothing when none is).
  void InsertMiscKey(const forms::ComboBox& list);
  // "%" + the variable named in `list` + "%"; an empty or unusable name is
  // refused with its box.
  void InsertVariable(forms::ComboBox& list);
  // A character 128 … 255 or an Alt keypad token from the symbol grid.
  void InsertSymbol(const AltKeypadOpener& altKeypad);

  // One step of Find: the next match after SearchPos selected, or the
  // "not found" box and the next step from the top.
  void DoSearchFor(const std::string& text);
  void FindFirst();
  void FindAgain() { DoSearchFor(LastFind); }
  // Every match replaced at once, with the count said.
  void SearchAndReplace();

  // The Edit menu, on the memo or single-line edit that has the focus.
  void CutText();
  void CopyText();
  void PasteText();
  void DeleteText();

 protected:
  KeystrokeMemo(forms::Form& form, forms::Memo& memo) : form_(form), memo_(memo) {}
  ~KeystrokeMemo() = default;

 private:
  forms::Form& form_;
  forms::Memo& memo_;
};

}  // namespace editor::commands
