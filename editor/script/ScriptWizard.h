#pragma once
// The Scripting Wizard: a modal palette over the open script editor that
// offers the command families of the "C&ommands" menu as picture buttons on
// four pages, a few of them through pop-up menus. Each button adds one line
// through the bridge of its kind, where the "Insert Method" setting says,
// and asks whether to go on. The palette keeps no state of its own: it works
// on the editor's lines, its work line and its Insertion items.
#include <memory>
#include <string_view>
#include <vector>

#include "forms/Forms.h"

namespace editor::script {

class TDoScripting;

inline constexpr std::string_view kWizardAddedText = "Macro object successfully added.  Continue with wizard?";

// A picture button of the palette and the label beside it. The label's
// accelerator is the Alt letter that runs the button while its page shows.
struct WizardButtonRow {
  std::string_view Page;  // the caption of its page
  std::string_view Name;
  std::string_view Caption;
  // The kind its dialog is set to; 0 for a button that shows `Popup`.
  int Kind;
  std::string_view Popup;
  // What its picture shows.
  std::string_view Symbol;
};
const std::vector<WizardButtonRow>& WizardButtons();

// An entry of one of the pop-up menus.
struct WizardPopupRow {
  std::string_view Popup;
  std::string_view Name;
  std::string_view Caption;
  int Kind;
};
const std::vector<WizardPopupRow>& WizardPopupItems();

// The page captions, in the order of the tabs.
const std::vector<std::string_view>& WizardPages();

class TDoWizard : public forms::Form {
 public:
  explicit TDoWizard(TDoScripting& editor);
  ~TDoWizard() override;

  // The picture button of a row of the table, by its name; null when unknown.
  forms::PictureButton* SpeedButton(std::string_view name) const;
  // Alt + `letter` (upper case): runs the button of the shown page whose
  // label has that accelerator; false when there is none.
  bool FormKeyDown(char letter);
  // A button or pop-up entry that adds a line of `kind`.
  void AddCommandClick(int kind);
  void DoBeforeClick();
  void DoAfterClick();
  void DoAtEndClick();
  void ExitButtonClick() { Close(); }
  void nClick();

  forms::Label Label1{*this, "What would you like to do?", {8, 6, 300, 16}};
  forms::PageControl MyPage{*this, {8, 26, 526, 282}};
  forms::TabSheet TextSheet{MyPage, "&Text / Mouse"};
  forms::TabSheet SystemSheet{MyPage, "&System / Windows"};
  forms::TabSheet ProgramSheet{MyPage, "&Programs / Files"};
  forms::TabSheet MacroSheet{MyPage, "&Macro Control"};
  forms::Panel InsertPanel{*this, {8, 314, 300, 28}};
  forms::Label InsertLabel{InsertPanel, "Insert:", {4, 6, 40, 16}};
  forms::RadioButton DoBefore{InsertPanel, "Before", {48, 4, 70, 20}};
  forms::RadioButton DoAfter{InsertPanel, "After", {122, 4, 70, 20}};
  forms::RadioButton DoAtEnd{InsertPanel, "At End", {196, 4, 90, 20}};
  forms::Button ExitButton{*this, "E&xit", {376, 316, 75, 25}};
  forms::Button n{*this, "&Help", {459, 316, 75, 25}};

 protected:
  void FormShow() override;

 private:
  class Keys;
  struct Speed;
  const WizardButtonRow* RowFor(char letter) const;
  void ButtonClick(const WizardButtonRow& row);
  void PopupClick(std::string_view popup);
  void SetMethod(int method);

  TDoScripting& editor_;
  std::vector<Speed> speeds_;
  std::unique_ptr<Keys> keys_;
};

// The script editor's Wizard button: no caption, its picture says "Command"
// over "Wi&zard" above the wizard's picture.
void DrawWizardButton(forms::PictureButton& button);

// Opens the palette over `editor` until the user leaves it.
void RunWizard(TDoScripting& editor);

}  // namespace editor::script
