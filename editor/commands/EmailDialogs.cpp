/*
 * Lets the user build or reopen an e-mail command and maintain the address book its recipients
 * come from. The three recipient groups share one copy of the book's lines, and a list position
 * means a book line first, then an entry kept from a reopened token. On OK the controls are read
 * into one state, which is checked and then turned into token fields. Reopening runs the other way
 * and reads the book first, because entries are matched against its lines. The address list dialog
 * edits its own copy and writes the file only on exit.
 */
#include "editor/commands/EmailDialogs.h"

#include <QColor>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cctype>

#include "base/Text1252.h"
#include "editor/main/MainLink.h"
#include "foundation/ProgramContext.h"
#include "foundation/TDoTheEmail.h"

namespace editor::commands {
namespace {

constexpr std::string_view kWriteFailure =
    "Disk write failure.  Unable to save address information. The path and file name for E-Mail Address "
    "information may be invalid.  Would you like to edit the path and file name?";
constexpr std::string_view kUnreadable =
    "The E-Mail address list could not be read, so it is not saved over.  The path and file name for E-Mail "
    "Address information may be invalid.  Would you like to edit the path and file name?";

// An edit set only when its text changes (setting one is not cheap).
void Put(forms::Edit& edit, const std::string& text) {
  if (edit.Text() != text) edit.SetText(text);
}

// Texts are held as Windows-1252 bytes, while Qt expects UTF-8 here. Without the conversion,
// accented letters would be drawn wrongly.
QString Shown(std::string_view text) { return QString::fromStdString(base::Cp1252ToUtf8(text)); }

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// accented letters have where char is signed. Lines that differ only in case count as equal, so a
// stable sort leaves them in file order.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

// The index is taken before the items are replaced and clamped afterwards. With three rows and row
// 2 deleted, two remain and min(2, 1) selects row 1. With row 0 deleted, row 0 is selected again
// and now holds the next entry. An emptied list gets no selection.
void DeleteItem(forms::ListBox& list) {
  const int i = list.ItemIndex();
  if (i < 0) return;
  std::vector<std::string> items = list.Items();
  items.erase(items.begin() + i);
  list.SetItems(items);
  // The row now at the same place, or the new last one.
  if (list.Count() > 0) list.SetItemIndex(std::min(i, list.Count() - 1));
}

AddressBookPlace AddressBookOf(MainLink& link) {
  // Looks the path up afresh on each call, so the same function serves before and after the
  // settings dialog. An empty setting falls back to the file in the program folder.
  auto file = [&link] {
    const foundation::TProgramContext& p = link.Program();
    const std::string path = p.Settings.EMailPath.Str();
    return path.empty() ? p.InProgDir("KLEMAIL.TXT") : path;
  };
  // The second member holds a reference to the link, so the returned place must not be used for
  // editing the path after the link is gone. The lookup itself is copied into it.
  return {file(), [&link, file] {
            link.ShowSettings();
            return file();
          }};
}

// An empty piece is how a refusal says the text was too long; otherwise the piece is the character
// sequence that may not occur.
std::string EmailRefusalText(const EmailRefusal& refusal) {
  return refusal.Piece.empty()
             ? "Text may be no longer than " + std::to_string(kEmailTextWidth) + " characters.  Please correct."
             : CommandDialog::SplitMessage(refusal.Piece);
}

void DrawAddressRow(const forms::ListBox& list, QPainter& canvas, int index, const QRect& rect, bool selected) {
  const QPalette palette = list.Widget()->palette();
  canvas.fillRect(rect, selected ? palette.highlight() : palette.base());
  canvas.setPen(selected ? palette.highlightedText().color() : palette.text().color());
  const foundation::AddressEntry e = foundation::SplitAddressLine(list.Item(index));
  // Both halves leave two pixels before their text. In a row 380 wide the line stands at left +
  // 190 and each text gets 188 pixels: the name ends just before the line, and the address ends at
  // the row's right edge.
  const int middle = rect.left() + rect.width() / 2;
  const int half = rect.width() / 2 - 2;
  canvas.drawText(QRect(rect.left() + 2, rect.top(), half, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                  Shown(e.Name));
  canvas.drawText(QRect(middle + 2, rect.top(), half, rect.height()), Qt::AlignVCenter | Qt::AlignLeft,
                  Shown(e.Address));
  canvas.setPen(QColor(Qt::gray));
  canvas.drawLine(middle, rect.top(), middle, rect.bottom());
  canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
}

// ---- TDoAnAddress ------------------------------------------------------------

TDoAnAddress::TDoAnAddress(forms::Owner owner) : Form(owner) {
  SetCaption("EMail Recipient Maintanence");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetClientSize(346, 140);
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  CancelButton.OnClick = [this] { SetModalResult(forms::mrCancel); };
  Created();
}

// Both edits are cleared first, so a form opened without a preset line starts blank. A preset line
// is split into the same two parts that OK joins again.
void TDoAnAddress::FormShow() {
  CenterOnScreen();
  EMailName.SetText("");
  EMailAddress.SetText("");
  if (!AddressEntry.empty()) {
    const foundation::AddressEntry e = foundation::SplitAddressLine(AddressEntry);
    EMailName.SetText(e.Name);
    EMailAddress.SetText(e.Address);
  }
  EMailName.SetFocus();
}

// Every refusal returns before AddressEntry is touched, so the opener's line survives a failed OK
// as well as a cancel. The name may be empty; the address may not.
void TDoAnAddress::OkButtonClick() {
  const std::string name = TrimBlanks(EMailName.Text());
  const std::string address = TrimBlanks(EMailAddress.Text());
  // A line is split at its first "|" and goes into commands whole, so what
  // would split it there or in a command is refused.
  for (auto [edit, text] : {std::pair{&EMailName, &name}, {&EMailAddress, &address}})
    for (std::string_view piece : {">", "\x01", "\x02", ";", "|"})
      if (text->find(piece) != std::string::npos) {
        MessageBox(CommandDialog::SplitMessage(piece), "Error");
        edit->SetFocus();
        return;
      }
  if (address.empty()) {
    MessageBox("No e-mail address specified.  Please correct.", "Error");
    EMailAddress.SetFocus();
    return;
  }
  // A missing "@" is only a warning. The box is reached only when the first test holds, and any
  // answer but Yes goes back to the edit.
  if (address.find('@') == std::string::npos &&
      MessageBox("There is no \"@\" character in the e-mail address.  This is most likely an invalid e-mail "
                 "address.  Continue?",
                 "Warning", forms::MessageButtons::YesNo) != forms::mrYes) {
    EMailAddress.SetFocus();
    return;
  }
  if (!TextsKept(*this, {{&EMailName}, {&EMailAddress}}, "The entry", "the address book")) return;
  // The trimmed texts are joined, so " Ann " and "ann@x" become "Ann|ann@x". The address is not
  // empty here, so the line never is either, and TMyAddress can take an empty entry to mean that
  // nothing was added.
  AddressEntry = name + "|" + address;
  SetModalResult(forms::mrOk);
}

// ---- TMyAddress --------------------------------------------------------------

TMyAddress::TMyAddress(forms::Owner owner, AddressBookPlace place) : Form(owner), place_(std::move(place)) {
  SetCaption("E-Mail Recipient List");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetClientSize(396, 276);
  AddList.SetOwnerDraw(16);
  AddList.OnDrawItem = [this](QPainter& canvas, int index, const QRect& rect, bool selected) {
    DrawAddressRow(AddList, canvas, index, rect, selected);
  };
  AddList.OnDblClick = [this] { ModifyButtonClick(); };
  AddButton.OnClick = [this] { AddButtonClick(); };
  ModifyButton.OnClick = [this] { ModifyButtonClick(); };
  DeleteButton.OnClick = [this] { DeleteButtonClick(); };
  ExitButton.OnClick = [this] { ExitButtonClick(); };
  Created();
}

void TMyAddress::FormShow() {
  CenterOnScreen();
  // Remembers which file the entries and the unreadable flag belong to. place_.File may change
  // before exit, and the exit logic compares the two.
  readFrom_ = place_.File;
  std::vector<std::string> lines = foundation::ReadAddressBook(readFrom_, &unreadable_);
  std::stable_sort(lines.begin(), lines.end(), LessNoCase);
  AddList.SetItems(lines);
  // The copy is taken after sorting. Compared with the file's own order, an untouched list would
  // look changed and the file would be rewritten.
  shown_ = std::move(lines);
  if (AddList.Count() > 0) AddList.SetItemIndex(0);
}

// upper_bound puts the new line after those that compare equal, so a duplicate is kept and follows
// the older one. The index is worked out before the insert, which invalidates the iterator, and
// then selects the new row.
void TMyAddress::AddSorted(const std::string& line) {
  std::vector<std::string> items = AddList.Items();
  const auto at = std::upper_bound(items.begin(), items.end(), line, LessNoCase);
  const int index = static_cast<int>(at - items.begin());
  items.insert(at, line);
  AddList.SetItems(items);
  AddList.SetItemIndex(index);
}

void TMyAddress::AddButtonClick() {
  TDoAnAddress entry(*this);
  entry.ShowModal();
  // The modal result need not be asked for: cancel leaves the entry empty, as it was constructed.
  if (!entry.AddressEntry.empty()) AddSorted(entry.AddressEntry);
}

void TMyAddress::ModifyButtonClick() {
  const int i = AddList.ItemIndex();
  if (i < 0) {
    MessageBox("No category has been selected.", "Error");
    return;
  }
  TDoAnAddress entry(*this);
  entry.AddressEntry = AddList.Item(i);
  entry.ShowModal();
  std::vector<std::string> items = AddList.Items();
  // A cancelled edit puts the old line back unchanged, so it does not count as a change on exit.
  // An accepted one stays in its row even if its name would now sort elsewhere; the order is made
  // anew when the form is next shown.
  items[static_cast<std::size_t>(i)] = entry.AddressEntry;
  AddList.SetItems(items);
  AddList.SetItemIndex(i);
}

void TMyAddress::DeleteButtonClick() { DeleteItem(AddList); }

// Closes without writing when nothing changed and the path is still the one read from. An
// unchanged list with a new path is written there, so the book moves along with the setting.
// Otherwise the form closes after a successful write or when the user declines another path.
void TMyAddress::ExitButtonClick() {
  // Only looked at: the file keeps its own order and line ends.
  if (!unreadable_ && place_.File == readFrom_ && AddList.Items() == shown_) {
    SetModalResult(forms::mrOk);
    return;
  }
  // A book that was there but could not be read is never written over with
  // what this list holds; the user may name another file instead.
  const bool keepOld = unreadable_ && place_.File == readFrom_;
  // keepOld is tested first, so the write is not even tried on a book that could not be read. Once
  // another file is named, keepOld turns false and the next exit writes there.
  if (!keepOld && WriteAddressBook(place_.File, AddList.Items())) {
    SetModalResult(forms::mrOk);
    return;
  }
  // Declining closes the form with the edits unsaved. Both cases ask the same question, and only
  // the reason given differs.
  if (MessageBox(keepOld ? kUnreadable : kWriteFailure, "Error", forms::MessageButtons::YesNo) != forms::mrYes) {
    SetModalResult(forms::mrCancel);
    return;
  }
  // The list stays open so that "E&xit" can try the file named now.
  if (place_.EditPath) place_.File = place_.EditPath();
}

void EditAddressBook(forms::Owner owner, MainLink& link) {
  TMyAddress book(owner, AddressBookOf(link));
  book.ShowModal();
}

// ---- TDoTheEmail -------------------------------------------------------------

TDoTheEmail::TDoTheEmail(forms::Owner owner) : CommandDialog(owner, "Send E-Mail", 544, 396) {
  HelpKeyword = "E-Mail Commands";
  // The handlers hold references to the groups. These stay valid because the groups live in a
  // fixed array inside the dialog, which must therefore not be moved.
  for (Group& g : Groups) {
    g.ShowName.OnClick = [this, &g] { FillList(g); };
    g.ShowAddress.OnClick = [this, &g] { FillList(g); };
  }
  for (forms::RadioButton* r : {&ChooseRecip, &PromptRecip, &FixedText, &PromptText, &ClipText, &FileText, &NoAttach,
                                &ChooseAttach, &PromptAttach})
    r->OnClick = [this] { EnableDisable(); };
  Button1.OnClick = [this] { Button1Click(); };
  BrowseButton.OnClick = [this] { BrowseButtonClick(); };
  AddAttach.OnClick = [this] { AddAttachClick(); };
  DeleteAttach.OnClick = [this] { DeleteAttachClick(); };

  Choice c{nullptr, 0, {TokenId::Email}};
  // The checks look at the whole state; the refusal shows its own box.
  c.Checks = {Check{nullptr, {}, [this] { return Acceptable(); }}, Check{nullptr, {}, [this] {
                  if (TextsKept(*this, UsedTexts(), "The text", "a macro",
                                [this](forms::Control& c) { Pages.SetActivePage(PageOf(c)); }))
                    return true;
                  // Acceptable has already stored its snapshot by now. It is dropped because the
                  // user goes on editing, and a token built later from it would lack those edits.
                  checked_.reset();
                  return false;
                }}};
  // The snapshot is preferred so that the token holds exactly what was checked. Without one, the
  // controls are read as they are now.
  c.Bindings = {bind::Hook([this](TokenFields& f) { f = EmailFields(checked_ ? *checked_ : State(), AddressLines); },
                           [this](const TokenFields& f) { DecodeLStemp(f); })};
  // Publishes the chosen modes as numbers counted from 1 in button order; the last button of each
  // set is the fallback. The snapshot has served its purpose and is cleared, so it cannot go into
  // a later token.
  c.Outputs = [this](const TokenFields&) {
    RecipientMode = ChooseRecip.Checked() ? 1 : 2;
    TextMode = FixedText.Checked() ? 1 : PromptText.Checked() ? 2 : ClipText.Checked() ? 3 : 4;
    AttachMode = NoAttach.Checked() ? 1 : ChooseAttach.Checked() ? 2 : 3;
    Accepted = true;
    checked_.reset();
  };
  DialogDescription d;
  d.Choices.push_back(std::move(c));
  d.Defaults = {{&ChooseRecip, "1"}, {&FixedText, "1"}, {&NoAttach, "1"}, {&Request, "0"},
                {&MyMemo, ""},       {&Subject, ""},    {&FileName, ""}};
  // Each group starts by listing names, with nothing typed.
  for (Group& g : Groups) {
    d.Defaults.push_back({&g.ShowName, "1"});
    d.Defaults.push_back({&g.Person, ""});
    d.Defaults.push_back({&g.Address, ""});
  }
  d.Layout = [this] { Layout(); };
  d.Focus = &ChooseRecip;
  Describe(std::move(d));
}

void TDoTheEmail::FormShow() {
  // Cleared at each show, so an earlier OK is not taken for this one.
  Accepted = false;
  CommandDialog::FormShow();
  // A reopened command read the book with its token; a new one reads it now.
  if (!preset_) {
    // Kept entries go before the book is loaded, since LoadRecipients would otherwise carry them
    // over as still selected. With a preset, the entries and attachments of the reopened command
    // must survive, so all of this is skipped.
    for (Group& g : Groups) g.Kept.clear();
    AttachBox.Clear();
    LoadRecipients();
  }
  Pages.SetActivePage(RecipPage);
  CenterOnScreen();
}

// Positions run over the book's lines and then the kept entries: with three lines and one kept
// entry, position 3 is the kept one. Flags missing at the end of the given selection count as not
// selected.
void TDoTheEmail::ShowList(Group& g, const std::vector<bool>& selected) {
  // The list is made anew only when its entries change: a reopened command
  // over the same book only moves the selection.
  std::vector<std::string> items;
  items.reserve(AddressLines.size() + g.Kept.size());
  for (const std::vector<std::string>* lines : {&AddressLines, &g.Kept})
    for (const std::string& line : *lines) {
      foundation::AddressEntry e = foundation::SplitAddressLine(line);
      items.push_back(std::move(g.ShowName.Checked() ? e.Name : e.Address));
    }
  // Comparing with Shown instead of the list works only while nothing else fills the list.
  if (g.Shown != items) {
    g.List.SetItems(items);
    g.Shown = std::move(items);
  }
  for (int i = 0; i < g.List.Count(); ++i) {
    const bool on = static_cast<std::size_t>(i) < selected.size() && selected[static_cast<std::size_t>(i)];
    if (g.List.Selected(i) != on) g.List.SetSelected(i, on);
  }
}

std::vector<bool> TDoTheEmail::Selection(const Group& g) {
  std::vector<bool> selected;
  for (int i = 0; i < g.List.Count(); ++i) selected.push_back(g.List.Selected(i));
  return selected;
}

// Switching between names and addresses does not change the order of the entries, so flags read
// before the refill fit the rows after it.
void TDoTheEmail::FillList(Group& g) { ShowList(g, Selection(g)); }

void TDoTheEmail::LoadRecipients() {
  // The book's selections go (its lines may have moved); kept entries stay chosen.
  std::array<std::vector<bool>, 3> kept;
  for (std::size_t n = 0; n < Groups.size(); ++n) {
    const std::vector<bool> was = Selection(Groups[n]);
    // Kept entries are the last rows, so their flags are the tail. With five rows and two kept
    // entries, the flags of rows 3 and 4 are taken. The minimum guards a list with fewer rows than
    // kept entries, such as one not yet filled.
    kept[n].assign(was.end() - static_cast<std::ptrdiff_t>(std::min(was.size(), Groups[n].Kept.size())), was.end());
  }
  AddressLines = foundation::ReadAddressBook(Book.File);
  for (std::size_t n = 0; n < Groups.size(); ++n) {
    // Book rows start unselected and the saved flags follow them. If the book grows from three
    // lines to four, the flags of rows 3 and 4 move to rows 4 and 5 with their entries.
    std::vector<bool> selected(AddressLines.size(), false);
    selected.insert(selected.end(), kept[n].begin(), kept[n].end());
    ShowList(Groups[n], selected);
  }
}

// Texts are taken as typed; trimming is left to the checks and the token writer. Selected rows are
// gathered from the top, so the positions ascend in the order they will be written.
EmailState TDoTheEmail::State() const {
  EmailState s;
  s.Receipt = Request.Checked();
  s.RecipientMode = PromptRecip.Checked() ? 2 : 1;
  for (std::size_t n = 0; n < Groups.size(); ++n) {
    const Group& g = Groups[n];
    EmailGroup& out = s.Groups[n];
    out.Name = g.Person.Text();
    out.Address = g.Address.Text();
    out.Kept = g.Kept;
    for (int i = 0; i < g.List.Count(); ++i)
      if (g.List.Selected(i)) out.Selected.push_back(i);
  }
  s.TextMode = PromptText.Checked() ? 2 : ClipText.Checked() ? 3 : FileText.Checked() ? 4 : 1;
  s.Body = MyMemo.Text();
  s.Subject = Subject.Text();
  s.File = FileName.Text();
  s.AttachMode = ChooseAttach.Checked() ? 2 : PromptAttach.Checked() ? 3 : 1;
  s.Attachments = AttachBox.Items();
  return s;
}

// AddressLines must already hold the book the positions were made against, or other recipients
// would be selected. Each group's kept entries are set before its list is shown, because their
// count decides how many rows there are.
void TDoTheEmail::SetState(const EmailState& s) {
  Request.SetChecked(s.Receipt);
  (s.RecipientMode == 2 ? PromptRecip : ChooseRecip).SetChecked(true);
  for (std::size_t n = 0; n < Groups.size(); ++n) {
    Group& g = Groups[n];
    const EmailGroup& in = s.Groups[n];
    Put(g.Person, in.Name);
    Put(g.Address, in.Address);
    g.Kept = in.Kept;
    std::vector<bool> selected(AddressLines.size() + g.Kept.size(), false);
    for (int pos : in.Selected)
      if (pos >= 0 && static_cast<std::size_t>(pos) < selected.size()) selected[static_cast<std::size_t>(pos)] = true;
    ShowList(g, selected);
  }
  forms::RadioButton* text[] = {&FixedText, &PromptText, &ClipText, &FileText};
  // A mode outside the range picks the nearest button: 0 gives the first, 9 the last.
  text[std::clamp(s.TextMode, 1, 4) - 1]->SetChecked(true);
  if (MyMemo.Text() != s.Body) MyMemo.SetText(s.Body);
  Put(Subject, s.Subject);
  Put(FileName, s.File);
  forms::RadioButton* attach[] = {&NoAttach, &ChooseAttach, &PromptAttach};
  attach[std::clamp(s.AttachMode, 1, 3) - 1]->SetChecked(true);
  if (AttachBox.Items() != s.Attachments) AttachBox.SetItems(s.Attachments);
}

void TDoTheEmail::DecodeLStemp(const TokenFields& fields) {
  // The book first: the token's entries select its lines by their text.
  AddressLines = foundation::ReadAddressBook(Book.File);
  // Tells FormShow to leave the controls alone. A fresh load there would drop the kept entries and
  // the selections just set.
  preset_ = true;
  // Set before the state, so that ShowList fills the lists with names straight away.
  for (Group& g : Groups) g.ShowName.SetChecked(true);
  SetState(ReadEmail(fields, AddressLines));
}

// The snapshot outlives this call only when the state is accepted. On a refusal it is dropped,
// then the page is brought forward before the focus goes to the control on it.
bool TDoTheEmail::Acceptable() {
  // The token is built from the state checked here, right after.
  checked_ = State();
  const std::optional<EmailRefusal> r = CheckEmail(*checked_, AddressLines);
  if (!r) return true;
  checked_.reset();
  using Place = EmailRefusal::Place;
  Group& g = Groups[static_cast<std::size_t>(r->Group)];
  forms::Control* focus = nullptr;
  // Body, subject and file name all stand on this page, so only the other places name their own.
  forms::TabSheet* page = &TextPage;
  switch (r->Where) {
    case Place::Name: focus = &g.Person; page = &RecipPage; break;
    case Place::Address: focus = &g.Address; page = &RecipPage; break;
    case Place::List: focus = &g.List; page = &RecipPage; break;
    case Place::Body: focus = &MyMemo; break;
    case Place::Subject: focus = &Subject; break;
    case Place::File: focus = &FileName; break;
    case Place::Attachments: focus = &AttachBox; page = &AttachPage; break;
  }
  MessageBox(EmailRefusalText(*r), "Error");
  Pages.SetActivePage(*page);
  focus->SetFocus();
  return false;
}

std::vector<KeptField> TDoTheEmail::UsedTexts() {
  std::vector<KeptField> texts;
  // Layout enables what the modes chosen take; the pages themselves stay enabled.
  for (Group& g : Groups)
    for (forms::Edit* e : {&g.Person, &g.Address})
      if (e->Enabled()) texts.push_back({e});
  // Disabled texts are left out, so something typed for a mode no longer chosen cannot hold up OK.
  if (Subject.Enabled()) texts.push_back({&Subject});
  if (FileName.Enabled()) texts.push_back({&FileName, Keeping::Path});
  if (MyMemo.Enabled()) texts.push_back({&MyMemo});
  return texts;
}

// Covers just the controls UsedTexts hands out, which stand on the first two pages. A text added
// there from another page needs its own case here.
forms::TabSheet& TDoTheEmail::PageOf(const forms::Control& control) {
  for (const Group& g : Groups)
    if (&control == &g.Person || &control == &g.Address) return RecipPage;
  return TextPage;
}

void TDoTheEmail::Layout() {
  // Only what changes is set: the pages and groups holding these controls
  // are never disabled, so a control's own state is what Enabled reads.
  auto set = [](bool on, bool show, std::initializer_list<forms::Control*> controls) {
    for (forms::Control* c : controls) {
      if (c->Enabled() != on) c->SetEnabled(on);
      if (show && c->Visible() != on) c->SetVisible(on);
    }
  };
  // The recipient controls are greyed but stay visible, while the text page hides what it does not
  // use: the file name and the memo occupy the same spot, so at most one of them may show.
  const bool choose = ChooseRecip.Checked();
  for (Group& g : Groups)
    set(choose, false,
        {&g.Person, &g.Address, &g.List, &g.ShowName, &g.ShowAddress, &g.NameLabel, &g.AddressLabel, &g.ListLabel});
  set(!PromptText.Checked(), true, {&Subject, &SubjectLabel});
  set(FileText.Checked(), true, {&FileName, &FileLabel, &BrowseButton});
  set(FixedText.Checked(), true, {&TextLabel, &MyMemo});
  set(ChooseAttach.Checked(), false, {&AttachBox, &AttachLabel, &AddAttach, &DeleteAttach});
}

void TDoTheEmail::Button1Click() {
  TMyAddress book(*this, Book);
  book.ShowModal();
  // Taken back whatever the result, since the user may have named another file and then cancelled.
  // The reload follows because it reads from Book.File.
  Book = book.Place();
  LoadRecipients();
}

void TDoTheEmail::BrowseButtonClick() {
  BrowseFile(FileName, "Select Text File", "Text Files (*.TXT)|*.TXT", "", true);
}

void TDoTheEmail::AddAttachClick() {
  forms::FileDialog dialog;
  dialog.Title = "Select File For Attachment";
  dialog.Filter = "All Files (*.*)|*.*|Zip Files (*.ZIP)|*.ZIP|Text Files (*.TXT)|*.TXT|Word Files (*.DOC)|*.DOC";
  dialog.FileMustExist = true;
  // When no file is chosen, the list stays as it is.
  if (std::optional<std::string> file = OpenFile(dialog)) AttachBox.AddItem(*file);
}

void TDoTheEmail::DeleteAttachClick() { DeleteItem(AttachBox); }

// ---- Bridge ------------------------------------------------------------------

std::vector<BridgeRow> EmailBridges() {
  // The line keeps the dialog's whole token.
  std::vector<BridgeRow> rows;
  rows.push_back(DialogRow<TDoTheEmail>({112}, {}, [](const BridgeCall& call) {
    auto d = std::make_unique<TDoTheEmail>(call.Owner);
    // The book's place must be set before the dialog is shown or preset, as both read the file.
    // Only the main window's link brings a way to edit the path; with settings alone, EditPath
    // stays empty.
    if (call.Link) d->Book = AddressBookOf(*call.Link);
    else if (call.Settings) d->Book.File = call.Settings->EMailPath.Str();
    return d;
  }));
  return rows;
}

}  // namespace editor::commands
