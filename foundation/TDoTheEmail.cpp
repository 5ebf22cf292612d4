/*
 * Runs the e-mail window for one question at a time. FormShow clears the answers, shows the one
 * panel that PromptKind selects and, for recipients, loads the address book into all three
 * columns. The buttons then either gather that panel's input into the Result strings or set
 * Cancelled, and close the window. PromptKind therefore has to be set before the window is shown
 * and stay unchanged until it closes.
 */
#include "foundation/TDoTheEmail.h"

#include <algorithm>
#include <optional>

#include "foundation/Utils.h"

namespace foundation {
namespace {

// Ends each recipient column's result and the attachment list, so an empty one still leaves a
// mark.
constexpr char kSoh = '\x01';

}  // namespace

TDoTheEmail::Column::Column(forms::Container& parent, std::string_view caption, int left)
    : Box(parent, caption, {left, 24, 167, 262}),
      NameLabel(Box, "Name", {8, 16, 60, 14}),
      AddressLabel(Box, "Address", {8, 56, 60, 14}),
      ListLabel(Box, "Select from Recipient List", {8, 96, 150, 14}),
      Person(Box, {8, 32, 151, 21}),
      Address(Box, {8, 72, 151, 21}),
      List(Box, {8, 112, 151, 120}),
      ShowName(Box, "Name", {8, 238, 70, 17}),
      ShowAddress(Box, "Address", {84, 238, 75, 17}) {
  List.SetMultiSelect(true);
}

TDoTheEmail::TDoTheEmail(forms::Owner owner, std::string addressBook)
    : Form(owner), addressBook_(std::move(addressBook)) {
  SetCaption("Send E-Mail");
  SetBorderStyle(forms::BorderStyle::Dialog);
  SetClientSize(529, 324);
  SetStayOnTop(true);
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  OkButton.OnClick = [this] { OkButtonClick(); };
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  AddAttach.OnClick = [this] { AddAttachClick(); };
  DeleteAttach.OnClick = [this] { DeleteAttachClick(); };
  // The handlers keep pointers to the columns, which are members of this form and live as long as
  // it does.
  for (Column* c : {&To, &Cc, &Blind}) {
    c->ShowName.OnClick = [this, c] { FillList(*c); };
    c->ShowAddress.OnClick = [this, c] { FillList(*c); };
  }
  Created();
}

void TDoTheEmail::FillList(Column& c) {
  // The selection stays with the entries' places.
  std::vector<bool> selected;
  // The selection has to be read before Clear removes the entries that hold it.
  for (int i = 0; i < c.List.Count(); ++i) selected.push_back(c.List.Selected(i));
  c.List.Clear();
  for (const std::string& line : AddressLines) {
    AddressEntry e = SplitAddressLine(line);
    c.List.AddItem(c.ShowName.Checked() ? e.Name : e.Address);
  }
  for (int i = 0; i < c.List.Count() && i < static_cast<int>(selected.size()); ++i) c.List.SetSelected(i, selected[i]);
}

void TDoTheEmail::LoadRecipients() {
  AddressLines = ReadAddressBook(addressBook_);
  for (Column* c : {&To, &Cc, &Blind}) {
    // Emptying the list first leaves FillList no selection to carry over, so marks from an earlier
    // address book do not land on new entries.
    c->List.Clear();
    FillList(*c);
  }
}

void TDoTheEmail::FormShow() {
  // OkButtonClick appends to the results, so answers of an earlier showing must go first.
  Cancelled = 0;
  Result1.clear();
  Result2.clear();
  Result3.clear();
  RecipPanel.SetVisible(PromptKind == 1);
  RecipPanel.SetEnabled(PromptKind == 1);
  TextPanel.SetVisible(PromptKind == 2);
  TextPanel.SetEnabled(PromptKind == 2);
  AttachPanel.SetVisible(PromptKind == 3);
  AttachPanel.SetEnabled(PromptKind == 3);
  if (PromptKind == 1) {
    for (Column* c : {&To, &Cc, &Blind}) c->ShowName.SetChecked(true);
    LoadRecipients();
  } else if (PromptKind == 2) {
    MyMemo.Clear();
  }
  CenterOnScreen();
}

void TDoTheEmail::OkButtonClick() {
  if (PromptKind == 1) {
    std::string* results[] = {&Result1, &Result2, &Result3};
    Column* columns[] = {&To, &Cc, &Blind};
    for (int k = 0; k < 3; ++k) {
      Column& c = *columns[k];
      std::string& out = *results[k];
      // A typed recipient counts only with an address; a name alone is dropped.
      ShortStr address = TrimStr(c.Address.Text().substr(0, 255));
      if (!address.Empty()) out += TrimStr(c.Person.Text().substr(0, 255)).Str() + "|" + address.Str() + ";";
      // List row i stands for AddressLines[i] whether it shows names or addresses, so the full
      // address book line is returned. Typed name N with address A and a selected line L give
      // "N|A;L;" and then kSoh.
      for (int i = 0; i < c.List.Count() && i < static_cast<int>(AddressLines.size()); ++i)
        if (c.List.Selected(i)) out += AddressLines[i] + ";";
      out += kSoh;
    }
  } else if (PromptKind == 2) {
    Result1 = MyMemo.Text();
    Result2 = TrimStr(Subject.Text().substr(0, 255)).Str();
    if (Result2.empty()) Result2 = "No Subject";
    Result3 = Request.Checked() ? "YES" : "NO";
  } else if (PromptKind == 3) {
    for (const std::string& a : AttachBox.Items()) Result1 += a + ";";
    Result1 += kSoh;
  }
  Close();
}

void TDoTheEmail::CancelButtonClick() {
  Cancelled = 1;
  Close();
}

void TDoTheEmail::AddAttachClick() {
  forms::FileDialog dialog;
  dialog.Title = "Select File For Attachment";
  dialog.Filter = "All Files (*.*)|*.*|Zip Files (*.ZIP)|*.ZIP|Text Files (*.TXT)|*.TXT|Word Files (*.DOC)|*.DOC";
  dialog.FileMustExist = true;
  // The file dialog must come above this window.
  SetStayOnTop(false);
  std::optional<std::string> file = OpenFile(dialog);
  // The window goes back on top before the answer is looked at, so this also happens when no file
  // was chosen.
  SetStayOnTop(true);
  if (file) AttachBox.AddItem(*file);
}

void TDoTheEmail::DeleteAttachClick() {
  int i = AttachBox.ItemIndex();
  if (i < 0) return;
  std::vector<std::string> items = AttachBox.Items();
  items.erase(items.begin() + i);
  AttachBox.SetItems(items);
  // The selection stays at the same place, or moves to the new last entry: deleting index 2 of
  // three files selects index 1.
  if (!items.empty()) AttachBox.SetItemIndex(std::min(i, static_cast<int>(items.size()) - 1));
}

}  // namespace foundation
