#pragma once
// The main window's small dialogs: a macro at a glance, a category's name,
// the choice of a category, the tutorial notice and a macro's password.
#include <optional>
#include <string>
#include <string_view>

#include "editor/main/MainLink.h"
#include "foundation/CompanionFiles.h"
#include "foundation/MacroRec.h"
#include "foundation/MacroStore.h"
#include "forms/Forms.h"

namespace foundation {
struct TSettingsRec;
}

namespace editor {

// The password a macro's script guards it with: the deciphered text of its
// first "<PASSP:" token, or nothing when the script holds no "<PASSP".
std::optional<std::string> MacroPassword(const foundation::TSettingsRec& settings, std::string_view script);

// "Security Alert": asks for a macro's password before the macro may be
// edited or its script read.
class TDoPassSecurity : public forms::Form {
 public:
  explicit TDoPassSecurity(forms::Owner owner);

  std::string ExpectedPassword;
  bool PasswordOk = false;

  forms::Label Notice{*this,
                      "This macro contains Password Protection.  You can ONLY edit the macro if you know the "
                      "password.  Please enter it below.",
                      {12, 10, 330, 48}};
  forms::Label PasswordLabel{*this, "Password", {12, 66, 80, 16}};
  forms::Edit Password{*this, {96, 64, 246, 21}};
  forms::Button OkButton{*this, "&Ok", {58, 100, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {139, 100, 75, 25}};
  forms::Button HelpButton{*this, "&Help", {220, 100, 75, 25}};

  void OkButtonClick();

 protected:
  void FormShow() override;
};

// The password gate of a macro: true when its script holds no password or
// the user gave the right one.
bool PasswordGiven(forms::Owner owner, const foundation::TSettingsRec& settings, std::string_view script);

// "Quick Info": the macro in the main window's current-macro buffer. A macro
// guarded by a password shows its script only once the password is given,
// as its editors do.
class TQuickInfo : public forms::Form {
 public:
  TQuickInfo(forms::Owner owner, MainLink& link, const foundation::TMacroRec& macro);

  forms::Label IconLabel{*this, "Icon:", {12, 12, 40, 16}};
  forms::SpeedButton MySpeed{*this, {56, 8, 22, 22}};
  forms::Label LastMod{*this, "", {150, 12, 300, 16}};
  forms::Label Lab1{*this, "", {12, 40, 100, 16}};
  forms::Label Line1{*this, "", {116, 40, 340, 16}};
  forms::Label Lab2{*this, "NickName:", {12, 62, 100, 16}};
  forms::Label Line2{*this, "", {116, 62, 340, 16}};
  forms::Label Lab3{*this, "Scope:", {12, 84, 100, 16}};
  forms::Label Line3{*this, "", {116, 84, 340, 16}};
  forms::Label Lab4{*this, "Active:", {12, 106, 100, 16}};
  forms::Label Line4{*this, "", {116, 106, 340, 16}};
  forms::Label Lab6{*this, "Macro Text:", {12, 132, 100, 16}};
  forms::Memo Line6{*this, {12, 150, 444, 150}};
  forms::Button ShowScript{*this, "&Show Script", {12, 310, 100, 25}};
  forms::Button OkButton{*this, "&Ok", {190, 310, 75, 25}};

  // The picture shown on MySpeed.
  foundation::TMacroIcon Icon;

  void OkButtonClick();
  void ShowScriptClick();
  void LoadInMainIcon();
  void LoadInMenuIcon();
  void LoadInIcon(const std::string& file);

 protected:
  void FormShow() override;

 private:
  MainLink& link_;
  const foundation::TMacroRec& macro_;
};

// "Category Maintenance": the name of a new or renamed category.
class TDoCategory : public forms::Form {
 public:
  explicit TDoCategory(forms::Owner owner);

  std::string CategoryName;

  forms::Label NameLabel{*this, "Category Name", {12, 12, 100, 16}};
  forms::Edit CatName{*this, {12, 30, 260, 21}};
  forms::Button OkButton{*this, "&Ok", {116, 64, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {197, 64, 75, 25}};

  void OkButtonClick();

 protected:
  void FormShow() override;
};

// "Categories": one of the user's categories, by name.
class TChooseCategory : public forms::Form {
 public:
  TChooseCategory(forms::Owner owner, const foundation::TCategoryList& categories);

  std::string ChosenCategory;

  forms::ListBox CatList{*this, {12, 12, 220, 180}};
  forms::Button OkButton{*this, "&Ok", {76, 202, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {157, 202, 75, 25}};

  void OkButtonClick();

 protected:
  void FormShow() override;

 private:
  const foundation::TCategoryList& categories_;
};

// "User Manual Notice": where the tutorial is, and opening it (the guide
// that ships with the help pages, foundation::TutorialFile).
class TUserManual : public forms::Form {
 public:
  TUserManual(forms::Owner owner, std::string progDir);

  forms::Label Note1{*this,
                     "The Tutorial / User Manual is a PDF document.  Reading it needs a PDF reader, such as the "
                     "one your desktop offers for PDF files.",
                     {12, 10, 330, 48}};
  // Where the guide is, so that it can be opened or copied by hand: there is
  // no web site to read it on.
  forms::Label Note2{*this, "", {12, 62, 330, 48}};
  forms::Button OkButton{*this, "&Ok", {186, 116, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {267, 116, 75, 25}};

  void OkButtonClick();

 private:
  std::string progDir_;
};

// "About": the program's name and version, centred on the screen.
class TAboutBox : public forms::Form {
 public:
  explicit TAboutBox(forms::Owner owner);

  forms::Label ProductName{*this, "Keyloom Editor", {20, 16, 240, 20}};
  forms::Label Version{*this, "Version 2.0", {20, 40, 240, 20}};
  forms::Label Comments{*this, "A keyboard and mouse macro recorder and player.", {20, 64, 240, 20}};
  forms::Button Button1{*this, "&Ok", {102, 96, 75, 25}};

 protected:
  void FormShow() override { CenterOnScreen(); }
};

}  // namespace editor
