/*
 * Runs the window that edits one macro: its script lines on one page, its properties on the other.
 * The lines live in `Lines` and the list box only mirrors them: an edit takes the box's selection
 * into `Lines`, changes the lines there and draws the box anew. A command is added by running the
 * bridge of its kind, and AddStyle and WorkIndex must be set beforehand because they decide where
 * the new line goes. SaveIt gathers everything in a copy and stores it in `cur_` once all checks
 * have passed. Changed and SaveDone together decide whether closing asks, and closing writes the
 * window's place and size back to the settings.
 */
#include "editor/script/Scripting.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "base/OsPath.h"
#include "base/Text1252.h"
#include "editor/commands/DialogEngine.h"
#include "editor/commands/FileDialogs.h"
#include "editor/commands/Pickers.h"
#include "editor/commands/ScheduleDialog.h"
#include "editor/main/MainLink.h"
#include "editor/main/PrintLines.h"
#include "editor/main/ScheduleText.h"
#include "editor/script/CommandNames.h"
#include "editor/script/MacroProperties.h"
#include "editor/script/ScriptWizard.h"
#include "forms/Scale.h"
#include "foundation/HotKeys.h"
#include "foundation/ProgramContext.h"
#include "foundation/Schedule.h"
#include "foundation/Settings.h"
#include "foundation/SnipwordText.h"
#include "foundation/Utils.h"
#include "platform/Platform.h"

namespace editor::script {

namespace {

// In design units. The constructor turns them into pixels for the window's own minimum, and
// FormResize uses them as a floor for its arithmetic.
constexpr int kMinClientWidth = 440;
constexpr int kMinClientHeight = 380;

}  // namespace

// Five activation codes have a type of their own. Any other value counts as a hot key, so a new
// code that is not a key needs its own case here.
TMacroType MacroTypeOf(foundation::TActivationCode activation) {
  switch (activation) {
    case foundation::acTimedMacro: return mtTimed;
    case foundation::acMouseClick: return mtMouseClick;
    case foundation::acSnipword: return mtSnipword;
    case foundation::acWindowTitle: return mtWindowTitle;
    case foundation::acNone: return mtNone;
    default: return mtHotKey;
  }
}

// What the form layer gives no event for: the window's resizes, the Alt
// keys of the Editor page and the right click on the icon buttons.
class TDoScripting::Watcher : public QObject {
 public:
  // The filter is installed on the application as well, so the Alt keys are seen whichever control
  // of the window has the focus. The key branch must therefore sort out events meant for other
  // windows itself.
  explicit Watcher(TDoScripting& form) : form_(form) {
    form.Dialog()->installEventFilter(this);
    // A page is sized when it is first shown: its panel follows.
    form.ScriptProperties.ClientWidget()->installEventFilter(this);
    form.MySpeed.Widget()->installEventFilter(this);
    form.MySpeed3.Widget()->installEventFilter(this);
    QApplication::instance()->installEventFilter(this);
  }

 protected:
  // Returning true swallows the event; false lets it go on to its widget. Resizes return false
  // because the widgets still have to handle them after FormResize.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Resize:
        if (watched == form_.Dialog() || watched == form_.ScriptProperties.ClientWidget()) form_.FormResize();
        return false;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        if (watched != form_.MySpeed.Widget() && watched != form_.MySpeed3.Widget()) return false;
        return IconMouse(*event, form_.IconRightClick, [this] { form_.IconReset(); });
      }
      case QEvent::ShortcutOverride:
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Compared for equality, so Alt together with Shift or Ctrl is left to the focused
        // control.
        if (key->modifiers() != Qt::AltModifier) return false;
        // An application filter also sees objects that are not widgets, for which the cast gives
        // null, and the widgets of other dialogs, whose window() differs.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != form_.Dialog()) return false;
        // The letters let through here and the cases of FormKeyDown belong together: a letter
        // added to only one of them has no effect from the keyboard.
        const int k = key->key();
        if (k != Qt::Key_Z && k != Qt::Key_M && k != Qt::Key_S) return false;
        if (form_.MainPage.ActivePage() != &form_.ScriptEditor) return false;
        // The override is taken so that the press reaches us, not the
        // buttons whose accelerators share the letter.
        if (event->type() == QEvent::ShortcutOverride) {
          event->accept();
          return true;
        }
        // Qt numbers its letter keys in a row from Key_A, so Key_S gives 'A' + 18, which is 'S'.
        return form_.FormKeyDown(static_cast<char>('A' + (k - Qt::Key_A)));
      }
      default: return false;
    }
  }

 private:
  TDoScripting& form_;
};

// Sets the size and place from the settings and wires the handlers. The macro itself is loaded by
// FormShow, so nothing here may count on `Lines` or the property fields being filled.
TDoScripting::TDoScripting(forms::Owner owner, MainLink& link, foundation::TMacroRec& curMacro)
    : MacroPropertiesForm(owner, "Edi&tor"), link_(link), cur_(curMacro) {
  SetCaption("Macro Scripting Editor");
  SetBorderStyle(forms::BorderStyle::Sizeable);
  const foundation::TSettingsRec& s = link_.Program().Settings;
  // A stored size below the minimum, including 0, is raised to it: a stored width of 300 opens at
  // 440.
  SetClientSize(std::max(s.ScriptWidth, kMinClientWidth), std::max(s.ScriptHeight, kMinClientHeight));
  // Back where the user left it (its frame's corner, as FormClose keeps it),
  // or centred when no place was kept.
  if (s.ScriptLeft != 0 || s.ScriptTop != 0) ShowAt(s.ScriptLeft, s.ScriptTop);
  Dialog()->setMinimumSize(forms::ToPixels(*this, kMinClientWidth), forms::ToPixels(*this, kMinClientHeight));

  Script.SetMultiSelect(true);
  NickName.SetMaxLength(50);
  SnipwordName.SetMaxLength(static_cast<int>(foundation::kMaxSnipwordLength));
  for (forms::Edit* e : {&MTop, &MLeft, &MBottom, &MRight}) e->SetMaxLength(6);
  OkButton.SetDefault(true);
  CancelButton.SetCancel(true);
  TextName.Hide();
  TextName.SetEnabled(false);

  AddButton.OnClick = [this] { AddButtonClick(); };
  OptionBox.OnDblClick = [this] { AddButtonClick(); };
  OptionBox.OnClick = [this] { OptionBoxClick(); };
  InsertBefore.OnClick = [this] { InsertBeforeClick(); };
  InsertAfter.OnClick = [this] { InsertAfterClick(); };
  DoEdit.OnClick = [this] { DoEditClick(); };
  MenuEdit.OnClick = [this] { DoEditClick(); };
  Script.OnDblClick = [this] { DoEditClick(); };
  Script.OnClick = [this] { ScriptClick(); };
  DoDelete.OnClick = [this] { DoDeleteClick(); };
  MenuDelete.OnClick = [this] { DoDeleteClick(); };
  DoDup.OnClick = [this] { DoDupClick(); };
  DoUp.OnClick = [this] { DoUpClick(); };
  DoDown.OnClick = [this] { DoDownClick(); };
  DoCopy.OnClick = [this] { DoCopyClick(); };
  MenuCopy.OnClick = [this] { DoCopyClick(); };
  MenuCut.OnClick = [this] { MenuCutClick(); };
  DoPaste.OnClick = [this] { DoPasteClick(); };
  MenuPaste.OnClick = [this] { DoPasteClick(); };
  SelectAll1.OnClick = [this] { SelectAll1Click(); };
  RemButton.OnClick = [this] { RemButtonClick(); };

  OkButton.OnClick = [this] { OkButtonClick(); };
  MenuSave.OnClick = [this] { OkButtonClick(); };
  CancelButton.OnClick = [this] { CancelButtonClick(); };
  // Only keeps the path. AddCommand and ModifyLine call EnterAskedTextFile last, after the new
  // line is in the list and the list has been drawn.
  textFile_.Edit = [this](const std::string& typedPath) { askedTextFile_ = typedPath; };
  MenuExit.OnClick = [this] { CancelButtonClick(); };

  Global.OnClick = [this] { ScopeClick(Global); };
  Specific.OnClick = [this] { ScopeClick(Specific); };
  ProgExe.OnClick = [this] { ScopeClick(ProgExe); };
  MySpeed.OnClick = [this] { MySpeedClick(); };
  MySpeed3.OnClick = [this] { MySpeedClick(); };
  for (forms::Edit* e : {&NickName, &SnipwordName, &MTop, &MLeft, &MBottom, &MRight})
    e->OnChange = [this] { MarkChanged(); };
  for (forms::CheckControl* c : std::initializer_list<forms::CheckControl*>{&CaseMatch, &CaseSense, &CaseNone,
                                                                            &NoRemove, &MaxButt, &MinButt, &SysButt,
                                                                            &VertButt, &HorzButt, &TitleButt,
                                                                            &MenuButt, &BordButt})
    c->OnClick = [this] { MarkChanged(); };
  // The handler captures `choice` by value: it is a pointer that changes with each turn of the
  // loop, and every button needs its own.
  for (forms::RadioButton* choice : {&ScreenArea, &WindowPart, &LeftButton, &RightButton, &MiddleButton})
    choice->OnClick = [this, choice] {
      PropertyControls c = Props();
      MouseChoiceClick(*this, c, *choice, filling_);
      MarkChanged();
    };
  ChooseWinProg.OnClick = [this] { ChooseWinProgClick(); };
  SetSchedule.OnClick = [this] { SetScheduleClick(); };
  ChangeType.OnClick = [this] {
    if (ChangeMacroType) ChangeMacroType(*this);
  };
  MainPage.OnChange = [this] { MainPageChange(); };
  MenuPrint.OnClick = [this] { MenuPrintClick(); };
  MenuPrintSetup.OnClick = [this] { editor::PrinterSetup(*this); };
  MenuPrintFont.OnClick = [this] { editor::PrinterFont(*this, link_); };
  MenuInsBefore.OnClick = [this] { SetInsertMethod(1); };
  MenuInsAfter.OnClick = [this] { SetInsertMethod(2); };
  MenuInsAtEnd.OnClick = [this] { SetInsertMethod(3); };
  commandsMenu_ = std::make_unique<CommandsMenu>(MenuCommands, [this](int kind) { MenuCommandClick(kind); });
  TestRun.OnClick = [this] { TestRunClick(); };
  DrawWizardButton(Wizard);
  Wizard.OnClick = [this] { WizardClick(); };
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, "Scripting Editor"); };
  MenuHelp.OnClick = [this] { HelpButton.Click(); };
  // Made after the handlers are wired, because its filters can call into the form as soon as they
  // are installed.
  watcher_ = std::make_unique<Watcher>(*this);
  Created();
}

TDoScripting::~TDoScripting() {
  // The quit query holds a pointer to this window, so it must not outlive it. After a normal
  // FormClose this call does nothing.
  LetPlayerEndAsBefore();
  // Takes the filters away while the controls that eventFilter compares against still exist.
  watcher_.reset();
}

// ---- show ----------------------------------------------------------------------

void TDoScripting::FormShow() {
  closed_ = false;
  // Installed only once, even if the window is shown again. A second call would get this window's
  // own query back as the earlier one, and PlayerEnds would then call itself without end.
  if (!std::exchange(askedAtPlayersEnd_, true))
    playersEndBefore_ = Ctx().Platform().Windows().SetQuitQuery([this] { return PlayerEnds(); });
  filling_ = true;
  SaveDone = 0;
  TextName.Hide();
  TextName.SetEnabled(false);
  OptionBox.Clear();
  for (const OptionItem& item : script::OptionBox()) OptionBox.AddObject(item.Name, item.Kind);
  WorkIndex = 0;
  // Only an existing macro has its lines built from the stored script; for a new one `Lines` stays
  // as it is. CurLine -1 means that no line is highlighted.
  if (IsModify == 1) {
    Lines = {};
    BuildTheScript(Lines, cur_.Script, true);
    Lines.CurLine = -1;
  }
  PropertyControls c = Props();
  IconName = LoadProperties(c, NickName, IsModify == 1, MacroType, KeyShared != 0, cur_, link_, MySpeed, MySpeed3);
  DoSetup();
  MainPage.SetActivePage(ScriptEditor);
  SetIndents();
  ShowLines();
  EnableDisable();
  OptionBoxClick();
  DoCaption();
  FormResize();
  TickInsertMethod();
  commandsMenu_->EnableBy(HasBridge);
  MainPageChange();
  ChangeType.SetEnabled(static_cast<bool>(ChangeMacroType));
  filling_ = false;
  // Cleared last, because filling the controls can fire their change handlers, and loading must
  // not make the window ask on closing.
  Changed = 0;
}

// Lays out both pages and the button panel by hand, in design units. At the minimum width of 440
// the script list is 440 - 317 = 123 wide, and in a panel of that width Cancel starts at 355, OK
// at 270 and Help at 185.
void TDoScripting::FormResize() {
  const int w = std::max(ClientWidth(), kMinClientWidth);
  const int h = std::max(ClientHeight(), kMinClientHeight);
  const int menu = MainMenu1.Height();
  const int panel = ButtonPanel.Height();
  MainPage.SetBounds({0, menu, w, std::max(0, h - menu - panel)});
  ButtonPanel.SetBounds({0, h - panel, w, panel});
  const int pageHeight = MainPage.Height();
  // Leaves 34 units under the list: with a page 300 high and a top of 30, the height is 300 - 56 -
  // 30 + 22 = 236, so the list ends at 266.
  Script.SetHeight(std::max(0, pageHeight - 56 - Script.Top() + 22));
  OptionBox.SetHeight(Script.Height());
  for (forms::Button* b : {&DoUp, &DoDown}) b->SetLeft(w - 56);
  for (forms::Button* b : {&DoEdit, &DoDup, &DoCopy, &DoPaste, &DoDelete, &RemButton}) b->SetLeft(w - 64);
  Script.SetWidth(std::max(0, w - 317));
  Label2.SetWidth(std::max(0, w - 317));
  TextName.SetWidth(std::max(0, w - 12));
  // The properties panel ends with its page, which the window's size decides.
  if (const int page = forms::ToDesign(*this, ScriptProperties.ClientWidget()->height()); page > 0)
    NormalPanel.SetHeight(std::min(page, 370));
  const int bw = ButtonPanel.Width();
  CancelButton.SetLeft(bw - 85);
  OkButton.SetLeft(bw - 170);
  HelpButton.SetLeft(bw - 255);
}

// ---- the Editor page ---------------------------------------------------------------

void TDoScripting::ShowLines() {
  // The old value is put back at the end rather than false, since FormShow calls this while it is
  // still filling the window.
  const bool was = std::exchange(filling_, true);
  Script.Clear();
  for (const ScriptLine& line : Lines.Lines) Script.AddItem(std::string(static_cast<std::size_t>(line.Indent), ' ') + line.Display);
  // The highlight is set before the selection marks, so that the marks kept in `Lines` have the
  // last word.
  if (Lines.CurLine >= 0) Script.SetItemIndex(Lines.CurLine);
  for (int i = 0; i < static_cast<int>(Lines.Lines.size()); ++i)
    Script.SetSelected(i, Lines.Lines[static_cast<std::size_t>(i)].Selected);
  filling_ = was;
}

// The counterpart of ShowLines. Rows and lines are matched by index, so it has to run before
// `Lines` gains, loses or moves a line; afterwards the marks would land on the wrong lines.
void TDoScripting::TakeSelection() {
  for (int i = 0; i < static_cast<int>(Lines.Lines.size()); ++i)
    Lines.Lines[static_cast<std::size_t>(i)].Selected = Script.Selected(i);
}

// The common end of the list edits. SetIndents comes before ShowLines because the drawn text
// includes the indent. The list is drawn anew even when the edit was refused.
void TDoScripting::AfterEdit(const EditResult& result) {
  if (!result.Message.empty()) MessageBox(result.Message, "Error");
  if (result.Changed) Changed = 1;
  EnableDisable();
  SetIndents();
  ShowLines();
}

void TDoScripting::ScriptClick() {
  TakeSelection();
  ClickLine(Lines);
  EnableDisable();
}

// With no command chosen the index is -1 and the three add buttons are off. Each entry's object
// value is its command kind.
void TDoScripting::OptionBoxClick() {
  const int index = OptionBox.ItemIndex();
  const bool usable = index >= 0 && HasBridge(static_cast<int>(OptionBox.Objects(index)));
  for (forms::Button* b : {&AddButton, &InsertBefore, &InsertAfter}) b->SetEnabled(usable);
}

void TDoScripting::AddWith(int style) {
  AddStyle = style;
  AddALine();
}

void TDoScripting::AddALine() {
  TakeSelection();
  const int index = OptionBox.ItemIndex();
  if (index < 0) {
    MessageBox(kNoCommandText, "Error");
    return;
  }
  const int kind = static_cast<int>(OptionBox.Objects(index));
  // A command whose dialog has not come yet adds nothing (a double click in
  // the list reaches here with the buttons disabled).
  if (!HasBridge(kind)) return;
  AddCommand(kind);
}

// Adds a line and moves the highlight to it. The caller must have set AddStyle and called
// TakeSelection. With no current line, WorkIndex falls back to 0.
void TDoScripting::AddCommand(int kind) {
  WorkIndex = Lines.CurLine < 0 ? 0 : Lines.CurLine;
  const int before = Lines.CurLine;
  AddLine(kind);
  const int count = static_cast<int>(Lines.Lines.size());
  int cur = AddStyle == 1 ? count - 1 : AddStyle == 2 ? WorkIndex : (count == 1 ? 0 : WorkIndex + 1);
  // A cancelled dialog where the style names no line keeps the highlight.
  if (cur < 0 || cur >= count) cur = before < count ? before : -1;
  Lines.CurLine = cur;
  for (std::size_t i = 0; i < Lines.Lines.size(); ++i) Lines.Lines[i].Selected = static_cast<int>(i) == cur;
  EnableDisable();
  SetIndents();
  ShowLines();
  EnterAskedTextFile();
}

// An empty result from the bridge or a refused insert returns false and leaves Changed alone.
// CurLine keeps its number here, so after an insert before it, it names the new line; moving it
// further is up to the caller.
bool TDoScripting::AddLine(int kind) {
  std::optional<ScriptLine> made = RunBridge(Call(kind, nullptr));
  if (!made || !InsertMade(std::move(*made))) return false;
  Changed = 1;
  const int cur = Lines.CurLine;
  for (std::size_t i = 0; i < Lines.Lines.size(); ++i) Lines.Lines[i].Selected = static_cast<int>(i) == cur;
  SetIndents();
  ShowLines();
  return true;
}

bool TDoScripting::InsertMade(ScriptLine line) {
  line.Selected = false;
  auto& v = Lines.Lines;
  const int count = static_cast<int>(v.size());
  // The place follows the same styles as in AddCommand, and the two must agree or the highlight
  // lands on another line. The clamp keeps the iterator valid: WorkIndex 7 in a list of three
  // gives 8, which becomes 3, the end.
  int at = AddStyle == 1 ? count : AddStyle == 2 ? WorkIndex : (count == 0 ? WorkIndex : WorkIndex + 1);
  at = std::clamp(at, 0, count);
  // The line is put in on trial. The check compares the whole list before and after, since
  // neighbouring lines can affect each other, and a refused line is taken out again at the same
  // index.
  const std::vector<ScriptLine> before = v;
  v.insert(v.begin() + at, std::move(line));
  if (!KeepsHowLinesPlay(before, v)) {
    v.erase(v.begin() + at);
    MessageBox(kLinesWouldJoinText, "Error");
    return false;
  }
  return true;
}

void TDoScripting::DoEditClick() {
  TakeSelection();
  // Having nothing selected passes this test; the range check on CurLine below then decides.
  // ModifyLine indexes with WorkIndex unchecked and relies on that check.
  if (Lines.SelectedCount() >= 2) {
    MessageBox("Editing only works on one selected item.", "Error");
    return;
  }
  WorkIndex = Lines.CurLine;
  if (Lines.CurLine < 0 || Lines.CurLine >= static_cast<int>(Lines.Lines.size())) {
    MessageBox("No Item Selected.", "Error");
    return;
  }
  ModifyLine();
}

void TDoScripting::ModifyLine() {
  // A reference into the list, which the bridge is also given by pointer, so `Lines.Lines` must
  // not be resized until RunBridge returns.
  const ScriptLine& line = Lines.Lines[static_cast<std::size_t>(WorkIndex)];
  // Lines of other forms, of the four kinds listed or without a bridge open no dialog. The list is
  // then just drawn again, with no message.
  const bool editable = (line.Form == LineForm::Command || line.Form == LineForm::Text) && line.Kind != 137 &&
                        line.Kind != 138 && line.Kind != 139 && line.Kind != 151 && HasBridge(line.Kind);
  if (editable) {
    std::optional<ScriptLine> made = RunBridge(Call(line.Kind, &line));
    if (made) {
      made->Selected = true;
      // As with an insert, the new line is tried in place against a copy of the list, and the copy
      // is put back if the lines would play differently.
      const std::vector<ScriptLine> before = Lines.Lines;
      Lines.Lines[static_cast<std::size_t>(WorkIndex)] = std::move(*made);
      if (!KeepsHowLinesPlay(before, Lines.Lines)) {
        Lines.Lines = before;
        MessageBox(kLinesWouldJoinText, "Error");
      } else {
        Changed = 1;
      }
    }
  }
  Lines.CurLine = WorkIndex;
  SetIndents();
  ShowLines();
  EnterAskedTextFile();
}

void TDoScripting::RunEdit(EditResult (*edit)(ScriptList&)) {
  TakeSelection();
  AfterEdit(edit(Lines));
}

void TDoScripting::DoDeleteClick() { RunEdit(DeleteLines); }
void TDoScripting::DoDupClick() { RunEdit(DuplicateLines); }
void TDoScripting::DoUpClick() { RunEdit(MoveUp); }
void TDoScripting::DoDownClick() { RunEdit(MoveDown); }

void TDoScripting::DoCopyClick() {
  TakeSelection();
  const std::string text = CopyLines(Lines);
  // An empty result leaves what is already on the clipboard untouched.
  if (!text.empty()) Ctx().Platform().Clipboard().SetText(text);
}

void TDoScripting::MenuCutClick() {
  TakeSelection();
  EditResult result;
  const std::string text = CutLines(Lines, &result);
  if (!text.empty()) Ctx().Platform().Clipboard().SetText(text);
  AfterEdit(result);
}

void TDoScripting::DoPasteClick() {
  TakeSelection();
  platform::ClipboardService& clipboard = Ctx().Platform().Clipboard();
  if (!clipboard.HasText()) return AfterEdit({});
  // A character the script cannot hold would come in as "?": the paste is
  // refused rather than typed differently from what was copied.
  if (!clipboard.TextFits1252()) {
    MessageBox(kForeignPasteText, "Error");
    return;
  }
  AfterEdit(PasteText(Lines, clipboard.GetText()));
}

void TDoScripting::SelectAll1Click() {
  // The marks go the other way here: they are set in `Lines`, and ShowLines carries them to the
  // box, so there is no TakeSelection.
  SelectAll(Lines);
  ShowLines();
  EnableDisable();
}

void TDoScripting::RemButtonClick() { RunEdit(ToggleDisabled); }

// Works from the marks in `Lines`, not from the list box, so a caller reacting to the user must
// run TakeSelection first. Buttons and their menu entries are switched together.
void TDoScripting::EnableDisable() {
  const ButtonStates b = script::EnableDisable(Lines);
  RemButton.SetEnabled(b.Remove);
  RemButton.SetCaption(b.RemoveIsEnable ? "Enable" : "Disable");
  bool modify = b.Modify;
  if (modify && Lines.CurLine >= 0 && Lines.CurLine < static_cast<int>(Lines.Lines.size())) {
    // A kind whose dialog has not come yet cannot be modified.
    const ScriptLine& line = Lines.Lines[static_cast<std::size_t>(Lines.CurLine)];
    modify = line.Form == LineForm::Disabled || line.Form == LineForm::Kept || HasBridge(line.Kind);
  }
  DoEdit.SetEnabled(modify);
  MenuEdit.SetEnabled(modify);
  DoUp.SetEnabled(b.Up);
  DoDown.SetEnabled(b.Down);
  for (forms::Button* btn : {&DoDup, &DoCopy, &DoDelete}) btn->SetEnabled(b.DupCopyDelete);
  for (forms::MenuEntry* m : {&MenuCopy, &MenuCut, &MenuDelete}) m->SetEnabled(b.DupCopyDelete);
  DoPaste.SetEnabled(b.Paste);
  MenuPaste.SetEnabled(b.Paste);
}

void TDoScripting::SetIndents() { script::SetIndents(Lines); }

// False tells the watcher to let the key go on to the control that has the focus.
bool TDoScripting::FormKeyDown(char letter) {
  if (MainPage.ActivePage() != &ScriptEditor) return false;
  switch (letter) {
    case 'M': OptionBox.SetFocus(); return true;
    case 'S': Script.SetFocus(); return true;
    case 'Z': WizardClick(); return true;
    default: return false;
  }
}

// ---- the Properties page -----------------------------------------------------------

void TDoScripting::ScopeClick(forms::RadioButton& radio) {
  (void)radio;
  // All three scope buttons come here, and the state is read from Global instead of the argument.
  // The choice of a window or program has a use only when the macro is not global.
  ChooseWinProg.SetEnabled(!Global.Checked());
  SetWinProgSelect();
  MarkChanged();
}

void TDoScripting::SetWinProgSelect() {
  PropertyControls c = Props();
  ShowWinProg(c, MacroType, cur_);
}

void TDoScripting::DoSetup() {
  // Guards the fields while they are set, and restores the old value because FormShow calls this
  // with filling_ already on.
  const bool wasFilling = std::exchange(filling_, true);
  PropertyControls c = Props();
  ShowProperties(c, MacroType, cur_);
  SetSchedule.SetVisible(MacroType == mtTimed);
  SetSchedule.SetEnabled(MacroType == mtTimed);
  ChooseWinProg.SetEnabled(!Global.Checked());
  filling_ = wasFilling;
}

void TDoScripting::DoCaption() { SetCaption("Macro Scripting Editor  (" + ActivationText(MacroType, cur_) + ")"); }

void TDoScripting::EnableDisableMouse() {
  PropertyControls c = Props();
  script::EnableDisableMouse(c);
}

void TDoScripting::SetLeftButtonStuff() {
  PropertyControls c = Props();
  script::SetLeftButtonStuff(c);
}

void TDoScripting::LoadInMainIcon() { ShowMainIcon(link_, MySpeed, MySpeed3); }

bool TDoScripting::LoadInIcon(const std::string& path) { return ShowIconFile(path, MySpeed, MySpeed3); }

void TDoScripting::MySpeedClick() {
  const IconPick pick = ChooseIcon(*this, link_, MySpeed, MySpeed3);
  if (!pick.Chosen) return;
  Changed = 1;
  // A pick can come back without a name. It still counts as a change, but the name stored on
  // saving stays the old one.
  if (!pick.Name.empty()) IconName = pick.Name;
}

void TDoScripting::IconReset() {
  IconRightClick = false;
  if (!ResetIcon(*this, link_, MySpeed, MySpeed3)) return;
  // Going back to the main icon is a change only if another one was set before.
  if (IconName != "MAIN") Changed = 1;
  IconName = "MAIN";
}

void TDoScripting::SetScheduleClick() {
  // The schedule is part of the macro: a stored change asks on closing.
  if (commands::EditSchedule(*this, cur_)) Changed = 1;
  HotKeyLabel.SetCaption(GetSched(cur_));
}

void TDoScripting::ChooseWinProgClick() {
  // The caption is built from `cur_`, so it has to be made again once a new target is stored
  // there.
  if (ChooseScopeTarget(*this, link_, MacroType, ProgExe.Checked(), cur_)) DoCaption();
  SetWinProgSelect();
  Changed = 1;
}

// ---- the Commands menu, printing and the test run ----------------------------------

int TDoScripting::GetAddStyle() {
  // Also moves WorkIndex to the current line, so this is more than a getter.
  WorkIndex = Lines.CurLine < 0 ? 0 : Lines.CurLine;
  // The setting and AddStyle number the places differently: 1 is "before" in the setting, as
  // TickInsertMethod shows, but the end in AddStyle. Never assign one to the other directly.
  return AddStyleOf(link_.Program().Settings.InsertMethod);
}

bool TDoScripting::KindOffered(int kind) {
  // Only the dial-up kind depends on the platform, so the service is asked for that kind alone.
  if (kind != kDialUpKind || Ctx().Platform().DialUp().Available()) return true;
  commands::ShowRasMissing(*this);
  return false;
}

// Unlike AddALine there is no HasBridge test here, because FormShow has already set the menu's
// entries by it. AddStyle comes from the setting and must be in place before AddCommand reads it.
void TDoScripting::MenuCommandClick(int kind) {
  if (!KindOffered(kind)) return;
  TakeSelection();
  AddStyle = GetAddStyle();
  AddCommand(kind);
}

void TDoScripting::WizardClick() {
  TakeSelection();
  RunWizard(*this);
  EnableDisable();
  SetIndents();
  ShowLines();
  // Whatever the palette did, closing asks.
  Changed = 1;
}

// A stored method outside 1 to 3 ticks none of the entries.
void TDoScripting::TickInsertMethod() {
  const int method = link_.Program().Settings.InsertMethod;
  MenuInsBefore.SetChecked(method == 1);
  MenuInsAfter.SetChecked(method == 2);
  MenuInsAtEnd.SetChecked(method == 3);
}

void TDoScripting::SetInsertMethod(int method) {
  // The settings file gets it when the window closes, with the page's other settings.
  link_.Program().Settings.InsertMethod = method;
  TickInsertMethod();
}

// Also called by hand after SetActivePage in FormShow, Refuse and SaveIt, so that the menu follows
// page changes made by the program too.
void TDoScripting::MainPageChange() {
  MenuCommands.SetEnabled(MainPage.ActivePage() != &ScriptProperties);
  PageChanged();
}

// Prints the lines as they stand now, under a heading taken from `cur_`, which still holds the
// stored nickname. A macro "Mail" with the snipword "sig" gives "Mail  (Snipword:sig)".
void TDoScripting::MenuPrintClick() {
  PrintedText text;
  std::string heading(cur_.Nickname.View());
  switch (MacroType) {
    case mtTimed: heading += "  (Timed Macro)"; break;
    case mtSnipword: heading += "  (Snipword:" + std::string(cur_.Snipword.View()) + ")"; break;
    case mtWindowTitle: heading += "  (Window Title: " + std::string(cur_.Title.View()) + ")"; break;
    case mtHotKey: {
      const auto& names = foundation::HotKeyNames();
      const auto code = static_cast<std::size_t>(cur_.Activation);
      // A code past the end of the name table prints empty brackets instead of reading beyond it.
      heading += "  (" + (code < names.size() ? std::string(names[code].View()) : std::string()) + ")";
      break;
    }
    default: break;
  }
  text.Heading = heading;
  text.HeadingPrefix = "Keyloom Script for ";
  text.FitToWidth = true;
  text.LineHeightSample = "ABCDEZahyjklgwqrstyp";
  for (const ScriptLine& line : Lines.Lines)
    text.Rows.push_back({std::string(static_cast<std::size_t>(std::max(0, line.Indent)), ' ') + line.Display});
  PrintLines(*this, link_.Program().Settings.PrintListFont, text);
}

void TDoScripting::TestRunClick() {
  // A second click during a run does nothing. The run gets the text of the present lines, so
  // unsaved edits are tested too.
  if (testRun_.Running()) return;
  TakeSelection();
  testRun_.Start(link_.Program().ProgDir, ScriptText(Lines.Lines));
}

// ---- Save and close ----------------------------------------------------------------

bool TDoScripting::Refuse(std::string_view message, forms::Control& focus) {
  // The page is switched before the focus is set, as a control on a hidden page cannot take it.
  // The false result lets SaveIt return this call directly.
  MessageBox(message, "Error");
  MainPage.SetActivePage(ScriptProperties);
  MainPageChange();
  focus.SetFocus();
  return false;
}

// Returns true only when the data was stored. A temporary file and an edited text file take their
// own ways out before the macro's properties are looked at.
bool TDoScripting::SaveIt(int toTempFile) {
  TakeSelection();
  if (toTempFile == 1) return SaveToTempFile();
  if (EditTextFile == 1) return SaveTextFile(ScriptText(Lines.Lines));
  // Everything goes into a copy first: a refusal leaves `CurMacro` as it was.
  foundation::TMacroRec rec = cur_;
  std::string name;
  PropertyControls c = Props();
  if (const std::optional<PropertyRefusal> refused = ReadActivation(c, MacroType, rec, name))
    return Refuse(refused->Message, *refused->Focus);
  if (!NicknameKept(*this, NickName, [this](forms::Control&) {
        MainPage.SetActivePage(ScriptProperties);
        MainPageChange();
      }))
    return false;

  const std::string text = ScriptText(Lines.Lines);
  // A cut could split a token that the player would then type as text: the
  // script is refused whole and every line stays for the user to shorten.
  if (text.size() > foundation::kMaxScriptLength) {
    MessageBox(kTooLongText, "Error");
    return false;
  }
  // A new macro starts out active; an existing one keeps the state it had.
  if (IsModify == 0) rec.Active = 1;
  rec.LastModified = Ctx().Platform().Clock().Now();
  StoreProperties(c, MacroType, NickName.Text(), IconName, name, rec);
  rec.Script = text;
  cur_ = rec;
  Saved = 1;
  LinesReleased = 1;
  // Set before Close, whose FormCloseQuery would otherwise ask about changes that were just saved.
  // When the save comes from that very question the window is already closing, and inCloseQuery_
  // prevents a second Close.
  SaveDone = 1;
  if (!inCloseQuery_) Close();
  return true;
}

bool TDoScripting::FormCloseQuery() {
  // A test run's keys could answer the save question: the window stays
  // until the run is over.
  if (testRun_.Running()) return false;
  if (SaveDone == 0 && Changed == 1) {
    // Answering No closes and drops the changes. After Yes the window closes only if SaveIt went
    // through; a refused field or a script that is too long keeps it open.
    if (MessageBox(kSaveQuestionText, "Save Data", forms::MessageButtons::YesNo) == forms::mrYes) {
      inCloseQuery_ = true;
      SaveIt();
      inCloseQuery_ = false;
      return SaveDone == 1;
    }
  }
  return true;
}

// Answers whether the player may end now. With nothing unsaved, the question goes straight on to
// the query that was there before this window.
bool TDoScripting::PlayerEnds() {
  if (SaveDone == 0 && Changed == 1) {
    // Nothing plays the test run any more.
    testRun_.Back();
    // Back has to come first, since FormCloseQuery refuses to close during a test run. If the
    // window stays open all the same, the player is told to wait and FormClose posts the quit
    // message later.
    Close();
    if (!closed_) {
      endWhenClosed_ = true;
      return false;
    }
  }
  // Called through a copy, because closing this window empties the member, even while the function
  // is running.
  const std::function<bool()> before = playersEndBefore_;
  return !before || before();
}

void TDoScripting::LetPlayerEndAsBefore() {
  // FormClose and the destructor both come here. The flag lets only the first call through, so the
  // second cannot replace the restored query with an empty one.
  if (!std::exchange(askedAtPlayersEnd_, false)) return;
  Ctx().Platform().Windows().SetQuitQuery(std::exchange(playersEndBefore_, {}));
}

void TDoScripting::FormClose() {
  closed_ = true;
  // Handed back before the quit message is posted, so that a quit that follows is no longer put to
  // this window.
  LetPlayerEndAsBefore();
  if (std::exchange(endWhenClosed_, false)) Ctx().Platform().Windows().PostQuitMessage(0);
  testRun_.Remove();
  LeaveTextFile();
  foundation::TProgramContext& program = link_.Program();
  // The corner and the client size are what the constructor passes to ShowAt and SetClientSize. A
  // corner of exactly 0, 0 is read there as no place kept.
  program.Settings.ScriptLeft = Left();
  program.Settings.ScriptTop = Top();
  program.Settings.ScriptWidth = ClientWidth();
  program.Settings.ScriptHeight = ClientHeight();
  foundation::SaveScriptPageSettings(program);
  // Sent after the save, because it tells the player to read the settings that were just written.
  link_.PostToPlayer(foundation::TRunCommand::ReadScriptPageSettings, 0);
}

}  // namespace editor::script
