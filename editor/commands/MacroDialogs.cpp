/*
 * Builds the dialogs for macro commands, file loops, logs, menus and text boxes from descriptions:
 * a constructor sets up its widgets, fills choices with token ids, checks, bindings and outputs,
 * and passes them to Describe. Bindings tie widgets to named token fields, and outputs copy fields
 * into public members for the opener. Macros and FileKind are set after construction, so they are
 * read in FormShow or in lambdas that run later, not in the constructor itself. MacroBridges maps
 * command kinds to the dialogs and supplies those two values.
 */
#include "editor/commands/MacroDialogs.h"

#include <algorithm>

#include "editor/main/MainLink.h"
#include "foundation/MacroStore.h"

namespace editor::commands {

// ---------------------------------------------------------------- TDoRemark

TDoRemark::TDoRemark(forms::Owner owner) : CommandDialog(owner, "Remark", 400, 190) {
  HelpKeyword = "Remarks";
  // The remark is kept whole: the script's own limit is all that bounds it.
  Comments.SetMaxLength(4994);
  // With a single command there is no radio button to choose it, hence the null pointer and kind
  // 0; the swap, menu and text box dialogs do the same.
  Choice c{nullptr, 0, {TokenId::Rem}};
  c.Focus = &Comments;
  c.Bindings = {bind::Trimmed("remark", Comments)};
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  Describe(std::move(d));
}

// ------------------------------------------------------------------ TDoNick

TDoNick::TDoNick(forms::Owner owner) : CommandDialog(owner, "Macro Commands", 420, 260) {
  HelpKeyword = "Connect Macro";
  NickList.OnDblClick = [this] { NickListDblClick(); };
  // An empty edit may take the highlighted entry, if the user says so.
  const Check named = check::Rule(ProgPath, "", [this] {
    if (!TrimBlanks(ProgPath.Text()).empty()) return true;
    if (NickList.ItemIndex() < 0) {
      MessageBox("No nickname has been entered.  Please correct.", "Error");
      return false;
    }
    const std::string entry = NickList.Item(NickList.ItemIndex());
    if (MessageBox("No nickname has been entered.  \"" + entry + "\" is currently highlighted.  Would you like to use it?",
                   "Error", forms::MessageButtons::YesNo) != forms::mrYes)
      return false;
    // The nickname binding reads the edit, not the list, so the accepted entry is put there before
    // the check passes.
    ProgPath.SetText(entry);
    return true;
  });
  DialogDescription d;
  int kind = 1;
  // The order fixes the kind numbers that go with NickCommand: Run 1, Delete 2, Activate 3,
  // Deactivate 4. The first entry spells out std::pair so that the braced ones after it take its
  // type.
  for (auto [radio, id] : {std::pair{&Run, TokenId::MacRun}, {&Delete, TokenId::MacDel},
                           {&ACtivate, TokenId::MacAct}, {&Deactivate, TokenId::MacDeact}}) {
    Choice c{radio, kind++, {id}};
    c.Focus = &ProgPath;
    c.Checks = {named};
    c.Bindings = {bind::Trimmed("nickname", ProgPath)};
    c.Outputs = [this](const TokenFields& f) { ChosenNickname = f.Text("nickname"); };
    d.Choices.push_back(std::move(c));
  }
  d.Defaults = {{&Run, "1"}};
  d.KindOutput = &NickCommand;
  Describe(std::move(d));
}

// The list is filled here because Macros is set after construction. System macros (scope 5) and
// blank nicknames are left out; the rest sort by byte value, so "Zip" comes before "apple", and
// duplicates stay.
void TDoNick::FormShow() {
  std::vector<std::string> names;
  for (const MacroNickname& m : Macros)
    if (m.Scope != 5 && !TrimBlanks(m.Nickname).empty()) names.push_back(m.Nickname);
  std::sort(names.begin(), names.end());
  NickList.SetItems(names);
  CommandDialog::FormShow();
}

void TDoNick::NickListDblClick() {
  if (NickList.ItemIndex() >= 0) ProgPath.SetText(NickList.Item(NickList.ItemIndex()));
}

// ------------------------------------------------------------------ TDoSwap

TDoSwap::TDoSwap(forms::Owner owner) : CommandDialog(owner, "Load A New Macro File", 400, 100) {
  HelpKeyword = "Swap Macro File";
  ProgPath.SetMaxLength(240);
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  Choice c{nullptr, 0, {TokenId::Swap}};
  c.Focus = &ProgPath;
  c.Checks = {check::FileExists(ProgPath, "Specified Macro File does not exist.  Please correct.")};
  c.Bindings = {bind::Trimmed("file", ProgPath)};
  c.Outputs = [this](const TokenFields& f) { SwapFile = f.Text("file"); };
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  Describe(std::move(d));
}

void TDoSwap::BrowseButtonClick() { BrowseFile(ProgPath, "Keyloom Files", "Keyloom|*.KLX;*.klx", "KLX", true); }

// ------------------------------------------------------------- TDoASCIIFile

TDoASCIIFile::TDoASCIIFile(forms::Owner owner) : CommandDialog(owner, "Process An ASCII Delimited Text File", 440, 270) {
  FName.SetMaxLength(240);
  StartRecNum.SetMaxLength(7);
  NumRecs.SetMaxLength(7);
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  constexpr double kHuge = 1e300;
  Choice open{&OpenStart, 1, {TokenId::AdfBeg, TokenId::BtfBeg}};
  open.Focus = &OpenStart;
  // Gives an index into the choice's id list: 0 for AdfBeg, 1 for BtfBeg. FileKind is read at the
  // call, since the opener sets it after construction.
  open.PickId = [this] { return FileKind == 1 ? std::size_t{0} : std::size_t{1}; };
  // Two range checks on one edit give each mistake its own message: 0 falls outside the first
  // range, 1000000 only outside the second, and the limit of seven characters lets it be typed.
  // The count rules pass when all records are wanted, whatever NumRecs holds.
  open.Checks = {
      check::Required(FName, "No file name has been entered."),
      check::Chosen(VarName, "No variable name has been selected."),
      check::IntegerValue(StartRecNum, "Starting record number must be 1 or greater.", 1, kHuge),
      check::IntegerValue(StartRecNum, "Starting record number cannot be more than 6 digits.", 1, 999999),
      check::Rule(NumRecs, "Number of records to process must be 1 or greater.",
                  [this] { return AllRecs.Checked() || ReadInteger(NumRecs.Text()).Value >= 1; }),
      check::Rule(NumRecs, "Number of records to process cannot be more than 6 digits.",
                  [this] { return AllRecs.Checked() || ReadInteger(NumRecs.Text()).Value <= 999999; }),
  };
  // A count of 0 in the token means all records. Read back, 0 checks AllRecs and leaves NumRecs as
  // it is, while 25 checks SpecRecs and puts "25" in the edit.
  open.Bindings = {bind::Trimmed("file", FName), bind::Variable("variable", VarName, &VarIndex),
                   bind::Number("start", StartRecNum),
                   bind::Hook([this](TokenFields& f) { f.SetNumber("count", AllRecs.Checked() ? 0 : ReadInteger(NumRecs.Text()).Value); },
                              [this](const TokenFields& f) {
                                const std::int64_t n = f.Int("count");
                                (n == 0 ? AllRecs : SpecRecs).SetChecked(true);
                                if (n != 0) NumRecs.SetText(std::to_string(n));
                              })};
  open.Outputs = [this](const TokenFields& f) {
    FileCommand = 1;
    StartRecord = f.Int32("start");
    RecordCount = f.Int32("count");
    LoopFile = f.Text("file");
    VarNumber = f.Int32("variable");
  };
  Choice end{&EndLoop, 2, {TokenId::AdfEnd, TokenId::BtfEnd}};
  end.PickId = [this] { return FileKind == 1 ? std::size_t{0} : std::size_t{1}; };
  // Ending a loop has no fields to read, so the file and record outputs take fixed values instead
  // of keeping those of an earlier opening.
  end.Outputs = [this](const TokenFields&) {
    FileCommand = 2;
    StartRecord = 1;
    RecordCount = 0;
    LoopFile.clear();
  };

  DialogDescription d;
  d.Choices = {std::move(open), std::move(end)};
  d.Lists = {{&VarName, VarList::Text99}};
  d.Defaults = {{&OpenStart, "1"}, {&StartRecNum, "1"}, {&NumRecs, "1"}, {&AllRecs, "1"}, {&VarName, "0"}};
  // The count edit needs both OpenStart and SpecRecs; the other fields follow OpenStart alone.
  // Inside the lambda `open` is this flag, not the Choice of the same name above, which has been
  // moved from.
  d.Layout = [this] {
    const bool open = OpenStart.Checked();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&FName, &FileLabel, &BrowseButton, &StartRecNum,
                                                                   &StartLabel, &AllRecs, &SpecRecs, &VarName, &VarLabel})
      c->SetEnabled(open);
    NumRecs.SetEnabled(open && SpecRecs.Checked());
    CountLabel.SetEnabled(open && SpecRecs.Checked());
  };
  Describe(std::move(d));
  AllRecs.OnClick = [this] { EnableDisable(); };
  SpecRecs.OnClick = [this] { EnableDisable(); };
}

// FileKind is known by the time the dialog is shown, so the captions given in the class are
// replaced here to suit it. Any value but 1 counts as a plain text file.
void TDoASCIIFile::FormShow() {
  const bool delimited = FileKind == 1;
  SetCaption(delimited ? "Process An ASCII Delimited Text File" : "Process A Text File");
  HelpKeyword = delimited ? "ASCII Delimited File" : "Text File";
  OpenStart.SetCaption(delimited ? "Open and &Start Processing an ASCII Delimited Text File"
                                 : "Open and &Start Processing a Text File");
  VarLabel.SetCaption(delimited ? "Variable To Receive First Field" : "Variable To Receive Line of Text");
  // For lines of text the box moves right and covers 200 to 280. That overlaps the note at 112 to
  // 412, which is therefore shown just for delimited files, where the box ends at 104.
  VarName.SetLeft(delimited ? 24 : 200);
  FieldsNote.SetVisible(delimited);
  CommandDialog::FormShow();
}

void TDoASCIIFile::BrowseButtonClick() {
  BrowseFile(FName, "Text Files", "Text Files|*.TXT;*.txt|Any Files|*", "TXT", true);
}

// ------------------------------------------------------------- TDoLogToFile

TDoLogToFile::TDoLogToFile(forms::Owner owner) : CommandDialog(owner, "Log To File", 420, 258) {
  HelpKeyword = "Log To File";
  FName.SetMaxLength(240);
  MyMemo.SetMaxLength(255);
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  Choice data{&LogData, 1, {TokenId::LogFile}};
  data.Shown = {&FilePanel};
  // The button row under the panel, with the window's margin below it.
  data.ButtonTop = 225;
  data.ClientHeight = 258;
  data.Checks = {check::Rule(FName, "No log file name entered.  Please correct.",
                             [this] { return DefaultFile.Checked() || !TrimBlanks(FName.Text()).empty(); }),
                 check::Required(MyMemo, "No message entered.  Please correct.")};
  data.Bindings = {bind::Flag("errorLog", DefaultFile), bind::Flag("timeStamp", DateStamp),
                   bind::Trimmed("file", FName), bind::Text("message", MyMemo)};
  // LogFlag1 depends on the kind: here it says whether the default error file is used, under
  // LogErrors whether errors are logged without display. Read LogKind first.
  data.Outputs = [this](const TokenFields& f) {
    LogFlag1 = f.Flag("errorLog");
    LogFlag2 = f.Flag("timeStamp");
    LogFile = f.Text("file");
    LogMessage = f.Text("message");
  };
  Choice errors{&LogErrors, 2, {TokenId::LogErr}};
  errors.Shown = {&DisplayPanel};
  // DisplayPanel ends at 34 + 60 = 94, so the buttons can move up from 225 and the window shrinks
  // with them.
  errors.ButtonTop = 105;
  errors.ClientHeight = 128;
  errors.Bindings = {bind::Flag("logOnly", NoDisplay)};
  errors.Outputs = [this](const TokenFields& f) {
    LogFlag1 = f.Flag("logOnly");
    LogFlag2 = 1;
    LogFile.clear();
    LogMessage.clear();
  };

  DialogDescription d;
  d.Choices = {std::move(data), std::move(errors)};
  d.Panels = {&FilePanel, &DisplayPanel};
  d.Defaults = {{&LogData, "1"}, {&MyMemo, ""}};
  d.KindOutput = &LogKind;
  d.Focus = &LogData;
  d.LayoutBoxes = {&DefaultFile};
  d.Layout = [this] {
    const bool own = !DefaultFile.Checked();
    FName.SetEnabled(own);
    FileLabel.SetEnabled(own);
    BrowseButton.SetEnabled(own);
  };
  Describe(std::move(d));
}

void TDoLogToFile::BrowseButtonClick() {
  BrowseFile(FName, "Set From Text File", "Text Files|*.TXT;*.txt", "", true);
}

// ----------------------------------------------------------------- TDoAMenu

TDoAMenu::TDoAMenu(forms::Owner owner) : CommandDialog(owner, "Create A Menu", 420, 410) {
  HelpKeyword = "Create A Menu";
  Title.SetMaxLength(50);
  MyMemo.SetMaxLength(255);
  // A line of the memo is one menu entry beside its letter in the label; wrapping would push later
  // entries off their letters.
  CompList.SetWordWrap(false);
  Choice c{nullptr, 0, {TokenId::Menu}};
  c.Focus = &TheVar;
  // The list is judged empty by its first 255 characters, so one that starts with 255 blanks is
  // refused whatever follows.
  c.Checks = {
      check::Chosen(TheVar, "No variable name selected. Please correct."),
      check::Rule(CompList, "No menu has been entered. Please correct.",
                  [this] { return !TrimBlanks(CompList.Text().substr(0, 255)).empty(); }),
      // Typing stops at the tenth line; a pasted list may hold more.
      check::Rule(CompList, "A menu can offer at most 10 lines.  Please correct.",
                  [this] {
                    // Empty lines at the end do not count, so ten entries followed by line breaks
                    // pass. An empty line between entries does count, and so does a last line
                    // holding just a space.
                    std::vector<std::string> lines = CompList.Lines();
                    while (!lines.empty() && lines.back().empty()) lines.pop_back();
                    return static_cast<int>(lines.size()) <= kMaxLines;
                  }),
  };
  c.Bindings = {bind::Hook([this](TokenFields& f) { f.SetInt("kind", CheckBox.Checked() ? 2 : 1); },
                           [this](const TokenFields& f) { (f.Int("kind") == 2 ? CheckBox : Radio).SetChecked(true); }),
                bind::Variable("variable", TheVar, &VarIndex), bind::Trimmed("title", Title),
                bind::Trimmed("prompt", MyMemo), bind::Text("items", CompList)};
  c.Outputs = [this](const TokenFields& f) {
    MenuKind = f.Int32("kind");
    MenuVar = f.Int32("variable");
    MenuTitle = f.Text("title");
    PromptText = f.Text("prompt");
    MenuList = f.Text("items");
    Accepted = true;
  };
  DialogDescription d;
  d.Choices = {std::move(c)};
  d.Lists = {{&TheVar, VarList::Text50}};
  d.Defaults = {{&Radio, "1"}, {&TheVar, "0"}, {&MyMemo, ""}, {&CompList, ""}};
  Describe(std::move(d));
}

void TDoAMenu::FormShow() {
  // The outputs set this to true; clearing it at each showing keeps an earlier acceptance from
  // standing after a later cancel.
  Accepted = false;
  CommandDialog::FormShow();
}

// ------------------------------------------------------------------ TDoTBox

TDoTBox::TDoTBox(forms::Owner owner) : CommandDialog(owner, "Display A Text Box", 420, 270) {
  HelpKeyword = "Text Box";
  Header.SetMaxLength(80);
  Contents.SetMaxLength(500);
  Choice c{nullptr, 0, {TokenId::TBox}};
  c.Focus = &Header;
  // Nothing is checked but what would split the token: an empty box is the user's choice.
  c.Bindings = {bind::Trimmed("caption", Header), bind::Text("text", Contents)};
  c.Outputs = [this](const TokenFields& f) {
    HeaderText = f.Text("caption");
    Accepted = true;
  };
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  d.Defaults = {{&Contents, ""}};
  Describe(std::move(d));
}

void TDoTBox::FormShow() {
  // The outputs write both members, so without this reset a cancelled second showing would still
  // carry the first one's header.
  Accepted = false;
  HeaderText.clear();
  CommandDialog::FormShow();
}

// ------------------------------------------------------------------ bridges

namespace {

// The macros of the open file, for the nickname list.
std::vector<MacroNickname> MacrosOf(MainLink* link) {
  std::vector<MacroNickname> out;
  if (!link) return out;
  // Macro numbers run from 1 to MacroCount() inclusive. A record that GetMacroRec does not deliver
  // is passed over, and a fresh rec each turn keeps the previous macro's data out.
  for (int n = 1; n <= link->MacroCount(); ++n) {
    foundation::TMacroRec rec;
    if (link->Store().GetMacroRec(n, rec)) out.push_back({rec.Nickname.Str(), static_cast<int>(rec.Scope)});
  }
  return out;
}

}  // namespace

// A row ties a dialog type to the command kinds it serves. Where a row passes functions too, they
// build the dialog with values it needs before it is shown, or work out its result.
std::vector<BridgeRow> MacroBridges() {
  std::vector<BridgeRow> rows;
  rows.push_back(DialogRow<TDoRemark>({29}));
  rows.push_back(DialogRow<TDoNick>({51, 95, 96, 97}, {}, [](const BridgeCall& call) {
                                      auto d = std::make_unique<TDoNick>(call.Owner);
                                      d->Macros = MacrosOf(call.Link);
                                      return d;
                                    }));
  rows.push_back(DialogRow<TDoSwap>({14}));
  // Kinds 120 and 121 loop over a delimited file, 122 and 123 over lines of text.
  rows.push_back(DialogRow<TDoASCIIFile>({120, 121, 122, 123}, {}, [](const BridgeCall& call) {
                                           auto d = std::make_unique<TDoASCIIFile>(call.Owner);
                                           // Must be set before the dialog is shown, because the
                                           // captions and the choice of token id depend on it.
                                           d->FileKind = call.Kind <= 121 ? 1 : 2;
                                           return d;
                                         }));
  rows.push_back(DialogRow<TDoLogToFile>({131, 132}));
  // A text box that was not accepted yields an empty string, so a TokenText still held by the
  // dialog is not taken for a result.
  rows.push_back(DialogRow<TDoTBox>({54}, {}, {}, [](TDoTBox& d) {
                                       return d.Accepted ? d.TokenText : std::string();
                                     }));
  rows.push_back(DialogRow<TDoAMenu>({133}));
  return rows;
}

}  // namespace editor::commands
