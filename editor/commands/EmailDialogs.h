#pragma once
// The e-mail command dialog and the address book it chooses recipients from.
//
// TDoTheEmail builds the "<EMAIL:" token on three pages (recipients, subject
// and text, attachments) and reopens one into its controls; the state behind
// the controls and the token's reading and writing are EmailState's.
// TMyAddress keeps the address book (the file of the "EMail Path" setting),
// TDoAnAddress edits one of its lines.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"
#include "editor/commands/EmailState.h"
#include "forms/Forms.h"
#include "foundation/TDoTheEmail.h"

class QPainter;
class QRect;

namespace editor {
class MainLink;
}

namespace editor::commands {

// Where the address book is, and how the user names another file when it
// cannot be written there.
struct AddressBookPlace {
  std::string File;
  // Shows the settings dialog and gives the address book's file afterwards;
  // none on a host without the main window.
  std::function<std::string()> EditPath;
};
// The place of the main window's settings ("EMail Path", else the program
// folder's KLEMAIL.TXT).
AddressBookPlace AddressBookOf(MainLink& link);

class TDoAnAddress : public forms::Form {
 public:
  explicit TDoAnAddress(forms::Owner owner);

  // One address-book line: preset by the opener, replaced on OK.
  std::string AddressEntry;

  forms::Label NameLabel{*this, "Recipient Name", {8, 8, 200, 16}};
  forms::Edit EMailName{*this, {8, 26, 330, 21}};
  forms::Label AddressLabel{*this, "E-Mail Address", {8, 54, 200, 16}};
  forms::Edit EMailAddress{*this, {8, 72, 330, 21}};
  forms::Button OkButton{*this, "&Ok", {90, 106, 80, 25}};
  forms::Button CancelButton{*this, "&Cancel", {178, 106, 80, 25}};

  void OkButtonClick();

 protected:
  void FormShow() override;
};

class TMyAddress : public forms::Form {
 public:
  TMyAddress(forms::Owner owner, AddressBookPlace place);

  forms::ListBox AddList{*this, {8, 8, 380, 226}};
  forms::Button AddButton{*this, "&Add", {8, 242, 90, 25}};
  forms::Button ModifyButton{*this, "&Modify", {104, 242, 90, 25}};
  forms::Button DeleteButton{*this, "&Delete", {200, 242, 90, 25}};
  forms::Button ExitButton{*this, "E&xit", {298, 242, 90, 25}};

  // Where the book is now (the user may have named another file).
  const AddressBookPlace& Place() const { return place_; }

  void AddButtonClick();
  void ModifyButtonClick();
  void DeleteButtonClick();
  void ExitButtonClick();

 protected:
  void FormShow() override;

 private:
  // Adds a line at its place in the list's order (case does not count).
  void AddSorted(const std::string& line);
  AddressBookPlace place_;
  bool unreadable_ = false;
  std::string readFrom_;
  std::vector<std::string> shown_;  // the entries as read, in the list's order
};

class TDoTheEmail : public CommandDialog {
 public:
  explicit TDoTheEmail(forms::Owner owner);

  // Set by the opener before the show or a preset.
  AddressBookPlace Book;

  std::vector<std::string> AddressLines;
  int RecipientMode = 1;
  int TextMode = 1;
  int AttachMode = 1;
  bool Accepted = false;

  // One recipient group: the run-time window's column (typed name and
  // address, the book's list of names or addresses) and the group's kept
  // entries after the book's lines.
  struct Group : foundation::TDoTheEmail::Column {
    using Column::Column;
    std::vector<std::string> Kept;
    std::vector<std::string> Shown;  // what List holds (only ShowList fills it)
  };

  forms::PageControl Pages{*this, {8, 8, 528, 344}};
  forms::TabSheet RecipPage{Pages, "&Recipients"};
  forms::TabSheet TextPage{Pages, "&Subject && Text"};
  forms::TabSheet AttachPage{Pages, "&Attachments"};

  forms::RadioButton ChooseRecip{RecipPage, "Choose &Now", {8, 8, 120, 20}};
  forms::RadioButton PromptRecip{RecipPage, "&Prompt For Recipients", {136, 8, 180, 20}};
  forms::Button Button1{RecipPage, "&Modify Recipient List", {340, 6, 170, 25}};
  forms::Panel AddressPanel{RecipPage, {0, 12, 520, 290}};
  std::array<Group, 3> Groups{Group{AddressPanel, "To", 4}, Group{AddressPanel, "CC", 176},
                              Group{AddressPanel, "Blind CC", 348}};
  forms::Edit& ToPerson = Groups[0].Person;
  forms::Edit& ccPerson = Groups[1].Person;
  forms::Edit& BlindPerson = Groups[2].Person;
  forms::Edit& ToAddress = Groups[0].Address;
  forms::Edit& ccAddress = Groups[1].Address;
  forms::Edit& BlindAddress = Groups[2].Address;
  forms::ListBox& ToList = Groups[0].List;
  forms::ListBox& ccList = Groups[1].List;
  forms::ListBox& BlindList = Groups[2].List;

  forms::RadioButton FixedText{TextPage, "Send &Fixed Text", {8, 8, 240, 20}};
  forms::RadioButton PromptText{TextPage, "&Prompt For Subject && Text", {8, 28, 240, 20}};
  forms::RadioButton ClipText{TextPage, "S&end Text From Clipboard", {260, 8, 240, 20}};
  forms::RadioButton FileText{TextPage, "Send &Text From File", {260, 28, 240, 20}};
  forms::Label SubjectLabel{TextPage, "E-Mail Subject", {8, 56, 120, 16}};
  forms::Edit Subject{TextPage, {8, 72, 500, 21}};
  forms::Label FileLabel{TextPage, "File Name", {8, 100, 120, 16}};
  forms::Edit FileName{TextPage, {8, 116, 410, 21}};
  forms::Button BrowseButton{TextPage, "&Browse", {428, 114, 80, 25}};
  forms::Label TextLabel{TextPage, "Text", {8, 100, 120, 16}};
  forms::Memo MyMemo{TextPage, {8, 116, 500, 170}};
  forms::CheckBox Request{TextPage, "Req&uest Return Receipt", {8, 292, 240, 20}};

  forms::RadioButton NoAttach{AttachPage, "No Attach&ment", {8, 8, 160, 20}};
  forms::RadioButton ChooseAttach{AttachPage, "Choose Attachment &Now", {176, 8, 180, 20}};
  forms::RadioButton PromptAttach{AttachPage, "&Prompt For Attachment", {364, 8, 150, 20}};
  forms::Label AttachLabel{AttachPage, "Attachment List", {8, 36, 200, 16}};
  forms::ListBox AttachBox{AttachPage, {8, 52, 410, 250}};
  forms::Button AddAttach{AttachPage, "A&dd", {428, 52, 80, 25}};
  forms::Button DeleteAttach{AttachPage, "&Delete", {428, 84, 80, 25}};

  // The state the controls show, and the controls set from a state.
  EmailState State() const;
  void SetState(const EmailState& state);

  void LoadRecipients();
  void DecodeLStemp(const TokenFields& fields);
  void Button1Click();
  void BrowseButtonClick();
  void AddAttachClick();
  void DeleteAttachClick();

 protected:
  void FormShow() override;

 private:
  // Refills a group's list with names or addresses, selections kept by position.
  void FillList(Group& g);
  // Shows the book's lines and the kept entries with these selected.
  void ShowList(Group& g, const std::vector<bool>& selected);
  static std::vector<bool> Selection(const Group& g);
  // The recipient, text and attachment pages' enabling for their modes.
  void Layout();
  // OK's checks: the first refusal's "Error" box and focus.
  bool Acceptable();
  // The texts the modes chosen put into the token, and the page of each.
  std::vector<KeptField> UsedTexts();
  forms::TabSheet& PageOf(const forms::Control& control);
  bool preset_ = false;
  std::optional<EmailState> checked_;
};

// Removes the selected row of an address or attachment list and selects the
// row now at its place, or the new last row; nothing without a selection.
void DeleteItem(forms::ListBox& list);

// What the user is told of a refusal of CheckEmail.
std::string EmailRefusalText(const EmailRefusal& refusal);

// One row of an address-book list: the name in the left half, the address in
// the right, a grey line between them and along the row's foot.
void DrawAddressRow(const forms::ListBox& list, QPainter& canvas, int index, const QRect& rect, bool selected);

// The main window's "E-Mail &Recipients".
void EditAddressBook(forms::Owner owner, MainLink& link);

// The script editor's row for the e-mail command.
std::vector<BridgeRow> EmailBridges();

}  // namespace editor::commands
