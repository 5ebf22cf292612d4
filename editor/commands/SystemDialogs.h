/*
 * Gives each dialog public controls that can be preset and public members that receive its
 * results. A control takes its parent in its initializer, and members are built in the order they
 * are declared, so a group box or panel must stand before the controls placed in it. The
 * constructors tie the controls to tokens, and where FormShow is overridden it fills the lists
 * before the base class's own step. SystemBridges returns the rows that lead from command kinds to
 * these dialogs.
 */
#pragma once
// The dialogs of the desktop and system settings commands: the desktop and
// its folders, the default printer, the display mode, ending the session, the
// screen saver, keyboard, border and wallpaper settings, and the control panel.
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/Bridges.h"
#include "editor/commands/DialogEngine.h"
#include "platform/SystemService.h"

namespace editor::commands {

// Each button stands for a complete command with no values to enter, so the chosen button alone
// decides the token.
class TDoRecycle : public CommandDialog {
 public:
  explicit TDoRecycle(forms::Owner owner);

  forms::GroupBox Commands{*this, "Commands", {8, 8, 600, 330}};
  forms::RadioButton Cascade{Commands, "C&ascade", {8, 18, 190, 20}};
  forms::RadioButton Vertical{Commands, "&Tile Vertically", {8, 40, 190, 20}};
  forms::RadioButton Horizontal{Commands, "Tile Hori&zontally", {8, 62, 190, 20}};
  forms::RadioButton Minimize{Commands, "&Minimize All Windows", {8, 84, 190, 20}};
  forms::RadioButton Restore{Commands, "&Restore All Windows", {8, 106, 190, 20}};
  forms::RadioButton Suspend{Commands, "&Suspend Computer", {8, 128, 190, 20}};
  forms::RadioButton Undock{Commands, "Undoc&k Computer", {8, 150, 190, 20}};
  forms::Label DialogsLabel{Commands, "Run the following Dialog Windows", {200, 18, 190, 16}};
  forms::RadioButton Date{Commands, "&Date and Time", {200, 40, 190, 20}};
  forms::RadioButton FindComp{Commands, "&Find Computers", {200, 62, 190, 20}};
  forms::RadioButton FindFiles{Commands, "F&ind Files", {200, 84, 190, 20}};
  forms::RadioButton RunProg{Commands, "Run &Programs", {200, 106, 190, 20}};
  forms::Label FoldersLabel{Commands, "Open Explorer Up To:", {400, 18, 190, 16}};
  forms::RadioButton ControlPanel{Commands, "C&ontrol Panel", {400, 40, 190, 20}};
  forms::RadioButton Desktop{Commands, "D&esktop Folder", {400, 60, 190, 20}};
  forms::RadioButton DeskProgs{Commands, "D&esktop Programs", {400, 80, 190, 20}};
  forms::RadioButton Favorites{Commands, "Fa&vorites", {400, 100, 190, 20}};
  forms::RadioButton Fonts{Commands, "Fo&nts", {400, 120, 190, 20}};
  forms::RadioButton MyComp{Commands, "M&y Computer", {400, 140, 190, 20}};
  forms::RadioButton Network{Commands, "Net&work Neighborhood", {400, 160, 190, 20}};
  forms::RadioButton Printers{Commands, "Printers", {400, 180, 190, 20}};
  forms::RadioButton Progs{Commands, "Programs Folder", {400, 200, 190, 20}};
  forms::RadioButton Recent{Commands, "Recent Documents", {400, 220, 190, 20}};
  forms::RadioButton Recycle{Commands, "Recycle &Bin", {400, 240, 190, 20}};
  forms::RadioButton StartMenu{Commands, "Start Menu", {400, 260, 190, 20}};
  forms::RadioButton Startup{Commands, "Startup Folder", {400, 280, 190, 20}};
  forms::RadioButton UserDocs{Commands, "&User Documents", {400, 300, 190, 20}};
  forms::Label ShellNote{*this,
                         "The following commands require that Internet Explorer 4.0 or greater be installed on your "
                         "computer.",
                         {8, 342, 600, 16}};

  // Receives the number of the chosen command, counted as in Buttons(): 1 is Cascade, 25 is
  // UserDocs.
  int Kind = 0;

  // The command buttons in the order of their codes 1 … 25.
  std::vector<forms::RadioButton*> Buttons();
};

class TDoDefPrint : public CommandDialog {
 public:
  explicit TDoDefPrint(forms::Owner owner);

  forms::Label ChooseLabel{*this, "Choose Printer", {8, 8, 300, 16}};
  forms::ListBox SettingBox{*this, {8, 26, 340, 160}};

  // Works both ways: its value preselects the entry of that name, and the outputs leave the chosen
  // name here.
  std::string PrinterName;

 protected:
  void FormShow() override;
};

class TDoScreen : public CommandDialog {
 public:
  explicit TDoScreen(forms::Owner owner);

  forms::Label ChooseLabel{*this, "Choose Setting", {8, 8, 300, 16}};
  forms::ListBox SettingBox{*this, {8, 26, 340, 160}};
  forms::Label NoteLabel{*this, "NOTE: Some video drivers may require a reboot before the new settings can take effect.",
                         {8, 192, 420, 32}};

  // Zero-based position in the mode list, both preset and result; a value outside the list
  // preselects nothing.
  int ModeIndex = 0;

 protected:
  void FormShow() override;
};

// A display mode as the mode list shows it: "wwww x hhhh  N Colors  F hertz".
std::string DisplayModeText(const platform::DisplayMode& mode);

class TDoReboot : public CommandDialog {
 public:
  explicit TDoReboot(forms::Owner owner);

  forms::GroupBox Commands{*this, "Commands", {8, 8, 260, 110}};
  forms::RadioButton Logoff{Commands, "&Logoff", {8, 18, 240, 20}};
  forms::RadioButton Reboot{Commands, "&Reboot", {8, 40, 240, 20}};
  forms::RadioButton ShutDown{Commands, "&Shut Down", {8, 62, 240, 20}};
  forms::RadioButton PowerOff{Commands, "S&hut Down && Power Off", {8, 84, 240, 20}};

  // 1 logs off, 2 reboots, 3 shuts down, 4 also powers off, in the order of the buttons.
  int Kind = 0;
};

// Two panels share the space under the group box, both starting at 190: ThePanel for the four
// commands that take a number, WallPanel for the wallpaper. The choice for each command says which
// is shown and how high the form is.
class TDoSysControls : public CommandDialog {
 public:
  explicit TDoSysControls(forms::Owner owner);

  forms::GroupBox Commands{*this, "Commands", {8, 8, 420, 176}};
  forms::RadioButton ScreenOn{Commands, "Turn Screen Sa&ver On", {8, 18, 400, 20}};
  forms::RadioButton ScreenOff{Commands, "Set Screen Sav&er Off", {8, 40, 400, 20}};
  forms::RadioButton ScreenTimer{Commands, "Set Screen Save&r Time Out", {8, 62, 400, 20}};
  forms::RadioButton KeyDelay{Commands, "Set Keyboard Repeat &Delay", {8, 84, 400, 20}};
  forms::RadioButton KeySpeed{Commands, "Set Keyboard Repeat &Speed", {8, 106, 400, 20}};
  forms::RadioButton DeskWall{Commands, "Set Desktop &Wallpaper", {8, 128, 400, 20}};
  forms::RadioButton WinSize{Commands, "Set Window Si&zing Border", {8, 150, 400, 20}};
  forms::Panel ThePanel{*this, {8, 190, 420, 30}};
  forms::Label NumberLabel{ThePanel, "Minutes", {0, 4, 80, 16}};
  forms::Edit Number{ThePanel, {84, 0, 40, 21}};
  forms::Panel WallPanel{*this, {8, 190, 420, 130}};
  forms::Label BitmapLabel{WallPanel, "Bitmap", {0, 0, 200, 16}};
  forms::Edit Track{WallPanel, {0, 18, 330, 21}};
  forms::Button Browse{WallPanel, "&Browse", {338, 16, 72, 25}};
  forms::CheckBox Tile{WallPanel, "&Tile Bitmap", {0, 46, 120, 20}};
  forms::RadioButton Center{WallPanel, "&Center", {130, 46, 80, 20}};
  forms::RadioButton Stretch{WallPanel, "&Stretch", {210, 46, 80, 20}};
  forms::RadioButton Position{WallPanel, "&Position", {290, 46, 80, 20}};
  forms::Label PositionLabel{WallPanel, "Position Bitmap at the following X,Y screen coordinates", {0, 74, 410, 16}};
  forms::Edit XPos{WallPanel, {0, 94, 60, 21}};
  forms::Edit YPos{WallPanel, {70, 94, 60, 21}};

  int Kind = 0;
  // The minutes, delay, speed or border width, depending on Kind; the other commands leave it
  // unchanged.
  int NumberValue = 0;
  std::string BitmapPath;
  // Set to 0 unless WallStyle is 3; the dialog accepts -999 to 9999.
  int WallX = 0, WallY = 0;
  // 0 tiled, 1 centered, 2 stretched, 3 at WallX and WallY.
  int WallStyle = 0;

  void CheckWallStuff();
  void BrowseClick();
};

// One applet of the control-panel dialog: its name, the file the token
// names, and the tabs it may open at.
struct ControlApplet {
  std::string_view Name;
  std::string_view File;
  // Empty for an applet without selectable tabs, whose page is then written as 0.
  std::vector<std::string_view> Tabs;
};
const std::vector<ControlApplet>& AppletTable();

// Either opens the control panel itself or runs one applet, picked from AppletTable() with a named
// tab or typed in with a page digit.
class TDoCPanel : public CommandDialog {
 public:
  explicit TDoCPanel(forms::Owner owner);

  forms::Panel Modes{*this, {8, 8, 420, 44}};
  forms::RadioButton OpenPanel{Modes, "&Open Main Control Panel", {0, 0, 400, 20}};
  forms::RadioButton RunPanel{Modes, "&Run Control Panel Applet", {0, 22, 400, 20}};
  forms::Panel HowPanel{*this, {8, 56, 420, 44}};
  forms::RadioButton ChooseApp{HowPanel, "Choose an &applet", {0, 0, 200, 20}};
  forms::RadioButton EnterApp{HowPanel, "&Enter the name of an applet", {0, 22, 200, 20}};
  forms::Label AppLabel{*this, "Applet", {8, 106, 200, 16}};
  forms::ComboBox AppName{*this, {8, 124, 260, 21}, forms::ComboStyle::DropDownList};
  forms::Edit AppNameEdit{*this, {8, 124, 260, 21}};
  forms::Label StartLabel{*this, "Start Tab", {280, 106, 140, 16}};
  forms::ComboBox AppStart{*this, {280, 124, 140, 21}, forms::ComboStyle::DropDownList};
  forms::Edit AppStartEdit{*this, {280, 124, 40, 21}};

  int Kind = 0;
  // Empty when the main panel was chosen; otherwise the file name the token holds.
  std::string AppletFile;
  // Cleared at each show and set by the outputs of either choice, so a show that yields no token
  // leaves it false.
  bool Accepted = false;
  // The page as the token holds it, not a list position: the first applet's tabs count from 1,
  // those of the other table rows from 0.
  int StartTab = 0;
  int PresetApplet = 0;
  // Position in the tab list of PresetApplet, counted from 0 for each applet, unlike StartTab; -1
  // selects no tab.
  int PresetTab = 0;

  // Must run after AppName changes, since the tab list belongs to the selected applet.
  void SetStartTab();

 protected:
  void FormShow() override;
};

// The bridges of the desktop, printer, display, session, system-setting and
// control-panel commands.
std::vector<BridgeRow> SystemBridges();

}  // namespace editor::commands
