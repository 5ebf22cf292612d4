#include "editor/commands/TextEditor.h"

#include "editor/commands/DialogEngine.h"
#include "editor/commands/KeystrokeText.h"
#include "editor/commands/ScriptLimit.h"
#include "editor/commands/TimeDialogs.h"

namespace editor::commands {

// ---------------------------------------------------------------- TDoSearch

TDoSearch::TDoSearch(forms::Owner owner) : Form(owner) {
  SetCaption("Search and Replace");
  SetClientSize(336, 140);
  // What is found or put in is one short string each.
  Find.SetMaxLength(255);
  Replace.SetMaxLength(255);
  FindLabel.SetFocusControl(Find);
  ReplaceLabel.SetFocusControl(Replace);
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  CancelButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  Created();
}

void TDoSearch::FormShow() {
  Accepted = false;
  Replace.SetEnabled(!FindOnly);
  ReplaceLabel.SetEnabled(!FindOnly);
  if (FindOnly) SetCaption("Find");
  Find.SetFocus();
}

void TDoSearch::OkButtonClick() {
  FindText = Find.Text().substr(0, 255);
  ReplaceText = Replace.Text().substr(0, 255);
  Accepted = !FindText.empty();
  SetModalResult(forms::mrOk);
}

// --------------------------------------------------------------- TDoSpecial

TDoSpecial::TDoSpecial(forms::Owner owner) : Form(owner) {
  SetCaption("Insert Symbol");
  SetClientSize(16 * 26 + 36, 256);
  SymbolGrid.SetColCount(16);
  SymbolGrid.SetRowCount(8);
  SymbolGrid.SetFixedCols(0);
  SymbolGrid.SetFixedRows(0);
  SymbolGrid.SetDefaultColWidth(26);
  SymbolGrid.SetDefaultRowHeight(24);
  SymbolGrid.SetCol(0);
  SymbolGrid.SetRow(0);
  // The grid fills the cell and sets the pen for its state; the character is
  // a byte of the code page, turned into the widget's text by TextOut.
  SymbolGrid.OnDrawCell = [](QPainter& canvas, int col, int row, const QRect& rect, forms::GridDrawState) {
    forms::Canvas(canvas).TextOut(rect.left() + 4, rect.top() + 1, std::string(1, SymbolAt(col, row)));
  };
  SymbolGrid.OnDblClick = [this] { OkButtonClick(); };
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  CancelButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  AltPadSeq.OnClick = [this] { AltPadSeqClick(); };
  Created();
}

char TDoSpecial::SymbolAt(int col, int row) { return static_cast<char>(128 + 8 * col + row); }

void TDoSpecial::FormShow() {
  const bool altPad = !HideAltPad && AltKeypad;
  AltPadSeq.SetEnabled(altPad);
  AltPadSeq.SetVisible(altPad);
  SymbolGrid.SetFocus();
}

void TDoSpecial::OkButtonClick() {
  TokenText = std::string(1, SymbolAt(SymbolGrid.Col(), SymbolGrid.Row()));
  SetModalResult(forms::mrOk);
}

void TDoSpecial::AltPadSeqClick() {
  if (!AltKeypad) return;
  const std::string token = AltKeypad(*this);
  if (token.empty()) return;
  TokenText = token;
  SetModalResult(forms::mrOk);
}

// ----------------------------------------------------------------- TModText

namespace {

// A key button, its entry in the Keys or Function Keys menu, and the token
// both insert.
struct KeyButton {
  forms::Button TModText::*Button;
  std::string_view Item;
  std::string_view Token;
  bool Function;
};

const std::vector<KeyButton>& KeyButtons() {
  using T = TModText;
  static const std::vector<KeyButton> keys = {
      {&T::ShiftButton, "S&hift", "<SHIFT>", false},
      {&T::CtrlButton, "Con&trol", "<CTRL>", false},
      {&T::AltButton, "&Alt", "<ALT>", false},
      {&T::TabButton, "Ta&b", "<TAB>", false},
      {&T::BackspaceButton, "Bac&kspace", "<BACKSPACE>", false},
      {&T::ReturnButton, "E&nter", "<ENTER>", false},
      {&T::EscButton, "E&sc", "<ESC>", false},
      {&T::InsertButton, "&Insert", "<INSERT>", false},
      {&T::DeleteButton, "&Delete", "<DELETE>", false},
      {&T::HomeButton, "Ho&me", "<HOME>", false},
      {&T::EndButton, "&End", "<END>", false},
      {&T::UpButton, "U&p Arrow", "<UP ARROW>", false},
      {&T::DownButton, "D&own Arrow ", "<DOWN ARROW>", false},
      {&T::LeftButton, "&Left Arrow", "<LEFT ARROW>", false},
      {&T::RightButton, "&Right Arrow", "<RIGHT ARROW>", false},
      {&T::PageUpButton, "Pa&ge Up", "<PAGE UP>", false},
      {&T::PageDownButton, "Page Do&wn", "<PAGE DOWN>", false},
      {&T::SpaceButton, "Spa&ce", "<SPACE>", false},
      {&T::F1Button, "F&1", "<F1>", true},
      {&T::F2Button, "F&2", "<F2>", true},
      {&T::F3Button, "F&3", "<F3>", true},
      {&T::F4Button, "F&4", "<F4>", true},
      {&T::F5Button, "F&5", "<F5>", true},
      {&T::F6Button, "F&6", "<F6>", true},
      {&T::F7Button, "F&7", "<F7>", true},
      {&T::F8Button, "F&8", "<F8>", true},
      {&T::F9Button, "F&9", "<F9>", true},
      {&T::F10Button, "&F10", "<F10>", true},
      {&T::F11Button, "F11", "<F11>", true},
      {&T::F12Button, "F12", "<F12>", true},
  };
  return keys;
}

// What a typed variable name may not hold: what ends any text of a script,
// the "%" that ends the reference and the "<" that would start a token in it.
const std::vector<std::string>& ReferenceBreakers() {
  static const std::vector<std::string> pieces = {">", "\x01", "\x02", "%", "<"};
  return pieces;
}

}  // namespace

const std::vector<TModText::MiscKey>& TModText::MiscKeys() {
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

TModText::TModText(forms::Owner owner) : Form(owner) {
  SetCaption("Enter Keystrokes");
  const int menu = MainMenu1.Height();
  Body.SetTop(menu);
  SetClientSize(Body.Width(), menu + Body.Height());
  MainMenu1.SetWidth(ClientWidth());
  NewFormat.SetScrollBars(forms::ScrollBars::Vertical);
  MiscLabel.SetFocusControl(MiscBox);
  VarLabel.SetFocusControl(VarBox);
  for (const KeyButton& key : KeyButtons()) {
    auto insert = [this, token = key.Token] { Insert(token); };
    (this->*key.Button).OnClick = insert;
    auto item = std::make_unique<forms::MenuEntry>(key.Function ? FKeys1 : Keys1, key.Item);
    item->OnClick = insert;
    keyItems_.push_back(std::move(item));
  }
  OkButton.OnClick = [this] { OkButtonClick(); };
  OkVarButton.OnClick = [this] { OkVarButtonClick(); };
  Symbols.OnClick = [this] { SymbolsClick(); };
  UpdateButton.OnClick = [this] { UpdateButtonClick(); };
  Update1.OnClick = [this] { UpdateButtonClick(); };
  // Escape, in the memo too, closes the editor as Cancel does.
  CancelButton.SetCancel(true);
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  Exit1.OnClick = [this] { CancelButtonClick(); };
  MenuCut.OnClick = [this] { MenuCutClick(); };
  MenuCopy.OnClick = [this] { MenuCopyClick(); };
  MenuPaste.OnClick = [this] { MenuPasteClick(); };
  MenuDelete.OnClick = [this] { MenuDeleteClick(); };
  Find1.OnClick = [this] { Find1Click(); };
  FindAgain1.OnClick = [this] { FindAgain1Click(); };
  SearchandReplace1.OnClick = [this] { SearchandReplace1Click(); };
  HelpButton.OnClick = [this] { ShowHelp(*this, "Text Insertion"); };
  Created();
}

TModText::~TModText() = default;

void TModText::FormShow() {
  SearchPos = 0;
  std::vector<std::string> names;
  for (const MiscKey& key : MiscKeys()) names.emplace_back(key.Name);
  MiscBox.SetItems(names);
  VarBox.SetItems(VariableNames(VarList::Mixed));
  Accepted = false;
  NewFormat.SetFocus();
}

bool TModText::CheckSize(std::size_t length) {
  if (NewFormat.Text().size() + length <= kScriptLimit) return true;
  MessageBox("Text exceeds maximum length.  Text not added.", "Error");
  return false;
}

void TModText::SetIt(std::string_view text) {
  std::string all = NewFormat.Text();
  const std::size_t at = std::min(static_cast<std::size_t>(std::max(NewFormat.SelStart(), 0)), all.size());
  all.insert(at, text);
  NewFormat.SetText(all);
  NewFormat.SetFocus();
  NewFormat.SetSelStart(static_cast<int>(at + text.size()));
}

void TModText::Insert(std::string_view text) {
  if (CheckSize(text.size())) SetIt(text);
}

void TModText::OkButtonClick() {
  const int index = MiscBox.ItemIndex();
  if (index < 0 || index >= static_cast<int>(MiscKeys().size())) return;
  Insert(MiscKeys()[static_cast<std::size_t>(index)].Token);
}

void TModText::OkVarButtonClick() {
  const std::string name = TrimBlanks(VarBox.Text());
  if (name.empty()) {
    MessageBox("No variable entered or selected.", "Error");
    return;
  }
  for (const std::string& piece : ReferenceBreakers()) {
    if (name.find(piece) == std::string::npos) continue;
    MessageBox(CommandDialog::SplitMessage(piece), "Error");
    VarBox.SetFocus();
    return;
  }
  Insert("%" + name + "%");
}

void TModText::SymbolsClick() {
  TDoSpecial special(*this);
  special.HideAltPad = false;
  special.AltKeypad = AltKeypad;
  special.ShowModal();
  if (!special.TokenText.empty()) Insert(special.TokenText);
}

namespace {
// The edit or memo that has the focus, for the Edit menu.
template <class F>
void OnFocusedText(forms::Control* focused, F action) {
  if (auto* memo = dynamic_cast<forms::Memo*>(focused)) action(*memo);
  else if (auto* edit = dynamic_cast<forms::Edit*>(focused)) action(*edit);
}
}  // namespace

void TModText::MenuCutClick() {
  OnFocusedText(ActiveControl(), [this](auto& c) {
    if (c.SelLength() <= 0) return;
    Ctx().Platform().Clipboard().SetText(c.SelText());
    c.SetSelText("");
  });
}

void TModText::MenuCopyClick() {
  OnFocusedText(ActiveControl(), [this](auto& c) {
    if (c.SelLength() > 0) Ctx().Platform().Clipboard().SetText(c.SelText());
  });
}

void TModText::MenuPasteClick() {
  OnFocusedText(ActiveControl(), [this](auto& c) {
    platform::ClipboardService& clip = Ctx().Platform().Clipboard();
    if (clip.HasText()) c.SetSelText(clip.GetText());
  });
}

void TModText::MenuDeleteClick() {
  OnFocusedText(ActiveControl(), [](auto& c) { c.SetSelText(""); });
}

void TModText::DoSearchFor(const std::string& text) {
  const std::string all = NewFormat.Text();
  const std::optional<std::size_t> at = FindNoCase(all, text, static_cast<std::size_t>(std::max(SearchPos, 0)));
  if (!at) {
    MessageBox("\"" + text + "\" was not found.", "Warning");
    SearchPos = 0;
    return;
  }
  NewFormat.SetFocus();
  NewFormat.SetSelStart(static_cast<int>(*at));
  NewFormat.SetSelLength(static_cast<int>(text.size()));
  // Find Again goes on from the end of this match, so a match right behind
  // it is found too.
  SearchPos = static_cast<int>(*at + text.size());
}

void TModText::Find1Click() {
  TDoSearch search(*this);
  search.FindOnly = true;
  search.ShowModal();
  if (!search.Accepted) return;
  SearchPos = 0;
  LastFind = search.FindText;
  DoSearchFor(LastFind);
}

void TModText::FindAgain1Click() { DoSearchFor(LastFind); }

void TModText::SearchandReplace1Click() {
  TDoSearch search(*this);
  search.FindOnly = false;
  search.ShowModal();
  if (!search.Accepted) return;
  const Replaced done = ReplaceNoCase(NewFormat.Text(), search.FindText, search.ReplaceText);
  if (done.Count == 0) {
    MessageBox("\"" + search.FindText + "\" was not found.", "Warning");
    return;
  }
  NewFormat.SetText(done.Text);
  MessageBox("\"" + search.FindText + "\" was replaced " + std::to_string(done.Count) + " times.", "Replaced");
}

void TModText::UpdateButtonClick() {
  std::string text = TabsAsKeys(NewFormat.Text());
  // A character that ends a line's text, or a command among the keystrokes,
  // would leave the script with other lines than the one made here.
  if (const std::optional<TextIntruder> bad = FirstIntruder(text)) {
    MessageBox(CommandDialog::SplitMessage(bad->Piece), "Error");
    NewFormat.SetFocus();
    if (text == NewFormat.Text()) {
      NewFormat.SetSelStart(static_cast<int>(bad->Pos));
      NewFormat.SetSelLength(static_cast<int>(bad->Piece.size()));
    }
    return;
  }
  Accepted = true;
  if (text.size() > kScriptLimit) {
    MessageBox("The size of the macro exceeds the " + std::to_string(kScriptLimit) +
                   " character limit.  The macro will be truncated to " + std::to_string(kScriptLimit) +
                   " characters.",
               "Error");
    // Never inside a key token: what is kept still plays as written.
    text = CutToLimit(text);
  }
  TokenText = std::move(text);
  SetModalResult(forms::mrOk);
}

void TModText::CancelButtonClick() { SetModalResult(forms::mrCancel); }

// ------------------------------------------------------------------ bridge

std::vector<BridgeRow> TextEditorBridges() {
  BridgeRow text;
  text.Kinds = {1};
  text.Run = [](const BridgeCall& call) -> std::string {
    TModText editor(call.Owner);
    editor.NewFormat.SetText(call.Line ? call.Line->Bytes : std::string());
    editor.AltKeypad = [](forms::Form& owner) {
      TDoDelay keypad(owner);
      keypad.Mode = TDoDelay::kAltKeypad;
      keypad.ShowModal();
      return keypad.TokenText;
    };
    editor.ShowModal();
    return editor.Accepted ? editor.TokenText : std::string();
  };
  return {std::move(text)};
}

}  // namespace editor::commands
