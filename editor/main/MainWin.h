#pragma once
// LoomEdit's main window. LoomRun starts the editor, finds this window by its
// caption, posts its notifications to it and ends it with WM_QUIT. The
// window holds the editor's image of the activation table, the macro store
// over the current file, the network lock and the macro list.
#include <QFont>
#include <QPixmap>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/main/Categories.h"
#include "editor/main/MacroList.h"
#include "editor/main/MainLink.h"
#include "editor/main/ProgramCache.h"
#include "editor/main/QuickWizards.h"
#include "editor/wizard/WizAnswers.h"
#include "forms/Containers.h"
#include "forms/Controls.h"
#include "forms/DrawGrid.h"
#include "forms/Form.h"
#include "forms/MainMenu.h"
#include "forms/Timer.h"
#include "foundation/MacroRec.h"
#include "foundation/ProgramContext.h"

namespace hook {
class TGlobData;
class THookLibrary;
}  // namespace hook
namespace foundation {
class TMacroStore;
class TNetLock;
}  // namespace foundation
namespace platform {
class InstanceGuard;
}
namespace editor::script {
class TDoScripting;
}
namespace editor::activation {
template <class Win>
class OpenerOf;
struct CaptureState;
}

namespace editor {

inline constexpr std::string_view kNotViaKeyloomText = "Keyloom Editor can only be invoked via Keyloom";
// The name of the single-instance guard every editor claims.
inline constexpr std::string_view kEditorInstanceName = "KLXED321Z";
inline constexpr std::string_view kNoMacrosText = "No hot keys have been added yet.  Please add one first.";
inline constexpr std::string_view kNoSelectionText = "No hot key selected.  Please select one.";
inline constexpr std::string_view kInvalidTypeText = "Invalid file type selected.";
// After the store's account of a refused save of an editing window: what
// the user made there is offered as a new macro. One that the other program
// changed, or that has a copy, starts switched off beside that version.
inline constexpr std::string_view kKeepAsNewText =
    "  Your changes have not been saved.  Do you want to keep them as a new macro?";
inline constexpr std::string_view kKeepAsNewOffText =
    "  Your changes have not been saved.  Do you want to keep them as a new macro?  It will start switched off, "
    "beside the other version.";
inline constexpr std::string_view kNoRoomToKeepText =
    "  Your changes have not been saved, and the macro file holds 500 macros, so they cannot be kept as a new "
    "macro.";

class TMainWin : public forms::Form, public MainLink {
 public:
  // `commandLine`: the program's arguments, its own name first.
  TMainWin(forms::Context& context, std::string progDir, std::vector<std::string> commandLine);
  ~TMainWin() override;

  // Whether the first argument is LoomRun's launch token (case-sensitive).
  static bool LaunchTokenGiven(const std::vector<std::string>& commandLine);

  enum class TStart { Refused, AlreadyRunning, Running };
  // Refuses a start without the launch token (with its box), ends quietly
  // when another editor runs, else builds the window with the macro file.
  TStart Start();
  // The message loop, until WM_QUIT (LoomRun's close) or the user's close;
  // returns the exit code.
  int Run();

  // One argument of the command line: "/RH" (any case) and LoomRun's main
  // window handle in decimal sets `PlayerWnd`; the last one wins.
  void ProcessParam(std::string_view param);
  // "Keyloom Editor (" + CaptionName + ")", with the date and time after it
  // when "Show Date" is set. Set only when it runs: it is no clock.
  void DoCaption();
  // Keeps `PlayerWnd` only when it is LoomRun's window, else finds LoomRun's.
  void FindPlayer();
  // WM_USER+11 from LoomRun: the code in wParam, its argument in lParam.
  void PlayerCommandMsg(std::uint32_t code, std::int64_t arg);

  // --- the table image, pushed to the hook library and pulled by LoomRun ---
  // The caller changed the count in the image.
  void UpNumKeys();
  void UpCapture();
  void UpCaptureOn();
  // The window that gets the hot keys pressed while a picker is open.
  void SetSecWind(platform::Hwnd window, bool on) override;
  // The window that gets the capture's messages.
  void SetCapWind(platform::Hwnd window, bool on);
  void GetGlobDataItem(std::int64_t group, std::int64_t macro = 0);
  // The in-use table from the macros, pushed and pulled by LoomRun.
  void SetHotKeys() override;

  // --- the list ---
  // Rebuilds the rows. The macro chosen before stays chosen, also after the
  // file was read anew, found by what it is as a command on it finds it;
  // when it is gone (or no longer shown), or none was chosen, no row is
  // chosen and the commands on a macro are off. Another category shown, or
  // another file, starts at the first row. The commands then follow the
  // chosen row, as after a click on it.
  void FillList();
  // Every other move of the highlight (a click, the keys, the typed search,
  // a command choosing a macro) ends in one of these: the commands act on
  // the row now highlighted, by its own rules, and it is the choice the next
  // rebuild keeps.
  void ChooseRow(int row);
  void RowChosen();
  // Rebuilds the rows after a macro's entries changed, keeping the selection.
  void RefreshList();
  // Reads the file again after the store refused a change of a macro that
  // LoomRun had changed or removed, so the user sees the file as it is. The
  // macro stays chosen where the file still holds it (changed, or beside a
  // copy of itself); a removed one leaves no row chosen.
  void ShowFileAgain();
  // Selects the row of macro `macro` when it is shown.
  void SelectMacro(int macro) override;
  const MacroList& List() const { return list_; }

  // --- the macro file ---
  void DoOpen();
  void DoNew();
  // The first run's question: load the sample macro file? "First Time" is
  // cleared whatever the answer.
  void AskAboutSample();
  // The first-use set-up (wizard kind 28), then for each macro it was asked
  // for the box that introduces it and its wizard (FirstRun.cpp).
  void DoFirstTime();
  // What the set-up asked for, in the order of its boxes (wizard/WizFirstUse.h).
  std::array<bool, 11> FirstUseChoices{};
  // A recent file chosen from the menu.
  void OpenSaveFile(const std::string& file);
  void SetMenuLastFiles();

  // --- macro commands ---
  void DoClear();
  void DoActivate();
  // Quick Info of the macro in `row`; nothing while the list shows no macro.
  void DoInfo(int row);
  // "&Export As Playable Macro": the selected macro's script as a single-macro file.
  void MenuExportSingleClick();
  // "&Import Text File": every item of an abbreviation text file becomes a
  // new macro, under the network lock, which is given back on every path.
  void MenuImportTextClick();
  // Opens the selected macro in the script editor; a saved macro is written
  // back to the file and LoomRun is told.
  void DoTheScript();
  // The opener frame of the editors of one existing macro: the guards, the
  // lock and `CurMacro` := the selected record, the password gate; `edit`
  // shows its editor on `CurMacro` (the macro's number given) and says
  // whether it saved. A saved macro is written back, the list refreshed and
  // LoomRun told. Menus and system macros, which keep no script, are left
  // to their own dialogs.
  void ModifySelected(const std::function<bool(int macro)>& edit);
  // Whether a switched-on macro other than `macro` holds the hot key of `CurMacro` with
  // a scope that claims it everywhere (global, pop-up menu, system, floating
  // menu).
  bool KeyShared(int macro);
  // After the store refused to save `CurMacro` from an editing window: the
  // file shown again, and the user asked whether to keep the work as a new
  // macro. True when it was added.
  bool KeepRefusedEdit();
  // Appends `CurMacro` as a new macro: the count is raised only for the
  // write and lowered again when it fails. False (reported) on failure.
  bool AppendNewMacro() override;
  int AppendNewMacros(std::vector<foundation::TMacroRec> recs) override;
  // A cleared record with the defaults every new macro starts from.
  void NewMacro() override;
  // Runs the Quick Wizard of `kind` under the lock and stores the macro it
  // built in `CurMacro` as a new one (QuickWizards.cpp).
  void DoQuickWiz(int kind);
  // How the wizard runs for a kind: the form joined to this window
  // (WizRun.h); tests put a stand-in in its place.
  std::function<wizard::WizResult(TMainWin&, int kind)> RunQuickWiz;

  // MainLink
  foundation::TProgramContext& Program() override { return program_; }
  void PostToPlayer(foundation::TRunCommand code, std::int32_t arg = 0) override;
  void NetworkSettingsApplied(bool autoSyncBefore, bool networkModeBefore) override;
  void ShowMailLog() override;
  void ShowSettings() override;
  foundation::TMacroStore& Store() override { return *store_; }
  bool ReadMacro(int n, foundation::TMacroRec& rec) override;
  // The store read the whole file again (TMacroStore::ReadAgain()): the list
  // follows the file, its chosen macro found by what it held, and the hot
  // keys are pushed from the table as the file gives it.
  void FollowFileReadAgain() override;
  int MacroCount() override;
  bool FileInUse() override;
  void ReleaseSyncFile(int changed) override;
  bool ListEmpty() override { return list_.ListEmpty(); }
  // The macro of the selected row; 0 (and nothing said) when there is none.
  int SelectedMacro() override;
  void RefillList() override;
  ListLayout CurrentLayout() override;
  void AppearanceApplied(bool showCategoryBefore) override;
  void SortApplied() override { RefreshList(); }
  ProgramCache& InstalledPrograms() override { return installed_; }
  void DoWave(std::string_view file) override;
  const QPixmap& DefaultIcon(bool menu) override;
  IconChoice ChooseIcon(std::string_view picture) override { return editor::ChooseIcon(program_.ProgDir, picture); }
  const hook::TGlobData& Table() override { return *glob_; }
  foundation::TMacroRec& CurrentMacro() override { return CurMacro; }
  void SetMacroActivation(int macro, std::uint16_t activation) override;
  // The wizard's own captures (editor/activation/CaptureKeys.cpp).
  bool CanCapture() override;
  bool BeginCapture(platform::Hwnd window, const CaptureRequest& request) override;
  void EndCapture() override;
  void HearSingleMacroPlays(std::function<void(std::int64_t)> listener) override {
    singleMacroListener_ = std::move(listener);
  }

  hook::TGlobData& Glob() { return *glob_; }

  // LoomRun's main window; kNoWindow without a "/RH" argument.
  platform::Hwnd PlayerWnd = platform::kNoWindow;
  // The current macro file's name without folder and extension.
  std::string CaptionName;
  // The record the macro commands and their dialogs work on.
  foundation::TMacroRec CurMacro;
  // The categories of the file and the one shown (its CurCategory: -1 for all).
  CategoryPane Categories{*this, *this};
  bool Closing = false;
  // The script editor while it is open.
  script::TDoScripting* DoScripting = nullptr;
  // The capture recorded into this window, once one was started (editor/activation/CaptureKeys).
  std::unique_ptr<activation::CaptureState> Capture;

  forms::MainMenu MacroMenu{*this};
  forms::MenuEntry MenuFile{MacroMenu, "&File"};
  forms::MenuEntry OpenFile1{MenuFile, "&Open File"};
  forms::MenuEntry NewFile1{MenuFile, "&New File"};
  forms::MenuEntry MenuImportSep{MenuFile, "-"};
  forms::MenuEntry MenuImport{MenuFile, "&Import Macros"};
  forms::MenuEntry MenuExport{MenuFile, "E&xport Macros"};
  forms::MenuEntry MenuImportText{MenuFile, "&Import Text File"};
  forms::MenuEntry OutputHotKeyList1{MenuFile, "O&utput Macro Information"};
  forms::MenuEntry MenuImportSingle{MenuFile, "Import A Playa&ble Macro"};
  forms::MenuEntry MenuPrintSep{MenuFile, "-"};
  forms::MenuEntry MenuPrint{MenuFile, "&Print Macro List"};
  forms::MenuEntry PrinterSetup1{MenuFile, "Printer &Setup"};
  forms::MenuEntry MenuPrinterFont{MenuFile, "Printer &Font"};
  forms::MenuEntry MenuLastSep{MenuFile, "-"};
  // The recent files, newest first; hidden while empty.
  forms::MenuEntry MenuLastFile1{MenuFile, "&1"};
  forms::MenuEntry MenuLastFile2{MenuFile, "&2"};
  forms::MenuEntry MenuLastFile3{MenuFile, "&3"};
  forms::MenuEntry MenuLastFile4{MenuFile, "&4"};
  forms::MenuEntry MenuLastFile5{MenuFile, "&5"};
  forms::MenuEntry MenuEndSep{MenuFile, "-"};
  forms::MenuEntry MenuTerminate{MenuFile, "&Terminate Keyloom Editor"};
  forms::MenuEntry TermPlayer{MenuFile, "T&erminate Keyloom Editor and Player"};
  forms::MenuEntry MenuMacro{MacroMenu, "&Macro"};
  forms::MenuEntry MenuClear{MenuMacro, "&Remove Macro"};
  forms::MenuEntry MenuActivate{MenuMacro, "Acti&vate Macro"};
  forms::MenuEntry MenuScript{MenuMacro, "&Scripting Editor"};
  forms::MenuEntry MenuAdd{MenuMacro, "&Add Macro"};
  forms::MenuEntry MenuModify{MenuMacro, "Modify &Directly"};
  forms::MenuEntry MenuCopy{MenuMacro, "Cop&y Macro"};
  forms::MenuEntry MenuMove{MenuMacro, "Change &Macro Activation"};
  forms::MenuEntry MenuRecapture{MenuMacro, "Re&capture Macro"};
  forms::MenuEntry MenuInfoSep{MenuMacro, "-"};
  forms::MenuEntry MenuInfo{MenuMacro, "&Quick Info"};
  forms::MenuEntry MenuOnDesktop{MenuMacro, "&Place On Desktop"};
  // Here, not under "&File", whose E is "T&erminate Keyloom Editor and Player".
  forms::MenuEntry MenuExportSingle{MenuMacro, "&Export As Playable Macro"};
  forms::MenuEntry MenuAddCat{MenuMacro, "Add &To Category"};
  forms::MenuEntry MenuSystemKeys{MenuMacro, "System &Hot Keys"};
  forms::MenuEntry MenuSortSep{MenuMacro, "-"};
  forms::MenuEntry MenuSort{MenuMacro, "S&ort Macros"};
  // Its entries are made from the wizard kinds' table.
  forms::MenuEntry MenuWizards{MacroMenu, "&Wizards"};
  forms::MenuEntry MenuTools{MacroMenu, "&Tools"};
  forms::MenuEntry MenuKeyHooks{MenuTools, "Restore &Keyboard Hooks"};
  forms::MenuEntry MenuMouseHooks{MenuTools, "Restore &Mouse Hooks"};
  forms::MenuEntry MenuMouseLoc{MenuTools, "Mouse &Locator"};
  forms::MenuEntry MenuFileAssoc{MenuTools, "Restore &File Associations"};
  forms::MenuEntry MenuOptions{MacroMenu, "&Options"};
  forms::MenuEntry MenuAppear{MenuOptions, "&Appearance"};
  forms::MenuEntry MenuCapture{MenuOptions, "&Capture"};
  forms::MenuEntry MenuEmail{MenuOptions, "&E-Mail Defaults"};
  forms::MenuEntry MenuAddress{MenuOptions, "E-Mail &Recipients"};
  forms::MenuEntry MenuNetwork{MenuOptions, "&Network"};
  forms::MenuEntry MenuSettings{MenuOptions, "Se&ttings"};
  forms::MenuEntry MenuSnipwords{MenuOptions, "Snip&words"};
  forms::MenuEntry MenuShowDate{MenuOptions, "&Show Date && Time"};
  forms::MenuEntry MenuScheduler{MenuOptions, "Sc&heduler"};
  forms::MenuEntry MenuAlarm{MenuScheduler, "&Alarm"};
  forms::MenuEntry MenuTimer{MenuScheduler, "&Timer Interval"};
  forms::MenuEntry MenuScreenSaver{MenuOptions, "Screen Sa&ver"};
  forms::MenuEntry MenuDisableScreenSaver{MenuScreenSaver, "&Disable if using Timed Macros"};
  forms::MenuEntry MenuRemap{MenuOptions, "&Remap"};
  forms::MenuEntry MenuHelp{MacroMenu, "&Help"};
  forms::MenuEntry MenuContents{MenuHelp, "&Contents"};
  forms::MenuEntry MenuTutorial{MenuHelp, "&Tutorial / User Guide"};
  forms::MenuEntry FirstTimeSetup1{MenuHelp, "&First Time Setup"};
  forms::MenuEntry MenuAbout{MenuHelp, "&About"};
  // The pages "M&acros" and "&Quick Wizards".
  forms::PageControl MyPage{*this, {0, 0, 620, 460}};
  forms::TabSheet MacroSheet{MyPage, "M&acros"};
  forms::TabSheet PageWiz{MyPage, "&Quick Wizards"};
  QuickWizardButtons WizButtons{PageWiz};
  // The page "M&acros": the list and the lettered buttons beside it.
  forms::Panel PageMacro{MacroSheet, {0, 0, 620, 440}};
  forms::DrawGrid MyGrid{PageMacro, {1, 1, 449, 438}};
  forms::Panel LetterPanel{PageMacro, {459, 0, 161, 440}};
  forms::Button ClearButton{LetterPanel, "R&emove Macro", {8, 168, 145, 25}};
  forms::Button ActivateButton{LetterPanel, "Acti&vate Macro", {8, 200, 145, 25}};
  forms::Button ScriptButton{LetterPanel, "&Scripting Editor", {8, 72, 145, 25}};
  // With "Use Speed" the buttons with pictures across the top of the page
  // take the lettered buttons' place; each does what its menu item does.
  forms::Panel SpeedPanel{PageMacro, {0, 0, 620, 35}};
  forms::SpeedButton NewSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton OpenSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton PrintSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton AddSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton ModifySpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton ScriptSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton CopySpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton MoveSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton CaptureSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton DeleteSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton ActivateSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton ImportSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton ExportSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton SortSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton AppearSpeed{SpeedPanel, {0, 4, 26, 26}};
  forms::SpeedButton HelpSpeed{SpeedPanel, {0, 4, 26, 26}};
  // The categories pane beside the list, shown with "Show Category".
  forms::Panel CatPanel{PageMacro, {0, 0, 155, 440}};
  forms::Label CatCaption{CatPanel, "Categories", {4, 4, 147, 16}};
  forms::ListBox CatList{CatPanel, {2, 22, 151, 350}};
  forms::Button CatNew{CatPanel, "New", {17, 378, 58, 25}};
  forms::Button CatRemove{CatPanel, "Remove", {77, 378, 58, 25}};
  forms::Button CatRename{CatPanel, "Rename", {17, 408, 58, 25}};
  forms::Button CopyButton{LetterPanel, "Cop&y Macro", {8, 104, 145, 25}};
  forms::Button MoveButton{LetterPanel, "Cha&nge Activation", {8, 136, 145, 25}};
  forms::Button AddButton{LetterPanel, "Add Ma&cro", {8, 8, 145, 25}};
  forms::Button ModifyButton{LetterPanel, "Modify &Directly", {8, 40, 145, 25}};
  forms::Button RecaptureButton{LetterPanel, "Recapt&ure Macro", {8, 232, 145, 25}};

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  // The activation dialogs' openers run on the command frame below.
  template <class>
  friend class activation::OpenerOf;
  platform::LResult WindowProc(std::uint32_t msg, platform::WParam wp, platform::LParam lp);
  void FormDestroy();
  void FormResize();
  void SaveStretchDim();
  void RunCommand(std::uint32_t code, std::int64_t arg);
  // Clears a hot-key entry or capture window left registered, so that
  // LoomRun's hot keys work again once the editor is gone.
  void ClearRegisteredWindows();
  // Whether LoomRun told the editor something that must wait for the
  // command now open to end.
  bool CommandOpen() const { return commandDepth_ > 0; }
  void RunDeferred();
  // The common guards of a command on the selected macro: its number, or 0
  // after the refusal was shown.
  int ChosenMacro();
  // A command on the selected macro begins: its number once the lock is
  // taken and `CurMacro` holds its record, or 0 (refusals shown, lock
  // given back). A command that began ends with EndMacroCommand.
  int BeginMacroCommand() override;
  void EndMacroCommand(int changed) override;
  // The macro commands off, or on as the chosen row's rules allow them
  // (CheckTimeItem): a system macro's row never enables its removal.
  void SetButtons(bool hasMacros);
  // The wizard buttons and menu items, once; a kind whose facility this
  // desktop lacks is refused with a warning before the wizard opens.
  void WireQuickWizards();
  void QuickWizardClick(int kind);
  // At the first show: the sample file question while "First Time" is set,
  // then the first-use set-up while "First Use" is.
  void FirstRun();
  void CheckTimeItem(int row);
  void SetActivateCaption(bool active);
  void MyGridDrawCell(QPainter& canvas, int col, int row, const QRect& rect, forms::GridDrawState state);
  void MyGridClick();
  void MyGridMouseUp(forms::MouseButton button, int x, int y);
  void MyGridColumnSized(int col, int width);
  void MyGridMouseDown(forms::MouseButton button, int x, int y);
  // The list's fonts from the settings, and the row heights and number
  // column they need.
  void AdjustGridSpacing();
  // The macro's picture for the icon column.
  const QPixmap& RowIcon(int macro);
  // The categories pane: wired once, its list box drawn from `Categories`,
  // shown or hidden and placed from the settings.
  void WireCategories();
  // The speed buttons' pictures, hints and places, once.
  void WireSpeedButtons();
  void ShowCategories();
  void PlaceCatPanel();
  // The category file of the current macro file, first entry chosen.
  void LoadCategories();
  // Code 22: deactivates macro n; a deactivation refused by another user's
  // lock is tried again until the lock frees, and said when it never does.
  void DeactivateFromPlayer(int n);
  void RetryDeactivations();
  // One try: false when the lock was refused (nothing said).
  bool TryDeactivate(int n);
  struct PendingDeactivation {
    int Macro = 0;
    foundation::TActivationCode Activation = 0;
    std::string Nickname;
    friend bool operator==(const PendingDeactivation&, const PendingDeactivation&) = default;
  };
  PendingDeactivation PendingOf(int n) const;
  // Whether LoomRun renumbered or reloaded the file while the command was
  // open (said in a box: nothing saved, or only what was saved before): its
  // save is refused. LoomRun's word of the command's own writes is no change.
  bool FileChangedUnderCommand(bool savedBefore = false) override;
  void RestoreHooks(bool keyboard);
  // The options, tools and help menus.
  template <class Dialog>
  void ShowDialog();
  void MenuShowDateClick();
  void MenuDisableScreenSaverClick();
  void MenuFileAssocClick();
  void MenuAboutClick();
  // Makes `file` current and shows it; false when the switch was refused.
  bool SwitchTo(const std::string& file);
  // The open or new dialog; nothing after Cancel or a name that is no macro file.
  std::optional<std::string> AskMacroFile(bool isNew);

  foundation::TProgramContext program_;
  std::vector<std::string> commandLine_;
  std::unique_ptr<platform::InstanceGuard> instance_;
  std::unique_ptr<hook::THookLibrary> klx_;
  std::unique_ptr<hook::TGlobData> glob_;
  std::unique_ptr<foundation::TMacroStore> store_;
  std::unique_ptr<foundation::TNetLock> lock_;
  MacroList list_;
  ProgramCache installed_;
  QPixmap macroIcon_, menuIcon_;
  QFont gridFont_, titleFont_;
  // Icon files drawn in the list, by path.
  std::map<std::string, QPixmap> iconFiles_;
  // LoomRun's deactivations waiting for the lock, and the retries left.
  std::vector<PendingDeactivation> pendingDeactivations_;
  int deactivationRetries_ = 0;
  std::vector<std::unique_ptr<forms::MenuEntry>> wizardItems_;
  forms::Timer deactivationTimer_{*this, 2000, false};
  // Where the right button went down on the list, for Quick Info on its release.
  int rightDownRow_ = -1;
  bool started_ = false;
  // Said once, when the window first shows.
  bool playerMissing_ = false;
  bool shownOnce_ = false;
  int commandDepth_ = 0;
  std::deque<std::pair<std::uint32_t, std::int64_t>> deferred_;
  // The file open when the running command began; a reopen under it refuses its save.
  std::uint64_t fileGeneration_ = 0;
  // What the rows were filled from last: the file, the category shown and
  // what each macro held (the store's prints), so that the chosen macro is
  // found again after the file was read anew; and the choice: the row
  // chosen (-1: none), the macro it showed and that macro's name.
  struct Shown {
    std::string File;
    std::int32_t Category = -1;
    std::vector<std::uint64_t> Prints;
    int Row = 1;
    int Macro = 0;
    foundation::TMacroName Name;
  };
  Shown shown_;
  // LoomRun's table holds macros in places the store has not read: LoomRun
  // removed one and tells each moved entry (code 8) and the count before it
  // asks for the file to be read again (code 21). Till then the rows mix
  // both, and what they were filled from is not remembered.
  bool tableAhead_ = false;
  // The store reads the whole file: it holds what LoomRun's table holds again.
  // The macro file read again; `tellDamage`: a damaged end is said here
  // (once), not left to LoomRun.
  void ReadFileAgain(bool notify = false, bool tellDamage = true);
  // The row to choose after a rebuild for the choice `shown_` describes; 0
  // for none.
  int KeptRow() const;
  void RememberShown();
  void RememberChoice();
  // The script editor's test run while it waits for LoomRun.
  std::function<void(std::int64_t)> singleMacroListener_;
};

}  // namespace editor
