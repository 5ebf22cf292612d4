#pragma once
// The script editor window: one macro of `CurMacro` edited as a list of
// command lines (the "Edi&tor" page) with its nickname, scope, icon and
// activation details (the "&Properties" page). The window never writes the
// macro file: Save stores the macro into `CurMacro` and sets `Saved`, and the
// opener writes the record and tells LoomRun.
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/commands/Bridges.h"
#include "editor/script/CommandsMenu.h"
#include "editor/script/TestRun.h"
#include "editor/script/MacroProperties.h"
#include "editor/script/ScriptLines.h"
#include "forms/Forms.h"
#include "foundation/MacroRec.h"

namespace editor {
class MainLink;
}

namespace editor::script {

// The macro types of the editor, by activation.
enum TMacroType : std::uint32_t {
  mtHotKey = 1,
  mtTimed = 2,
  mtSnipword = 3,
  mtNone = 6,
  mtWindowTitle = 7,
  mtMouseClick = 8,
};
TMacroType MacroTypeOf(foundation::TActivationCode activation);

inline constexpr std::string_view kSaveQuestionText = "Macro information has changed.  Do you wish to save it?";
inline constexpr std::string_view kNoCommandText = "No command selected.  Please select one.";
inline constexpr std::string_view kTooLongText =
    "The size of the macro exceeds the 5,000 character limit.  Please shorten the script; nothing was saved.";
inline constexpr std::string_view kForeignPasteText =
    "The clipboard holds characters that a script cannot hold.  Nothing was pasted.";

class TDoScripting : public MacroPropertiesForm {
 public:
  // `curMacro` is the main window's current-macro buffer, edited in place.
  TDoScripting(forms::Owner owner, MainLink& link, foundation::TMacroRec& curMacro);
  ~TDoScripting() override;

  // --- set by the opener ---
  std::uint32_t MacroType = mtHotKey;
  std::uint8_t IsModify = 1;
  std::uint8_t KeyShared = 0;
  // --- results and state ---
  std::uint8_t Saved = 0;
  std::uint8_t Changed = 0;
  std::uint8_t SaveDone = 0;
  std::uint8_t LinesReleased = 0;
  std::string IconName = "MAIN";
  bool IconRightClick = false;
  // Where the next bridge inserts, and how: 1 at the end, 2 before the work
  // line, 3 after it.
  int WorkIndex = 0;
  int AddStyle = 1;
  // The lines and the highlighted one; `Script` shows them.
  ScriptList Lines;

  // The command bridges; a test replaces them to run the insert logic
  // without dialogs.
  std::function<bool(int kind)> HasBridge = commands::HasBridge;
  std::function<std::optional<ScriptLine>(const commands::BridgeCall&)> RunBridge = commands::RunBridge;

  // --- Editor page ---
  void AddButtonClick() { AddWith(1); }
  void InsertBeforeClick() { AddWith(2); }
  void InsertAfterClick() { AddWith(3); }
  void AddALine();
  void DoEditClick();
  void DoDeleteClick();
  void DoDupClick();
  void DoUpClick();
  void DoDownClick();
  void ScriptClick();
  void DoCopyClick();
  void MenuCutClick();
  void DoPasteClick();
  void SelectAll1Click();
  void RemButtonClick();
  void OptionBoxClick();
  void EnableDisable();
  void SetIndents();

  // --- Properties page ---
  void DoSetup();
  void DoCaption();
  void SetWinProgSelect();
  void LoadInMainIcon();
  bool LoadInIcon(const std::string& path);
  void MySpeedClick();
  // A right click on an icon button: back to the program's icon.
  void IconReset();
  void EnableDisableMouse();
  void SetLeftButtonStuff();
  void SetScheduleClick();
  void ChooseWinProgClick();
  // "Change Macro T&ype" runs this when it is set (the copy-or-move dialog
  // gives it); without it the button stays disabled.
  std::function<void(TDoScripting&)> ChangeMacroType;

  // --- the Commands menu, printing and the test run ---
  // The insertion style of a menu-driven insert; sets WorkIndex.
  int GetAddStyle();
  // A "C&ommands" item: its bridge for a new line of `kind`, inserted in the
  // style of "Insert Method".
  void MenuCommandClick(int kind);
  // "Insert Method" := 1, 2 or 3, ticking its item alone.
  void SetInsertMethod(int method);
  void MainPageChange();
  void MenuPrintClick();
  void TestRunClick();

  // --- the Scripting Wizard ---
  // The `Wizard` button and Alt+Z: the palette, after which the macro counts as changed.
  void WizardClick();
  // The bridge of `kind` for a new line, inserted where AddStyle and
  // WorkIndex say; the highlight stays where it is. True when a line was added.
  bool AddLine(int kind);
  // False, after the dial-up warning, for a kind the desktop cannot offer.
  bool KindOffered(int kind);

  // Alt+Z, Alt+M and Alt+S while the Editor page is active; true when used.
  bool FormKeyDown(char letter);

  // --- ending ---
  void OkButtonClick() { SaveIt(0); }
  // Closes the window; in text-file mode goes back to the macro instead,
  // writing nothing.
  void CancelButtonClick();
  // 0: Save (into `CurMacro`, or in text-file mode into the text file and
  // back to the macro). 1: the Properties checks, then the script to
  // LOOMRUN.TMP before text-file mode. False when a check or a write failed
  // (told) and nothing changed.
  bool SaveIt(int toTempFile = 0);

  // --- text-file mode: the window edits a text file of tokens that a Load
  // Text File line plays, while the macro's own lines wait in memory ---
  std::uint8_t EditTextFile = 0;
  // The file being edited, and its path as the user typed it.
  std::string TextFileName;
  std::string TextFileEntry;
  // Where the Load Text File line goes on the return: a new line (in the
  // insertion style, at the work line) or the line modified.
  bool TextReturnNew = false;
  int TextReturnStyle = 1;
  int TextReturnIndex = 0;
  // NormalPanel or TextName on the "&Properties" page, by EditTextFile.
  void SetEditTFile();
  // The file's lines in the script list; false after the message when it
  // cannot be read.
  bool LoadFile(const std::string& path);
  // "Edit In &Scripting Editor" of the Load Text File dialog: the macro's
  // lines are kept and the file at `typedPath` is edited; false (nothing
  // changed) after a message.
  bool EnterTextFile(const std::string& typedPath);

  // The window's controls, named as the design names them.
  forms::MainMenu MainMenu1{*this};
  forms::MenuEntry MenuFile{MainMenu1, "&File"};
  forms::MenuEntry MenuSave{MenuFile, "&Save"};
  forms::MenuEntry MenuPrintSep{MenuFile, "-"};
  forms::MenuEntry MenuPrint{MenuFile, "&Print Script"};
  forms::MenuEntry MenuPrintSetup{MenuFile, "Printer S&etup"};
  forms::MenuEntry MenuPrintFont{MenuFile, "Printer &Font"};
  forms::MenuEntry MenuExitSep{MenuFile, "-"};
  forms::MenuEntry MenuExit{MenuFile, "E&xit"};
  forms::MenuEntry MenuEditTop{MainMenu1, "&Edit"};
  forms::MenuEntry MenuCut{MenuEditTop, "Cu&t"};
  forms::MenuEntry MenuCopy{MenuEditTop, "&Copy"};
  forms::MenuEntry MenuPaste{MenuEditTop, "&Paste"};
  forms::MenuEntry MenuDelete{MenuEditTop, "&Delete"};
  forms::MenuEntry SelectAll1{MenuEditTop, "&Select All"};
  forms::MenuEntry MenuEdit{MenuEditTop, "&Modify Command"};
  forms::MenuEntry MenuCommands{MainMenu1, "C&ommands"};
  forms::MenuEntry MenuInsertion{MenuCommands, "&Insertion"};
  forms::MenuEntry MenuInsBefore{MenuInsertion, "Insert &Before Highlighted Command"};
  forms::MenuEntry MenuInsAfter{MenuInsertion, "Insert &After Highlighted Command"};
  forms::MenuEntry MenuInsAtEnd{MenuInsertion, "Insert At &End Of Macro Script"};
  forms::MenuEntry MenuCommandsSep{MenuCommands, "-"};
  forms::MenuEntry MenuHelp{MainMenu1, "&Help"};

  forms::Label Label1{ScriptEditor, "Commands", {8, 4, 150, 16}};
  forms::ListBox OptionBox{ScriptEditor, {8, 22, 170, 320}};
  forms::Button AddButton{ScriptEditor, "&Add", {184, 40, 60, 25}};
  forms::Button InsertBefore{ScriptEditor, "I&nsert", {184, 72, 60, 25}};
  forms::Button InsertAfter{ScriptEditor, "&Insert", {184, 104, 60, 25}};
  forms::Label Label2{ScriptEditor, "Script", {250, 4, 289, 16}};
  forms::ListBox Script{ScriptEditor, {250, 22, 289, 320}};
  forms::Button DoUp{ScriptEditor, "&Up", {550, 40, 48, 25}};
  forms::Button DoDown{ScriptEditor, "Do&wn", {550, 72, 48, 25}};
  forms::Button DoEdit{ScriptEditor, "&Modify", {542, 120, 60, 25}};
  forms::Button DoDup{ScriptEditor, "&Dup", {542, 152, 60, 25}};
  forms::Button DoCopy{ScriptEditor, "Cop&y", {542, 184, 60, 25}};
  forms::Button DoPaste{ScriptEditor, "Pa&ste", {542, 216, 60, 25}};
  forms::Button DoDelete{ScriptEditor, "De&lete", {542, 248, 60, 25}};
  forms::Button RemButton{ScriptEditor, "Disable", {542, 280, 60, 25}};
  forms::PictureButton Wizard{ScriptEditor, "", {184, 150, 60, 60}};

  forms::Panel TextName{ScriptProperties, {0, 0, 594, 30}};
  forms::Label TextNameLabel{TextName, "Edit Text File: ", {8, 6, 580, 17}};
  forms::Panel ButtonPanel{*this, {0, 400, 606, 46}};
  forms::Button TestRun{ButtonPanel, "Test &Run Macro", {8, 10, 110, 25}};
  forms::Button HelpButton{ButtonPanel, "&Help", {300, 10, 75, 25}};
  forms::Button OkButton{ButtonPanel, "Sa&ve", {390, 10, 75, 25}};
  forms::Button CancelButton{ButtonPanel, "&Cancel", {480, 10, 75, 25}};

 protected:
  void FormShow() override;
  bool FormCloseQuery() override;
  void FormClose() override;

 private:
  class Watcher;
  void AddWith(int style);
  // Runs the bridge of `kind` for a new line and moves the highlight by AddStyle.
  void AddCommand(int kind);
  // Runs the bridge of the line at WorkIndex and puts its new line there.
  void ModifyLine();
  // A bridge call; the Load Text File dialog offers text-file mode unless
  // the window is in it already.
  commands::BridgeCall Call(int kind, const ScriptLine* line);
  // After a bridge: the text-file mode its dialog asked for, if any.
  void EnterAskedTextFile();
  // Text-file mode ends: the macro's lines are back and the crash copy gone.
  void LeaveTextFile();
  // Save in text-file mode: the file written, the macro's lines back and the
  // Load Text File line confirmed again.
  bool SaveTextFile(const std::string& text);
  // SaveIt(1): the checks, then the crash copy of the macro's script.
  bool SaveToTempFile();
  void TickInsertMethod();
  // Inserts a line a bridge made, at the place AddStyle and WorkIndex name;
  // false, after the message, when it would run its neighbours together.
  bool InsertMade(ScriptLine line);
  // The model to the list widget, and the widget's selection to the model.
  void ShowLines();
  void TakeSelection();
  void AfterEdit(const EditResult& result);
  // One edit of the model on the user's selection.
  void RunEdit(EditResult (*edit)(ScriptList&));
  void FormResize();
  // Properties checks: false after the message (page and focus set).
  bool CheckProperties();
  bool Refuse(std::string_view message, forms::Control& focus);
  void ScopeClick(forms::RadioButton& radio);
  void MarkChanged() { Changed = 1; }
  // LoomRun ends the editor (its WM_QUIT): changes not saved are asked
  // about as the window's close asks; false, the window and the editor
  // staying, when the save is refused. The editor then ends when the window
  // closes.
  bool PlayerEnds();
  // The quit query the window replaced is back (from the close on).
  void LetPlayerEndAsBefore();

  MainLink& link_;
  foundation::TMacroRec& cur_;
  std::unique_ptr<Watcher> watcher_;
  std::unique_ptr<CommandsMenu> commandsMenu_;
  TestRunner testRun_{*this, link_};
  // True while the window itself fills controls: their handlers stay quiet.
  bool filling_ = false;
  // Save runs from the close question: the close is under way already.
  bool inCloseQuery_ = false;
  // While the window is shown it is asked before LoomRun ends the editor.
  bool askedAtPlayersEnd_ = false;
  std::function<bool()> playersEndBefore_;
  bool closed_ = false;  // since the show
  bool endWhenClosed_ = false;
  // Text-file mode: the macro's lines while a text file is edited, the
  // offer to the Load Text File dialog, the path it asked for and the crash
  // copy of the macro's script (LOOMRUN.TMP, private to the user).
  ScriptList macroLines_;
  commands::TextFileEditing textFile_;
  std::optional<std::string> askedTextFile_;
  bool askedNew_ = false;
  std::string tempFile_;
};

}  // namespace editor::script
