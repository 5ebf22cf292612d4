#include "editor/commands/TextEditor.h"

#include "editor/commands/DialogEngine.h"
#include "editor/commands/KeystrokeText.h"
#include "editor/commands/ScriptLimit.h"
#include "editor/commands/TimeDialogs.h"
#include "forms/Scale.h"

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
  // A grid's cells are in the screen's pixels: the designed cell, scaled as the form is.
  SymbolGrid.SetDefaultColWidth(forms::CellToPixels(*this, 26));
  SymbolGrid.SetDefaultRowHeight(forms::CellToPixels(*this, 24));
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

// A key button and the token it inserts; its menu entry is the palette's.
struct KeyButton {
  forms::Button TModText::*Button;
  std::string_view Token;
};

const std::vector<KeyButton>& KeyButtons() {
  using T = TModText;
  static const std::vector<KeyButton> keys = {
      {&T::ShiftButton, "<SHIFT>"},       {&T::CtrlButton, "<CTRL>"},           {&T::AltButton, "<ALT>"},
      {&T::TabButton, "<TAB>"},           {&T::BackspaceButton, "<BACKSPACE>"}, {&T::ReturnButton, "<ENTER>"},
      {&T::EscButton, "<ESC>"},           {&T::InsertButton, "<INSERT>"},       {&T::DeleteButton, "<DELETE>"},
      {&T::HomeButton, "<HOME>"},         {&T::EndButton, "<END>"},             {&T::UpButton, "<UP ARROW>"},
      {&T::DownButton, "<DOWN ARROW>"},   {&T::LeftButton, "<LEFT ARROW>"},     {&T::RightButton, "<RIGHT ARROW>"},
      {&T::PageUpButton, "<PAGE UP>"},    {&T::PageDownButton, "<PAGE DOWN>"},  {&T::SpaceButton, "<SPACE>"},
      {&T::F1Button, "<F1>"},             {&T::F2Button, "<F2>"},               {&T::F3Button, "<F3>"},
      {&T::F4Button, "<F4>"},             {&T::F5Button, "<F5>"},               {&T::F6Button, "<F6>"},
      {&T::F7Button, "<F7>"},             {&T::F8Button, "<F8>"},               {&T::F9Button, "<F9>"},
      {&T::F10Button, "<F10>"},           {&T::F11Button, "<F11>"},             {&T::F12Button, "<F12>"},
  };
  return keys;
}

}  // namespace

TModText::TModText(forms::Owner owner) : Form(owner), KeystrokeMemo(*this, NewFormat) {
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
    const PaletteKey& palette = *PaletteKeyOf(key.Token);
    auto item = std::make_unique<forms::MenuEntry>(palette.Function ? FKeys1 : Keys1, palette.Item);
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

void TModText::OkButtonClick() { InsertMiscKey(MiscBox); }
void TModText::OkVarButtonClick() { InsertVariable(VarBox); }
void TModText::SymbolsClick() { InsertSymbol(AltKeypad); }
void TModText::MenuCutClick() { CutText(); }
void TModText::MenuCopyClick() { CopyText(); }
void TModText::MenuPasteClick() { PasteText(); }
void TModText::MenuDeleteClick() { DeleteText(); }
void TModText::Find1Click() { FindFirst(); }
void TModText::FindAgain1Click() { FindAgain(); }
void TModText::SearchandReplace1Click() { SearchAndReplace(); }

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
  if (!TextsKept(*this, {{&NewFormat}})) return;
  Accepted = true;
  // A text that reaches the limit is warned of, as one beyond it is; the
  // cut then keeps it whole.
  if (text.size() >= kScriptLimit) {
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
    const std::string bytes = call.Line ? call.Line->Bytes : std::string();
    editor.NewFormat.SetText(bytes);
    // The memo shows every line break (CR LF, a lone CR, a lone LF) as one and
    // gives them all back as CR LF; a lone CR or LF plays another key than
    // Enter, so a text the user left as it was keeps its own bytes.
    const std::string shown = editor.NewFormat.Text();
    editor.AltKeypad = [](forms::Form& owner) {
      TDoDelay keypad(owner);
      keypad.Mode = TDoDelay::kAltKeypad;
      keypad.ShowModal();
      return keypad.TokenText;
    };
    editor.ShowModal();
    if (!editor.Accepted) return {};
    const bool untouched = call.Line && editor.NewFormat.Text() == shown && bytes.size() <= kScriptLimit;
    return untouched ? bytes : editor.TokenText;
  };
  return {std::move(text)};
}

}  // namespace editor::commands
