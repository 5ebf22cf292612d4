#pragma once
// The e-mail window. While a macro plays it asks one question of the mail
// being sent (PromptKind 1 recipients, 2 subject and text, 3 attachments) and
// leaves the answer in Result1 … Result3; the editor's e-mail command dialog
// is the same class.
#include <cstdint>
#include <string>
#include <vector>

#include "forms/Forms.h"
#include "foundation/AddressBook.h"

namespace foundation {


class TDoTheEmail : public forms::Form {
 public:
  // `addressBook`: the file of the "EMail Path" setting.
  TDoTheEmail(forms::Owner owner, std::string addressBook);

  std::int32_t PromptKind = 1;
  std::uint8_t Cancelled = 0;
  std::string Result1, Result2, Result3;
  std::vector<std::string> AddressLines;

  // One recipient column: typed name and address, the address book's list
  // and whether the list shows names or addresses.
  struct Column {
    Column(forms::Container& parent, std::string_view caption, int left);
    forms::GroupBox Box;
    forms::Label NameLabel, AddressLabel, ListLabel;
    forms::Edit Person, Address;
    forms::ListBox List;
    forms::RadioButton ShowName, ShowAddress;
  };

  forms::Panel RecipPanel{*this, {0, 0, 529, 290}};
  forms::Label RecipLabel{RecipPanel, "Select Recipients For Your E-Mail", {8, 4, 400, 16}};
  Column To{RecipPanel, "To", 8};
  Column Cc{RecipPanel, "CC", 181};
  Column Blind{RecipPanel, "Blind CC", 354};
  forms::Edit& ToPerson = To.Person;
  forms::Edit& ccPerson = Cc.Person;
  forms::Edit& BlindPerson = Blind.Person;
  forms::Edit& ToAddress = To.Address;
  forms::Edit& ccAddress = Cc.Address;
  forms::Edit& BlindAddress = Blind.Address;
  forms::ListBox& ToList = To.List;
  forms::ListBox& ccList = Cc.List;
  forms::ListBox& BlindList = Blind.List;

  forms::Panel TextPanel{*this, {0, 0, 529, 290}};
  forms::Label TextLabel{TextPanel, "Enter Your Subject And Message To Send In Your E-Mail", {8, 4, 400, 16}};
  forms::Label SubjectLabel{TextPanel, "Subject", {8, 28, 60, 16}};
  forms::Edit Subject{TextPanel, {72, 24, 449, 21}};
  forms::Memo MyMemo{TextPanel, {8, 52, 513, 206}};
  forms::CheckBox Request{TextPanel, "&Request Return Receipt", {8, 264, 200, 17}};

  forms::Panel AttachPanel{*this, {0, 0, 529, 290}};
  forms::Label AttachLabel{AttachPanel, "Choose Your File Attachments To Send WIth Your E-Mail", {8, 4, 400, 16}};
  forms::Label AttachListLabel{AttachPanel, "Attachment List", {8, 28, 120, 16}};
  forms::ListBox AttachBox{AttachPanel, {8, 46, 420, 236}};
  forms::Button AddAttach{AttachPanel, "A&dd", {440, 46, 75, 25}};
  forms::Button DeleteAttach{AttachPanel, "&Delete", {440, 78, 75, 25}};

  forms::Button OkButton{*this, "&Continue", {344, 296, 85, 25}};
  forms::Button CancelButton{*this, "&Abort Macro", {436, 296, 85, 25}};

  void LoadRecipients();
  void OkButtonClick();
  void CancelButtonClick();
  void AddAttachClick();
  void DeleteAttachClick();

 protected:
  void FormShow() override;

 private:
  void FillList(Column& c);
  std::string addressBook_;
};

}  // namespace foundation
