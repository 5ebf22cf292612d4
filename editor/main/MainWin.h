#pragma once
// LoomEdit's main window. LoomRun starts the editor, finds this window by its
// caption, posts its notifications to it and ends it with WM_QUIT. The
// window holds the editor's image of the activation table, the macro store
// over the current file, the network lock and the macro list.
#include <QPixmap>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/main/MacroList.h"
#include "editor/main/MainLink.h"
#include "editor/main/ProgramCache.h"
#include "forms/Containers.h"
#include "forms/Controls.h"
#include "forms/DrawGrid.h"
#include "forms/Form.h"
#include "forms/MainMenu.h"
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

namespace editor {

inline constexpr std::string_view kNotViaKeyloomText = "Keyloom Editor can only be invoked via Keyloom";
// The name of the single-instance guard every editor claims.
inline constexpr std::string_view kEditorInstanceName = "KLXED321Z";
inline constexpr std::string_view kNoMacrosText = "No hot keys have been added yet.  Please add one first.";
inline constexpr std::string_view kNoSelectionText = "No hot key selected.  Please select one.";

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
  void SetSecWind(platform::Hwnd window, bool on);
  // The window that gets the capture's messages.
  void SetCapWind(platform::Hwnd window, bool on);
  void GetGlobDataItem(std::int64_t group, std::int64_t macro = 0);
  // The in-use table from the macros, pushed and pulled by LoomRun.
  void SetHotKeys();

  // --- the list ---
  void FillList();
  // Rebuilds the rows after a macro's entries changed, keeping the selection.
  void RefreshList();
  // Selects the row of macro `macro` when it is shown.
  void SelectMacro(int macro);
  const MacroList& List() const { return list_; }

  // --- the macro file ---
  void DoOpen();
  void DoNew();
  // A recent file chosen from the menu.
  void OpenSaveFile(const std::string& file);
  void SetMenuLastFiles();

  // --- macro commands ---
  void DoClear();
  void DoActivate();
  // Opens the selected macro in the script editor; a saved macro is written
  // back to the file and LoomRun is told.
  void DoTheScript();
  // Appends `CurMacro` as a new macro: the count is raised only for the
  // write and lowered again when it fails. False (reported) on failure.
  bool AppendNewMacro();
  // A cleared record with the defaults every new macro starts from.
  void NewMacro();

  // MainLink
  foundation::TProgramContext& Program() override { return program_; }
  void PostToPlayer(foundation::TRunCommand code, std::int32_t arg = 0) override;
  void NetworkSettingsApplied(bool autoSyncBefore, bool networkModeBefore) override;
  void ShowMailLog() override {}
  foundation::TMacroStore& Store() override { return *store_; }
  int MacroCount() override;
  bool FileInUse() override;
  void ReleaseSyncFile(int changed) override;
  bool ListEmpty() override { return list_.ListEmpty(); }
  // The macro of the selected row; 0 (and nothing said) when there is none.
  int SelectedMacro() override;
  void RefillList() override { RefreshList(); }
  ListLayout CurrentLayout() override;
  void AppearanceApplied(bool showCategoryBefore) override;
  void SortApplied() override { RefreshList(); }
  ProgramCache& InstalledPrograms() override { return installed_; }
  void DoWave(std::string_view file) override;
  const QPixmap& DefaultIcon(bool menu) override;
  IconChoice ChooseIcon(std::string_view picture) override { return editor::ChooseIcon(program_.ProgDir, picture); }

  hook::TGlobData& Glob() { return *glob_; }

  // LoomRun's main window; kNoWindow without a "/RH" argument.
  platform::Hwnd PlayerWnd = platform::kNoWindow;
  // The current macro file's name without folder and extension.
  std::string CaptionName;
  // The record the macro commands and their dialogs work on.
  foundation::TMacroRec CurMacro;
  // The category shown; -1 for all.
  std::int32_t CurCategory = -1;
  bool Closing = false;
  // The script editor while it is open.
  script::TDoScripting* DoScripting = nullptr;

  forms::MainMenu MacroMenu{*this};
  forms::MenuEntry MenuFile{MacroMenu, "&File"};
  forms::MenuEntry OpenFile1{MenuFile, "&Open File"};
  forms::MenuEntry NewFile1{MenuFile, "&New File"};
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
  forms::MenuEntry MenuTools{MacroMenu, "&Tools"};
  forms::MenuEntry MenuKeyHooks{MenuTools, "Restore &Keyboard Hooks"};
  forms::MenuEntry MenuMouseHooks{MenuTools, "Restore &Mouse Hooks"};
  forms::MenuEntry MenuMouseLoc{MenuTools, "Mouse &Locator"};
  forms::MenuEntry MenuFileAssoc{MenuTools, "Restore &File Associations"};
  forms::MenuEntry MenuOptions{MacroMenu, "&Options"};
  forms::MenuEntry MenuAppear{MenuOptions, "&Appearance"};
  forms::MenuEntry MenuCapture{MenuOptions, "&Capture"};
  forms::MenuEntry MenuEmail{MenuOptions, "&E-Mail Defaults"};
  forms::MenuEntry MenuNetwork{MenuOptions, "&Network"};
  forms::MenuEntry MenuSettings{MenuOptions, "Se&ttings"};
  forms::MenuEntry MenuSnipwords{MenuOptions, "Snip&words"};
  forms::MenuEntry MenuShowDate{MenuOptions, "&Show Date && Time"};
  forms::MenuEntry MenuScheduler{MenuOptions, "Sc&heduler"};
  forms::MenuEntry MenuAlarm{MenuScheduler, "&Alarm"};
  forms::MenuEntry MenuTimer{MenuScheduler, "&Timer Interval"};
  forms::MenuEntry MenuScreenSaver{MenuOptions, "Screen Sa&ver"};
  forms::MenuEntry MenuDisableScreenSaver{MenuScreenSaver, "&Disable if using Timed Macros"};
  forms::MenuEntry MenuHelp{MacroMenu, "&Help"};
  forms::MenuEntry MenuContents{MenuHelp, "&Contents"};
  forms::MenuEntry MenuTutorial{MenuHelp, "&Tutorial / User Guide"};
  forms::MenuEntry MenuAbout{MenuHelp, "&About"};
  // The page "M&acros": the list and the lettered buttons beside it.
  forms::Panel PageMacro{*this, {0, 0, 620, 440}};
  forms::DrawGrid MyGrid{PageMacro, {1, 1, 449, 438}};
  forms::Panel LetterPanel{PageMacro, {459, 0, 161, 440}};
  forms::Button ClearButton{LetterPanel, "R&emove Macro", {8, 8, 145, 25}};
  forms::Button ActivateButton{LetterPanel, "Acti&vate Macro", {8, 40, 145, 25}};
  forms::Button ScriptButton{LetterPanel, "&Scripting Editor", {8, 72, 145, 25}};

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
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
  int BeginMacroCommand();
  void EndMacroCommand(int changed);
  void SetButtons(bool hasMacros);
  void CheckTimeItem(int row);
  void SetActivateCaption(bool active);
  void MyGridDrawCell(QPainter& canvas, int col, int row, const QRect& rect, forms::GridDrawState state);
  void MyGridClick();
  void MyGridMouseUp(forms::MouseButton button, int x, int y);
  void MyGridColumnSized(int col, int width);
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
  bool started_ = false;
  // Said once, when the window first shows.
  bool playerMissing_ = false;
  int commandDepth_ = 0;
  std::deque<std::pair<std::uint32_t, std::int64_t>> deferred_;
  // The file open when the running command began; a reopen under it refuses its save.
  std::uint64_t fileGeneration_ = 0;
};

}  // namespace editor
