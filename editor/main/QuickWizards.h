#pragma once
// The main window's page "&Quick Wizards": one picture button per wizard
// kind, with the kind's three caption lines drawn on its picture. The same
// kinds make the menu "&Wizards". Both start the wizard through
// `TMainWin::DoQuickWiz` (QuickWizards.cpp).
#include <QFont>
#include <QPixmap>
#include <QStyle>

#include <array>
#include <string_view>

#include "forms/Buttons.h"
#include "forms/Control.h"

namespace editor {

struct QuickWizardButtons {
  explicit QuickWizardButtons(forms::Container& page);
  forms::PictureButton WizText, WizClip, WizSymbol, WizLaunch, WizWeb, WizTime, WizCapture, WizNetwork, WizReboot,
      WizRemind, WizFile, WizPause, WizScreen, WizPrinter, WizCDRom, WizAVI, WizSound, WizSweeps, WizWall, WizSize,
      WizMax, WizExplore, WizDesktop, WizSaver, WizMenu, WizBuild, WizBlocks, WizEMail, WizCPanel;
};

// The room the buttons take on their page: its right and bottom edges, with the page's margin.
forms::Bounds QuickWizardButtonsRoom();

// One wizard kind as the page and the menu offer it.
struct QuickWizardChoice {
  int Kind;
  forms::PictureButton QuickWizardButtons::*Button;
  std::array<std::string_view, 3> Lines;  // the button's caption lines; the third may be empty
  std::string_view MenuItem;
  QStyle::StandardPixmap Picture;
  bool MenuRuns = true;  // the menu item of the single-command wizard starts nothing
};
// In the order of the page and of the menu.
const std::array<QuickWizardChoice, 29>& QuickWizardChoices();

// A picture button's face: `picture` at the top left corner and the caption
// lines centred beside it, in `font` at 9 points; the button's caption is cleared.
void BuildButton(forms::PictureButton& button, std::string_view first, std::string_view middle,
                 std::string_view third, const QPixmap& picture, QFont font);

}  // namespace editor
