// The main window's Quick Wizards: the page of picture buttons, the menu
// "&Wizards", and the opener that runs a wizard under the lock and stores
// the macro it built as a new one.
#include "editor/main/QuickWizards.h"

#include <QApplication>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <span>
#include <vector>

#include "editor/activation/BuildMenu.h"
#include "editor/activation/CaptureKeys.h"
#include "editor/commands/FileDialogs.h"
#include "editor/main/MainWin.h"
#include "editor/wizard/WizRun.h"
#include "foundation/CommandCodes.h"
#include "foundation/MacroStore.h"
#include "foundation/NetLock.h"
#include "foundation/Settings.h"
#include "hook/GlobData.h"

namespace editor {

namespace {

using foundation::TRunCommand;

constexpr std::string_view kWizardLimitText = "Maximum number of hot keys has been reached.  A macro cannot be added.";
constexpr std::string_view kMenuFullText = "This macro could not be added to the menu as the menu is already full.";
constexpr int kPictureSize = 32;

// Five buttons to a row, in the order of the kinds.
forms::Bounds ButtonPlace(int index) { return {8 + (index % 5) * 122, 8 + (index / 5) * 54, 120, 48}; }

// Kinds whose commands drive a facility a desktop may lack. Without it the
// wizard would build a macro that cannot work here, so it does not open.
struct Facility {
  int Kind;
  bool (*Present)(platform::Platform&);
  std::string_view Missing;  // kind 12 says it with the dial-up commands' own warning
};
const Facility kFacilities[] = {
    {8, [](platform::Platform& p) { return p.NetworkDrives().Available(); },
     "Network drive connections cannot be made on this computer.  Missing: network drives."},
    {12, [](platform::Platform& p) { return p.DialUp().Available(); }, {}},
    {15, [](platform::Platform& p) { return p.CdAudio().Available(); },
     "Audio CDs cannot be played on this computer.  Missing: a CD player."},
    {16, [](platform::Platform& p) { return p.Video().Available(); },
     "Video clips cannot be played on this computer.  Missing: a video player."},
    {19, [](platform::Platform& p) { return p.System().WallpaperAvailable(); },
     "The desktop wallpaper cannot be changed on this computer.  Missing: a desktop that takes its wallpaper from "
     "Keyloom."},
};

int CountOf(const hook::TGlobData& glob) { return std::clamp(glob.Get(hook::gd::MacroCount), 0, hook::kMaxMacros); }

bool IsMenuScope(std::int16_t scope) { return scope == foundation::scPopupMenu || scope == foundation::scFloatingMenu; }

// The menu the new macro goes into: the one chosen by its number, else the
// first menu of that nickname; 0 when there is none.
int ChosenMenu(const hook::TGlobData& glob, const foundation::TSettingsRec& settings, const wizard::WizResult& r) {
  const int count = CountOf(glob);
  if (r.MenuMacro >= 1 && r.MenuMacro <= count && IsMenuScope(glob.Get(hook::gd::MacroScope, r.MenuMacro)))
    return r.MenuMacro;
  for (int m = 1; m <= count; ++m)
    if (IsMenuScope(glob.Get(hook::gd::MacroScope, m)) &&
        settings.Macros[static_cast<std::size_t>(m - 1)].Nickname.View() == r.MenuName)
      return m;
  return 0;
}

}  // namespace

QuickWizardButtons::QuickWizardButtons(forms::Container& page)
    : WizText(page, "", ButtonPlace(0)), WizClip(page, "", ButtonPlace(1)), WizSymbol(page, "", ButtonPlace(2)),
      WizLaunch(page, "", ButtonPlace(3)), WizWeb(page, "", ButtonPlace(4)), WizTime(page, "", ButtonPlace(5)),
      WizCapture(page, "", ButtonPlace(6)), WizNetwork(page, "", ButtonPlace(7)), WizReboot(page, "", ButtonPlace(8)),
      WizRemind(page, "", ButtonPlace(9)), WizFile(page, "", ButtonPlace(10)), WizPause(page, "", ButtonPlace(11)),
      WizScreen(page, "", ButtonPlace(12)), WizPrinter(page, "", ButtonPlace(13)), WizCDRom(page, "", ButtonPlace(14)),
      WizAVI(page, "", ButtonPlace(15)), WizSound(page, "", ButtonPlace(16)), WizSweeps(page, "", ButtonPlace(17)),
      WizWall(page, "", ButtonPlace(18)), WizSize(page, "", ButtonPlace(19)), WizMax(page, "", ButtonPlace(20)),
      WizExplore(page, "", ButtonPlace(21)), WizDesktop(page, "", ButtonPlace(22)), WizSaver(page, "", ButtonPlace(23)),
      WizMenu(page, "", ButtonPlace(24)), WizBuild(page, "", ButtonPlace(25)), WizBlocks(page, "", ButtonPlace(26)),
      WizEMail(page, "", ButtonPlace(27)), WizCPanel(page, "", ButtonPlace(28)) {}

forms::Bounds QuickWizardButtonsRoom() {
  const forms::Bounds last = ButtonPlace(29 - 1), rightmost = ButtonPlace(4);
  return {0, 0, rightmost.Left + rightmost.Width + 8, last.Top + last.Height + 8};
}

const std::array<QuickWizardChoice, 29>& QuickWizardChoices() {
  using B = QuickWizardButtons;
  using S = QStyle;
  static const std::array<QuickWizardChoice, 29> choices{{
      {1, &B::WizText, {"Type Text", "and", "Keystrokes"}, "&Type Text and Keystrokes", S::SP_FileDialogDetailedView},
      {2, &B::WizClip, {"Paste Text", "or", "Graphics"}, "&Paste Text or Graphics", S::SP_FileDialogContentsView},
      {3, &B::WizSymbol, {"Type", "A", "Symbol"}, "Type A &Symbol", S::SP_FileDialogInfoView},
      {4, &B::WizLaunch, {"Launch or", "Activate", "Programs"}, "&Launch or Activate Programs", S::SP_ComputerIcon},
      {5, &B::WizWeb, {"Go To", "a", "Web Site"}, "&Go To A Web Site", S::SP_DriveNetIcon},
      {6, &B::WizTime, {"Type a", "Date", "or Time"}, "Type A &Date or Time", S::SP_FileDialogListView},
      {7, &B::WizCapture, {"Capture", "A", "Macro"}, "&Capture A Macro", S::SP_MediaPlay},
      {8, &B::WizNetwork, {"Connect", "Network", ""}, "&Connect Network", S::SP_DriveNetIcon},
      {9, &B::WizReboot, {"Reboot", "or", "Shut Down"}, "&Reboot or Shut Down", S::SP_BrowserReload},
      {10, &B::WizRemind, {"Create", "a", "Reminder"}, "&Create A Reminder", S::SP_MessageBoxInformation},
      {11, &B::WizFile, {"Copy,", "Delete,", "Rename"}, "&Copy, Delete, Rename", S::SP_FileIcon},
      {12, &B::WizPause, {"Dial-Up", "Network", ""}, "&Dial-Up Networking", S::SP_DriveNetIcon},
      {13, &B::WizScreen, {"Set", "Display", "Resolution"}, "&Set Display Resolution", S::SP_DesktopIcon},
      {14, &B::WizPrinter, {"Choose", "A", "Printer"}, "Choose A Pri&nter", S::SP_FileDialogStart},
      {15, &B::WizCDRom, {"Play", "Audio", "CD-Rom"}, "&Play Audio CD-Rom", S::SP_DriveCDIcon},
      {16, &B::WizAVI, {"Play a", "Video", "Clip"}, "Pla&y A Video Clip", S::SP_MediaSeekForward},
      {17, &B::WizSound, {"Sounds", "and", "Volume"}, "Sounds and &Volume", S::SP_MediaVolume},
      {18, &B::WizSweeps, {"Web", "Sweep-", "stakes"}, "&Web Sweepstakes", S::SP_DialogYesButton},
      {19, &B::WizWall, {"Change", "Desktop", "Wallpaper"}, "Change Desktop &Wallpaper", S::SP_DesktopIcon},
      {20, &B::WizSize, {"Move or", "Size", "a Window"}, "&Move or Size a Window", S::SP_TitleBarNormalButton},
      {21, &B::WizMax, {"Maximize,", "Minimize", "Windows"}, "Ma&ximize, Minimize Windows", S::SP_TitleBarMaxButton},
      {22, &B::WizExplore, {"Open an", "Explorer", "Folder"}, "&Open an Explorer Folder", S::SP_DirOpenIcon},
      {23, &B::WizDesktop, {"Desktop", "Goodies", ""}, "&Desktop Goodies", S::SP_DesktopIcon},
      {24, &B::WizSaver, {"Screen", "Saver", "Options"}, "Screen Saver &Options", S::SP_TitleBarShadeButton},
      {25, &B::WizMenu, {"Create", "Menu", "of Macros"}, "Create &Menu of Macros", S::SP_FileDialogListView},
      {26, &B::WizBuild, {"Build", "From Other", "Macros"}, "&Build Macros From Other Macros", S::SP_DirIcon},
      {27, &B::WizBlocks, {"Single", "Macro", "Command"}, "Create Macro &Using Any Macro Command",
       S::SP_CommandLink, false},
      {29, &B::WizEMail, {"Send", "E-Mail", ""}, "&Send E-Mail", S::SP_DialogSaveButton},
      {30, &B::WizCPanel, {"Run", "Control", "Panel"}, "Op&en or Run Control Panel", S::SP_FileDialogDetailedView},
  }};
  return choices;
}

void BuildButton(forms::PictureButton& button, std::string_view first, std::string_view middle,
                 std::string_view third, const QPixmap& picture, QFont font) {
  button.SetCaption("");
  std::vector<QString> lines;
  for (std::string_view text : {first, middle, third})
    if (!text.empty()) lines.push_back(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  QStringList name;
  for (const QString& l : lines) name << l;
  // The caption is drawn into the picture, so a screen reader hears it here.
  button.Widget()->setAccessibleName(name.join(QLatin1Char(' ')));
  QPixmap glyph = button.NewGlyph();
  {
    QPainter painter(&glyph);
    const QSize size = glyph.deviceIndependentSize().toSize();
    const int pictureSize = static_cast<int>(picture.deviceIndependentSize().height());
    painter.drawPixmap(2, (size.height() - pictureSize) / 2, picture);
    // The caption stands right of the picture; a font too large for that
    // room steps down until every line fits.
    const int left = pictureSize + 6, room = size.width() - left - 2;
    int points = 9;
    for (; points > 5; --points) {
      font.setPointSize(points);
      const QFontMetrics metrics(font);
      const bool fits = std::all_of(lines.begin(), lines.end(),
                                    [&](const QString& l) { return metrics.horizontalAdvance(l) <= room; }) &&
                        metrics.lineSpacing() * static_cast<int>(lines.size()) <= size.height();
      if (fits) break;
    }
    font.setPointSize(points);
    painter.setFont(font);
    painter.setPen(QApplication::palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font);
    int y = (size.height() - metrics.lineSpacing() * static_cast<int>(lines.size())) / 2;
    for (const QString& l : lines) {
      painter.drawText(left + (room - metrics.horizontalAdvance(l)) / 2, y + metrics.ascent(), l);
      y += metrics.lineSpacing();
    }
  }
  button.SetGlyph(glyph);
  button.SetVisible(true);
}

void TMainWin::WireQuickWizards() {
  const QFont font = QApplication::font();
  for (const QuickWizardChoice& c : QuickWizardChoices()) {
    const QPixmap picture = QApplication::style()->standardPixmap(c.Picture).scaled(
        kPictureSize, kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    forms::PictureButton& button = WizButtons.*c.Button;
    BuildButton(button, c.Lines[0], c.Lines[1], c.Lines[2], picture, font);
    button.OnClick = [this, kind = c.Kind] { QuickWizardClick(kind); };
    forms::MenuEntry& item = *wizardItems_.emplace_back(std::make_unique<forms::MenuEntry>(MenuWizards, c.MenuItem));
    if (c.MenuRuns) item.OnClick = [this, kind = c.Kind] { QuickWizardClick(kind); };
  }
  RunQuickWiz = [](TMainWin& window, int kind) { return wizard::RunQuickWizard(window, window, kind); };
  // The list's page is laid out again when it shows: only the page shown follows a resize.
  MyPage.OnChange = [this] { FormResize(); };
}

void TMainWin::QuickWizardClick(int kind) {
  for (const Facility& f : kFacilities) {
    if (f.Kind != kind || f.Present(Ctx().Platform())) continue;
    if (f.Missing.empty()) commands::ShowRasMissing(*this);
    else MessageBox(f.Missing, "Warning");
    return;
  }
  DoQuickWiz(kind);
}

void TMainWin::DoQuickWiz(int kind) {
  const int count = CountOf(*glob_);
  if (count >= hook::kMaxMacros) return (void)MessageBox(kWizardLimitText, "Error");
  if (lock_->FileInUse()) return;
  ++commandDepth_;
  wizard::WizResult result;
  if (RunQuickWiz) result = RunQuickWiz(*this, kind);
  // A file LoomRun renumbered or reloaded meanwhile takes no new macro: its
  // number and the menu's might name other macros now.
  if (!result.Saved || FileChangedUnderCommand()) return EndMacroCommand(0);
  // A capture by example appends its macro and records it; its end gives the lock back.
  if (result.Capture) {
    const auto release = [this](int changed) { EndMacroCommand(changed); };
    if (!activation::CaptureWizardMacro(*this, *result.Capture, release)) return EndMacroCommand(0);
    FillList();
    SetButtons(true);
    SelectMacro(count + 1);
    return SetHotKeys();
  }
  // A macro the file did not take is not announced (the append said why).
  if (!AppendNewMacro()) return EndMacroCommand(0);
  // The new macro is the file's last (a file that had moved was read again).
  const int n = MacroCount();
  FillList();
  SetButtons(true);
  SelectMacro(n);
  // LoomRun learns of a mouse click with its own code, so the click works
  // before anything else makes it reload.
  if (CurMacro.Activation == foundation::acTimedMacro) PostToPlayer(TRunCommand::RecomputeTimed);
  if (CurMacro.Activation == foundation::acMouseClick) PostToPlayer(TRunCommand::MouseClicksChanged);
  SetHotKeys();
  // The menu is written, and LoomRun told, while the lock is still held.
  int floatingMenu = 0;
  if (result.AddToMenu) {
    const int m = ChosenMenu(*glob_, program_.Settings, result);
    foundation::TMacroRec menu;
    if (m > 0 && store_->GetMacroRec(m, menu)) {
      if (menu.MenuCount >= activation::kMaxMenuEntries) {
        MessageBox(kMenuFullText, "Warning");
      } else {
        menu.MenuItems[menu.MenuCount] = static_cast<std::uint16_t>(n);
        ++menu.MenuCount;
        if (store_->PutMacroRec(m, menu, true) && menu.Scope == foundation::scFloatingMenu) floatingMenu = m;
      }
    }
  }
  EndMacroCommand(1);
  if (result.TrayChanged) PostToPlayer(TRunCommand::RebuildTrayMenus);
  if (result.IsFloating) PostToPlayer(TRunCommand::ShowFloatingMenu, n);
  if (floatingMenu > 0) PostToPlayer(TRunCommand::RefreshFloatingMenus, floatingMenu);
}

}  // namespace editor
