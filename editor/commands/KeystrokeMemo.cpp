/*
 * Edits the script text of a memo for the forms that derive from KeystrokeMemo, backed by two
 * fixed key tables. Keys, variables and symbols go through Insert, which asks CheckSize first and
 * then has SetIt rewrite the memo around the caret. Find keeps its place in SearchPos and its
 * pattern in LastFind; FindFirst sets both before FindAgain reuses them. The Edit menu actions
 * work on the control that has the focus, which need not be memo_.
 */
#include "editor/commands/KeystrokeMemo.h"

#include <algorithm>

#include "editor/commands/DialogEngine.h"
#include "editor/commands/KeystrokeText.h"
#include "editor/commands/ScriptLimit.h"
#include "editor/commands/TextEditor.h"
#include "platform/Platform.h"

namespace editor::commands {

// Built on the first call and kept until the program ends, so the pointers PaletteKeyOf hands out
// stay valid. Entries without a fourth value take Function = false.
const std::vector<PaletteKey>& PaletteKeys() {
  static const std::vector<PaletteKey> keys = {
      {"S&hift", "S&hift", "<SHIFT>"},
      {"C&trl", "Con&trol", "<CTRL>"},
      {"Alt", "&Alt", "<ALT>"},
      {"Space", "Spa&ce", "<SPACE>"},
      {"Ta&b", "Ta&b", "<TAB>"},
      {"Backspace", "Bac&kspace", "<BACKSPACE>"},
      {"E&nter", "E&nter", "<ENTER>"},
      {"E&sc", "E&sc", "<ESC>"},
      {"Pa&ge Up", "Pa&ge Up", "<PAGE UP>"},
      {"Page Do&wn", "Page Do&wn", "<PAGE DOWN>"},
      {"&Insert", "&Insert", "<INSERT>"},
      {"&Delete", "&Delete", "<DELETE>"},
      {"Ho&me", "Ho&me", "<HOME>"},
      {"End", "&End", "<END>"},
      {"U&p Arrow", "U&p Arrow", "<UP ARROW>"},
      {"D&own Arrow", "D&own Arrow ", "<DOWN ARROW>"},
      {"&Left Arrow", "&Left Arrow", "<LEFT ARROW>"},
      {"&Right Arrow", "&Right Arrow", "<RIGHT ARROW>"},
      {"F1", "F&1", "<F1>", true},
      {"F2", "F&2", "<F2>", true},
      {"F3", "F&3", "<F3>", true},
      {"F4", "F&4", "<F4>", true},
      {"F5", "F&5", "<F5>", true},
      {"F6", "F&6", "<F6>", true},
      {"F7", "F&7", "<F7>", true},
      {"F8", "F&8", "<F8>", true},
      {"F9", "F&9", "<F9>", true},
      {"F10", "&F10", "<F10>", true},
      {"F11", "F11", "<F11>", true},
      {"F12", "F12", "<F12>", true},
  };
  return keys;
}

// The match is exact, brackets and capitals included: "<TAB>" finds its entry, "<tab>" or "TAB"
// gives nullptr, so callers must test the result.
const PaletteKey* PaletteKeyOf(std::string_view token) {
  for (const PaletteKey& key : PaletteKeys())
    if (key.Token == token) return &key;
  return nullptr;
}

// Order matters: InsertMiscKey uses the combo box's index as the index here, so the box must list
// the names in this order. Index 3, for example, is F13.
const std::vector<KeystrokeMemo::MiscKey>& KeystrokeMemo::MiscKeys() {
  static const std::vector<MiscKey> keys = {
      {"Left Window", "<LEFTWIN>"}, {"Right Window", "<RIGHTWIN>"}, {"Application", "<APP>"},
      {"F13", "<F13>"},             {"F14", "<F14>"},               {"F15", "<F15>"},
      {"F16", "<F16>"},             {"F17", "<F17>"},               {"F18", "<F18>"},
      {"F19", "<F19>"},             {"F20", "<F20>"},               {"F21", "<F21>"},
      {"F22", "<F22>"},             {"F23", "<F23>"},               {"F24", "<F24>"},
      {"Attn", "<ATTN>"},           {"CrSel", "<CRSEL>"},           {"ExSel", "<EXSEL>"},
      {"Erase EOF", "<EREOF>"},     {"Play", "<PLAY>"},             {"Zoom", "<ZOOM>"},
      {"PA1", "<PA1>"},             {"Keypad 0", "<KEYP0>"},        {"Keypad 1", "<KEYP1>"},
      {"Keypad 2", "<KEYP2>"},      {"Keypad 3", "<KEYP3>"},        {"Keypad 4", "<KEYP4>"},
      {"Keypad 5", "<KEYP5>"},      {"Keypad 6", "<KEYP6>"},        {"Keypad 7", "<KEYP7>"},
      {"Keypad 8", "<KEYP8>"},      {"Keypad 9", "<KEYP9>"},        {"Keypad .", "<KEYP.>"},
      {"Keypad /", "<KEYP/>"},      {"Keypad *", "<KEYP*>"},        {"Keypad -", "<KEYP->"},
      {"Keypad +", "<KEYP+>"},      {"Print Screen", "<PRTSCR>"},   {"Scroll Lock", "<SCRLOCK>"},
      {"Pause", "<PAUSEKEY>"},      {"Caps Lock", "<CAPLOCK>"},     {"Num Lock", "<NUMLOCK>"},
  };
  return keys;
}

namespace {

// What a typed variable name may not hold: what ends any text of a script,
// the "%" that ends the reference and the "<" that would start a token in it.
const std::vector<std::string>& ReferenceBreakers() {
  // Searched in this order, so a name holding several of these is refused for the first in the
  // list, not in the name: "a%>" is reported for ">".
  static const std::vector<std::string> pieces = {">", "\x01", "\x02", "%", "<"};
  return pieces;
}

// The edit or memo that has the focus, for the Edit menu.
template <class F>
void OnFocusedText(forms::Control* focused, F action) {
  // dynamic_cast of a null pointer gives null, so without a focused edit or memo the action does
  // not run. It receives the concrete type, hence the generic lambdas below.
  if (auto* memo = dynamic_cast<forms::Memo*>(focused)) action(*memo);
  else if (auto* edit = dynamic_cast<forms::Edit*>(focused)) action(*edit);
}

}  // namespace

bool KeystrokeMemo::CheckSize(std::size_t length) {
  // Exactly kScriptLimit characters still fit. A selection is not deducted, since SetIt leaves the
  // selected text in place.
  if (memo_.Text().size() + length <= kScriptLimit) return true;
  form_.MessageBox("Text exceeds maximum length.  Text not added.", "Error");
  return false;
}

void KeystrokeMemo::SetIt(std::string_view text) {
  std::string all = memo_.Text();
  // insert throws when the position lies past the end, so the caret is held between 0 and the
  // text's length.
  const std::size_t at = std::min(static_cast<std::size_t>(std::max(memo_.SelStart(), 0)), all.size());
  all.insert(at, text);
  // The whole text is replaced, so the caret is placed again afterwards: "abcd" with the caret at
  // 2 and "<TAB>" gives "ab<TAB>cd" and caret 7.
  memo_.SetText(all);
  memo_.SetFocus();
  memo_.SetSelStart(static_cast<int>(at + text.size()));
}

void KeystrokeMemo::Insert(std::string_view text, std::size_t counted) {
  if (CheckSize(counted)) SetIt(text);
}

void KeystrokeMemo::InsertMiscKey(const forms::ComboBox& list) {
  const int index = list.ItemIndex();
  if (index < 0 || index >= static_cast<int>(MiscKeys().size())) return;
  Insert(MiscKeys()[static_cast<std::size_t>(index)].Token);
}

void KeystrokeMemo::InsertVariable(forms::ComboBox& list) {
  // Blanks around the name go first, so " Total " inserts "%Total%" and a name of blanks counts as
  // empty.
  const std::string name = TrimBlanks(list.Text());
  if (name.empty()) {
    form_.MessageBox("No variable entered or selected.", "Error");
    return;
  }
  for (const std::string& piece : ReferenceBreakers()) {
    if (name.find(piece) == std::string::npos) continue;
    form_.MessageBox(CommandDialog::SplitMessage(piece), "Error");
    list.SetFocus();
    return;
  }
  Insert("%" + name + "%");
}

void KeystrokeMemo::InsertSymbol(const AltKeypadOpener& altKeypad) {
  TDoSpecial special(form_);
  special.HideAltPad = false;
  special.AltKeypad = altKeypad;
  special.ShowModal();
  if (!special.TokenText.empty()) Insert(special.TokenText);
}

void KeystrokeMemo::DoSearchFor(const std::string& text) {
  const std::string all = memo_.Text();
  // A SearchPos past the end, as after the memo was shortened, finds nothing. A miss resets it to
  // 0, so the search wraps one step later: "aa" in "aaaa" matches at 0 and 2, is then reported as
  // not found, and next matches at 0 again.
  const std::optional<std::size_t> at = FindNoCase(all, text, static_cast<std::size_t>(std::max(SearchPos, 0)));
  if (!at) {
    form_.MessageBox("\"" + text + "\" was not found.", "Warning");
    SearchPos = 0;
    return;
  }
  memo_.SetFocus();
  memo_.SetSelStart(static_cast<int>(*at));
  memo_.SetSelLength(static_cast<int>(text.size()));
  // Find Again goes on from the end of this match, so a match right behind
  // it is found too.
  SearchPos = static_cast<int>(*at + text.size());
}

void KeystrokeMemo::FindFirst() {
  TDoSearch search(form_);
  search.FindOnly = true;
  search.ShowModal();
  if (!search.Accepted) return;
  // A new search starts at the top, wherever the caret stands. Cancelling returns earlier and so
  // keeps the old place and pattern for Find Again.
  SearchPos = 0;
  LastFind = search.FindText;
  DoSearchFor(LastFind);
}

void KeystrokeMemo::SearchAndReplace() {
  TDoSearch search(form_);
  search.FindOnly = false;
  search.ShowModal();
  if (!search.Accepted) return;
  const Replaced done = ReplaceNoCase(memo_.Text(), search.FindText, search.ReplaceText);
  if (done.Count == 0) {
    form_.MessageBox("\"" + search.FindText + "\" was not found.", "Warning");
    return;
  }
  memo_.SetText(done.Text);
  form_.MessageBox("\"" + search.FindText + "\" was replaced " + std::to_string(done.Count) + " times.", "Replaced");
}

void KeystrokeMemo::CutText() {
  OnFocusedText(form_.ActiveControl(), [this](auto& c) {
    if (c.SelLength() <= 0) return;
    // Copied before the removal, because the selected text is gone afterwards.
    form_.Ctx().Platform().Clipboard().SetText(c.SelText());
    c.SetSelText("");
  });
}

void KeystrokeMemo::CopyText() {
  OnFocusedText(form_.ActiveControl(), [this](auto& c) {
    if (c.SelLength() > 0) form_.Ctx().Platform().Clipboard().SetText(c.SelText());
  });
}

void KeystrokeMemo::PasteText() {
  OnFocusedText(form_.ActiveControl(), [this](auto& c) {
    platform::ClipboardService& clip = form_.Ctx().Platform().Clipboard();
    // The clipboard text takes the selection's place, unlike SetIt, which keeps it.
    if (clip.HasText()) c.SetSelText(clip.GetText());
  });
}

void KeystrokeMemo::DeleteText() {
  OnFocusedText(form_.ActiveControl(), [](auto& c) { c.SetSelText(""); });
}

}  // namespace editor::commands
