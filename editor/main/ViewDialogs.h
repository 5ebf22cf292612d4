#pragma once
// How the main window shows the macro list: its look ("Appearance") and the
// order of its rows ("Sort Order").
#include <string>

#include "editor/main/MainLink.h"
#include "editor/main/FontData.h"
#include "foundation/Settings.h"
#include "forms/Forms.h"

namespace editor {

// "Appearance": column and categories-pane widths, icons, the categories
// pane, the list's two fonts and the kind of command buttons. Everything,
// the fonts included, is saved at OK, so what the window shows is what the
// next start shows even when the editor does not end in an orderly way.
class TDoAppear : public forms::Form {
 public:
  TDoAppear(forms::Owner owner, MainLink& link);

  forms::Label Col1Label{*this, "Column 1 Width", {12, 14, 110, 16}};
  forms::Edit Col1Wid{*this, {126, 12, 50, 21}};
  forms::Label Col2Label{*this, "Column 2 Width", {12, 42, 110, 16}};
  forms::Edit Col2Wid{*this, {126, 40, 50, 21}};
  forms::Label Col3Label{*this, "Column 3 Width", {12, 70, 110, 16}};
  forms::Edit Col3Wid{*this, {126, 68, 50, 21}};
  forms::Label CatLabel{*this, "Category Width", {12, 98, 110, 16}};
  forms::Edit CatWid{*this, {126, 96, 50, 21}};
  forms::CheckBox ShowIcons{*this, "Show &Icons", {200, 12, 150, 20}};
  forms::CheckBox ShowCats{*this, "S&how Categories", {200, 40, 150, 20}};
  forms::Button GridFont{*this, "&Grid Font", {200, 68, 110, 25}};
  forms::Button GridTitleFont{*this, "Grid &Title Font", {200, 98, 110, 25}};
  forms::GroupBox ButtonsBox{*this, "", {12, 128, 338, 40}};
  forms::RadioButton SpeedButtons{ButtonsBox, "&Speed Buttons", {8, 12, 150, 20}};
  forms::RadioButton LetteredButtons{ButtonsBox, "&Lettered Buttons", {170, 12, 150, 20}};
  forms::Button OkButton{*this, "&Ok", {194, 180, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {275, 180, 75, 25}};

  void OkButtonClick();
  void GridFontClick();
  void GridTitleFontClick();

 protected:
  void FormShow() override;

 private:
  MainLink& link_;
  // The fonts being chosen; they reach the settings only at OK.
  foundation::TFontData gridFont_, titleFont_;
  bool showCategoryBefore_ = false;
};

// "Sort Order": which key sorts first, and the order of the activation kinds
// and of the scopes.
class TSortOrder : public forms::Form {
 public:
  TSortOrder(forms::Owner owner, MainLink& link);

  forms::Label PrimaryLabel{*this, "Primary Sort", {12, 8, 150, 16}};
  forms::ListBox Primary{*this, {12, 26, 150, 56}};
  forms::Button PrimaryUp{*this, "Up", {168, 26, 40, 25}};
  forms::Button PrimaryDown{*this, "Down", {168, 56, 40, 25}};
  // The order within the activation and scope columns.
  forms::Label SecondaryLabel{*this, "Secondary Sort", {12, 90, 150, 16}};
  forms::Label ActivationLabel{*this, "Activation", {12, 110, 150, 16}};
  forms::ListBox Activation{*this, {12, 128, 150, 124}};
  forms::Button ActUp{*this, "Up", {168, 128, 40, 25}};
  forms::Button ActDown{*this, "Down", {168, 158, 40, 25}};
  forms::Label ScopeLabel{*this, "Scope", {220, 110, 150, 16}};
  forms::ListBox Scope{*this, {220, 128, 150, 108}};
  forms::Button ScopeUp{*this, "Up", {376, 128, 40, 25}};
  forms::Button ScopeDown{*this, "Down", {376, 158, 40, 25}};
  forms::CheckBox SortHeader{*this, "&Enable right clicking on column headers", {12, 260, 300, 20}};
  forms::Button OkButton{*this, "&Ok", {179, 290, 75, 25}};
  forms::Button CancelButton{*this, "&Cancel", {260, 290, 75, 25}};
  forms::Button HelpButton{*this, "&Help", {341, 290, 75, 25}};

  void OkButtonClick();
  void EnableDisable();

 protected:
  void FormShow() override;

 private:
  MainLink& link_;
};

}  // namespace editor
