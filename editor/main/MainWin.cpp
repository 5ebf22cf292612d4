#include "editor/main/MainWin.h"

#include "editor/activation/BuildMenu.h"
#include "editor/activation/ChangeType.h"
#include "editor/activation/CopyOrMove.h"
#include "editor/activation/MacroOpener.h"
#include "editor/commands/EmailDialogs.h"
#include "editor/activation/AddMacro.h"
#include "editor/activation/SystemKeys.h"
#include "editor/activation/CaptureKeys.h"
#include "editor/activation/DirectRoute.h"
#include "editor/commands/MediaDialogs.h"
#include "editor/main/DesktopLink.h"
#include "editor/commands/TimeDialogs.h"
#include "editor/main/ImportExport.h"
#include "editor/main/InfoDialogs.h"
#include "editor/main/KeyRemapper.h"
#include "editor/main/OptionsDialogs.h"
#include "editor/main/OutputDialog.h"
#include "editor/main/PrintLines.h"
#include "editor/main/ViewDialogs.h"
#include "editor/script/Scripting.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QLoggingCategory>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "base/DateTime.h"
#include "base/OsPath.h"
#include "base/Number.h"
#include "base/Text1252.h"
#include "forms/Scale.h"
#include "foundation/CommandCodes.h"
#include "foundation/CommandSwitches.h"
#include "foundation/CompanionFiles.h"
#include "foundation/DesktopHelp.h"
#include "foundation/FileAssociation.h"
#include "foundation/FileBytes.h"
#include "foundation/FileSwitch.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/NetLock.h"
#include "foundation/ProgramData.h"
#include "foundation/Settings.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "platform/KernelService.h"

namespace editor {

namespace {

// The icon column: an icon as high as a row, and room for its title.
int IconColumnWidth(const forms::DrawGrid& grid, const QFont& titleFont, std::string_view title) {
  return std::max(grid.DefaultRowHeight(),
                  QFontMetrics(titleFont).horizontalAdvance(QString::fromStdString(base::Cp1252ToUtf8(title))) + 6);
}

// What LoomRun tells the editor, for developers: QT_LOGGING_RULES="keyloom.editor.debug=true".
Q_LOGGING_CATEGORY(lcEditor, "keyloom.editor", QtWarningMsg)

using foundation::TEditorCommand;
using foundation::TRunCommand;

constexpr std::string_view kMainClass = "TLoomEditMain";
constexpr std::string_view kPlayerWindowSwitch = "/RH";
constexpr std::string_view kFileChangedText =
    "Keyloom changed the macro file while this command was open.  Nothing has been saved; the list now shows the "
    "file as it is.";
// A command that had saved part of its work when the file changed under it.
constexpr std::string_view kFileChangedPartText =
    "Keyloom changed the macro file while this command was open.  What the command saved before that is in the "
    "file; nothing after it has been saved.  The list now shows the file as it is.";
constexpr std::string_view kNoTableText = "Keyloom Editor could not reach the activation table of Keyloom.";

constexpr std::string_view kNoPlayerText =
    "Keyloom is not running.  Changes made here reach it when it is started next.";
constexpr std::string_view kMacroFileFilter = "Keyloom (*.KLX)|*.KLX";
constexpr std::string_view kSampleFile = "Samples.Klx";
constexpr std::string_view kSampleText =
    "This appears to be your first time using Keyloom.\r\n\r\n"
    "A file containing sample macros is available for both \r\n"
    "demonstration and tutorial purposes.  Would you like \r\n"
    "to load in this file?";

// How a macro is named in the remove command's questions.
std::string RemoveQuestion(const foundation::TMacroRec& rec) {
  switch (rec.Activation) {
    case foundation::acTimedMacro: return "Are you sure you want to remove \"Timed Macro\"?";
    case foundation::acMouseClick:
    case foundation::acWindowTitle:
    case foundation::acNone: return "Are you sure you want to remove this macro?";
    case foundation::acFloatingMenu: return "Are you sure you want to remove the Floating Menu macro?";
    case foundation::acSnipword:
      return "Are you sure you want to remove the Snipword \"" + std::string(rec.Snipword.View()) + "\"?";
    default: break;
  }
  const auto& names = foundation::HotKeyNames();
  const std::string name =
      rec.Activation < names.size() ? std::string(names[rec.Activation].View()) : std::string();
  return "Are you sure you want to remove \"" + name + "\"?";
}

std::string InMenuName(const foundation::TMacroRec& rec) {
  switch (rec.Activation) {
    case foundation::acTimedMacro: return "Timed Macro";
    case foundation::acMouseClick:
    case foundation::acFloatingMenu:
    case foundation::acWindowTitle:
    case foundation::acNone: return "this macro";
    case foundation::acSnipword: return std::string(rec.Snipword.View());
    default: break;
  }
  const auto& names = foundation::HotKeyNames();
  return rec.Activation < names.size() ? std::string(names[rec.Activation].View()) : std::string();
}

// Lays the window out again whenever it or its macro sheet changes size.
class ResizeFollower : public QObject {
 public:
  ResizeFollower(QWidget* window, QWidget* sheet, std::function<void()> resized)
      : QObject(window), resized_(std::move(resized)) {
    window->installEventFilter(this);
    sheet->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) resized_();
    return false;
  }

 private:
  std::function<void()> resized_;
};

// The codes LoomRun's notifications carry that reopen or renumber the file:
// they must wait for an open command, and make its save refuse.
bool Deferrable(std::uint32_t code) {
  switch (static_cast<TEditorCommand>(code)) {
    case TEditorCommand::ReopenFile:
    case TEditorCommand::ReloadAll:
    case TEditorCommand::DeactivateMacro:
    case TEditorCommand::ReadRecord: return true;
    default: return code == 2 || code == 4;
  }
}

}  // namespace

TMainWin::TMainWin(forms::Context& context, std::string progDir, std::vector<std::string> commandLine)
    : Form(context),
      program_(context.Platform().Profile(), std::move(progDir), context.Screen()),
      commandLine_(std::move(commandLine)) {
  program_.ReportError = [this](std::string_view message) { MessageBox(message, "Error"); };
  context.ShowHelp = commands::HelpPages(foundation::ProgramDataDir(context.Platform().Processes()));
  SetBorderStyle(forms::BorderStyle::Sizeable);
  MyGrid.SetColCount(kMacroListColumns);
  MyGrid.SetFixedCols(1);
  MyGrid.SetRowSelect(true);
  MyGrid.SetColSizing(true);
  MyGrid.OnDrawCell = [this](QPainter& canvas, int col, int row, const QRect& rect, forms::GridDrawState state) {
    MyGridDrawCell(canvas, col, row, rect, state);
  };
  MyGrid.OnClick = [this] { MyGridClick(); };
  MyGrid.OnMouseUp = [this](forms::MouseButton button, int x, int y) { MyGridMouseUp(button, x, y); };
  MyGrid.OnMouseDown = [this](forms::MouseButton button, int x, int y) { MyGridMouseDown(button, x, y); };
  MyGrid.OnKeyDown = [this](int& key) { list_.KeyDown(key); };
  MyGrid.OnKeyPress = [this](char& key) {
    const int row = list_.KeyPress(static_cast<std::uint8_t>(key));
    if (row > 0 && row < MyGrid.RowCount()) ChooseRow(row);
    key = 0;
  };
  MyGrid.OnColumnSized = [this](int col, int width) { MyGridColumnSized(col, width); };
  OpenFile1.OnClick = [this] { DoOpen(); };
  NewFile1.OnClick = [this] { DoNew(); };
  MenuPrint.OnClick = [this] { editor::PrintMacroList(*this, *this, list_); };
  PrinterSetup1.OnClick = [this] { editor::PrinterSetup(*this); };
  MenuPrinterFont.OnClick = [this] { editor::PrinterFont(*this, *this); };
  forms::MenuEntry* last[] = {&MenuLastFile1, &MenuLastFile2, &MenuLastFile3, &MenuLastFile4, &MenuLastFile5};
  for (std::size_t i = 0; i < std::size(last); ++i)
    last[i]->OnClick = [this, i] { OpenSaveFile(program_.Settings.LastFiles[i].Str()); };
  MenuTerminate.OnClick = [this] { Close(); };
  TermPlayer.OnClick = [this] { PostToPlayer(TRunCommand::Terminate); };
  MenuClear.OnClick = [this] { DoClear(); };
  ClearButton.OnClick = [this] { DoClear(); };
  MenuActivate.OnClick = [this] { DoActivate(); };
  ActivateButton.OnClick = [this] { DoActivate(); };
  MenuScript.OnClick = [this] { DoTheScript(); };
  // Add Macro reaches the direct editor and the menu builder through the window.
  MenuAdd.OnClick = [this] {
    activation::DoAdd(*this, *this, [this](activation::TAddNewHotKey& add) {
      add.DoModifyRoute = [this](activation::TNewMacroCall&) {
        return activation::TNewMacroResult{activation::ModifyDirectly(*this, true), false};
      };
      add.DoBuildMenuRoute = [this](activation::TNewMacroCall& call) {
        activation::TDoBuildMenu menu(call.Owner, *this, call.CurMacro, *glob_);
        menu.IsFloating = call.IsFloating;
        menu.IsModify = 0;
        menu.Saved = 0;
        menu.ShowModal();
        return activation::TNewMacroResult{menu.Saved == 1, menu.TrayChanged == 1};
      };
      add.DoCaptureRoute = [this](activation::TNewMacroCall& call) { return activation::CaptureNewMacro(*this, call); };
    });
  };
  AddButton.OnClick = [this] { MenuAdd.Click(); };
  MenuSystemKeys.OnClick = [this] { activation::DoSystemKeys(*this, *this); };
  ScriptButton.OnClick = [this] { DoTheScript(); };
  MenuInfo.OnClick = [this] { DoInfo(MyGrid.Row()); };
  MenuOnDesktop.OnClick = [this] { MenuOnDesktopClick(*this, *this); };
  MenuSort.OnClick = [this] { ShowDialog<TSortOrder>(); };
  MenuImportText.OnClick = [this] { MenuImportTextClick(); };
  MenuExportSingle.OnClick = [this] { MenuExportSingleClick(); };
  MenuRemap.OnClick = [this] {
    const auto file = foundation::CompanionFileName(program_.Settings.CurrentFile.View(), ".KLS");
    TDoSwapKeys remapper(forms::Owner(*this), *this, foundation::EditorSwapAccess(Ctx().Platform().Kernel()), file.value_or(""));
    remapper.ShowModal();
  };
  MenuImport.OnClick = [this] { activation::RunOpener(*this, MenuImportClick); };
  MenuExport.OnClick = [this] { MenuExportClick(*this, *this); };
  OutputHotKeyList1.OnClick = [this] { OutputHotKeyList1Click(*this, *store_, list_); };
  WireCategories();
  WireSpeedButtons();
  WireQuickWizards();
  deactivationTimer_.OnTimer = [this] { RetryDeactivations(); };
  MenuCopy.OnClick = [this] { activation::RunOpener(*this, activation::DoCopy); };
  CopyButton.OnClick = [this] { activation::RunOpener(*this, activation::DoCopy); };
  MenuMove.OnClick = [this] { activation::RunOpener(*this, activation::DoMove); };
  MoveButton.OnClick = [this] { activation::RunOpener(*this, activation::DoMove); };
  MenuImportSingle.OnClick = [this] { activation::RunOpener(*this, activation::MenuImportSingleClick); };
  MenuModify.OnClick = [this] { activation::DoModify(*this); };
  MenuRecapture.OnClick = [this] { activation::DoCapture(*this); };
  RecaptureButton.OnClick = [this] { activation::DoCapture(*this); };
  ModifyButton.OnClick = [this] { activation::DoModify(*this); };
  MyGrid.OnDblClick = [this] {
    if (list_.ListEmpty()) return;
    if (program_.Settings.DefaultEditor) activation::DoModify(*this);
    else DoTheScript();
  };
  MenuKeyHooks.OnClick = [this] { RestoreHooks(true); };
  MenuMouseHooks.OnClick = [this] { RestoreHooks(false); };
  MenuMouseLoc.OnClick = [this] {
    if (const auto failed = foundation::LaunchMouseLocator(program_, Ctx().Platform()))
      MessageBox(failed.Text, failed.Caption);
  };
  MenuFileAssoc.OnClick = [this] { MenuFileAssocClick(); };
  MenuAppear.OnClick = [this] { ShowDialog<TDoAppear>(); };
  MenuCapture.OnClick = [this] { ShowDialog<TCaptureDefaults>(); };
  MenuEmail.OnClick = [this] { ShowDialog<TMyEmailOptions>(); };
  MenuAddress.OnClick = [this] { commands::EditAddressBook(*this, *this); };
  MenuNetwork.OnClick = [this] { ShowDialog<TNetworkConsiderations>(); };
  MenuSettings.OnClick = [this] { ShowDialog<TPreference>(); };
  MenuSnipwords.OnClick = [this] { ShowDialog<TSnipwordOptions>(); };
  MenuShowDate.OnClick = [this] { MenuShowDateClick(); };
  MenuAlarm.OnClick = [this] { commands::EditAlarmSound(*this, *this); };
  MenuTimer.OnClick = [this] { commands::EditTimerInterval(*this, *this); };
  MenuDisableScreenSaver.OnClick = [this] { MenuDisableScreenSaverClick(); };
  MenuContents.OnClick = [this] {
    foundation::OpenHelpContents(Ctx().Platform(),
                                 [this](const foundation::HelpFailure& failed) { MessageBox(failed.Text, failed.Caption); });
  };
  MenuTutorial.OnClick = [this] {
    TUserManual manual(*this, foundation::ProgramDataDir(Ctx().Platform().Processes()));
    manual.ShowModal();
  };
  MenuAbout.OnClick = [this] { MenuAboutClick(); };
  FirstTimeSetup1.OnClick = [this] { DoFirstTime(); };
}

template <class Dialog>
void TMainWin::ShowDialog() {
  Dialog dialog(*this, *this);
  dialog.ShowModal();
}

void TMainWin::ShowSettings() { ShowDialog<TPreference>(); }

void TMainWin::MenuShowDateClick() {
  program_.Settings.ShowDate = !program_.Settings.ShowDate;
  MenuShowDate.SetChecked(program_.Settings.ShowDate);
  DoCaption();
  foundation::SaveMiscSettings(program_);
  PostToPlayer(TRunCommand::ReadMiscSettings);
}

void TMainWin::MenuDisableScreenSaverClick() {
  program_.Settings.DisableScreenSaver = !program_.Settings.DisableScreenSaver;
  MenuDisableScreenSaver.SetChecked(program_.Settings.DisableScreenSaver);
  foundation::SaveMiscSettings(program_);
  PostToPlayer(TRunCommand::ReadMiscSettings);
}

void TMainWin::MenuFileAssocClick() {
  // The missing blank in "extensionsto" is the text as users know it.
  if (MessageBox("This will restore the .KLX (file of macros) and .QLX (single macro file) file extensionsto be "
                 "associated with Keyloom.  Continue?",
                 "Restore File Associations", forms::MessageButtons::YesNo) != forms::mrYes)
    return;
  if (!foundation::CreateFileAssociation(program_, Ctx().Platform()))
    MessageBox("The desktop did not take the file associations.", "Error");
}

void TMainWin::MenuAboutClick() {
  TAboutBox about(*this);
  about.ShowModal();
}

TMainWin::~TMainWin() {
  if (started_) FormDestroy();
}

bool TMainWin::LaunchTokenGiven(const std::vector<std::string>& commandLine) {
  return commandLine.size() > 1 && commandLine[1] == foundation::kEditorLaunchToken;
}

TMainWin::TStart TMainWin::Start() {
  forms::Context& ctx = Ctx();
  if (!LaunchTokenGiven(commandLine_)) {
    ctx.Host().MessageBox({.Text = std::string(kNotViaKeyloomText), .Caption = ""}, nullptr);
    return TStart::Refused;
  }
  // The guard is claimed in one step, so two editors started at once cannot
  // both run; LoomRun brings the first one to the front itself.
  platform::Platform& platform = ctx.Platform();
  instance_ = platform.Kernel().ClaimInstance(kEditorInstanceName);
  if (!instance_) return TStart::AlreadyRunning;

  klx_ = hook::THookLibrary::Open(platform.Kernel());
  if (!klx_) {
    ctx.Host().MessageBox({.Text = std::string(kNoTableText), .Caption = "Error"}, nullptr);
    return TStart::Refused;
  }
  glob_ = std::make_unique<hook::TGlobData>();
  foundation::LoadSettings(program_);
  lock_ = std::make_unique<foundation::TNetLock>(program_, platform.Windows(), platform.Clock());
  lock_->ShowMessage = [this](std::string_view text, std::string_view caption) { MessageBox(text, caption); };
  lock_->Reload = [this](foundation::TSyncReload why) {
    ReadFileAgain();
    FillList();
    SetButtons(!list_.ListEmpty());
    if (why == foundation::TSyncReload::ChangedByOther) {
      PostToPlayer(TRunCommand::ReloadAll);
      PostToPlayer(TRunCommand::RecomputeTimed);
    }
  };
  lock_->OpenSyncFile();

  // FormCreate, in its order.
  program_.SaveAllowed = true;
  store_ = std::make_unique<foundation::TMacroStore>(program_, *glob_, *klx_, platform.Clock(),
                                                     foundation::TStoreRole::Editor);
  store_->Tell = [this](std::uint32_t code, std::int32_t arg) { PostToPlayer(static_cast<TRunCommand>(code), arg); };
  // LoomRun, when it runs, has read the file and said what is wrong with it.
  ReadFileAgain(false, false);
  Closing = false;
  LoadCategories();
  for (int group = hook::ggCapture; group <= hook::kLastGlobGroup; ++group)
    if (group != hook::ggMacroItem) GetGlobDataItem(group);
  const int count = std::clamp(glob_->Get(hook::gd::MacroCount), 0, hook::kMaxMacros);
  for (int n = 1; n <= count; ++n) GetGlobDataItem(hook::ggMacroItem, n);
  for (std::size_t i = 1; i < commandLine_.size(); ++i) ProcessParam(commandLine_[i]);
  FindPlayer();
  if (PlayerWnd == platform::kNoWindow && store_->DamageToTell())
    MessageBox(foundation::kPartialRecordText, "Error");
  // A size from the file that no screen could show is cut to the screen; the
  // window comes back where the user left it (its frame's corner, as
  // SaveStretchDim keeps it), or centred when no place was kept.
  const foundation::TSettingsRec& s = program_.Settings;
  const auto fit = [](std::int32_t value, int low, int high) { return std::clamp(value, low, std::max(low, high)); };
  SetClientSize(fit(s.MainWidth, 200, ctx.ScreenWidth()), fit(s.MainHeight, 200, ctx.ScreenHeight()));
  if (s.MainLeft != 0 || s.MainTop != 0) ShowAt(s.MainLeft, s.MainTop);
  // The window keeps room for the Quick Wizards page's buttons below its menu and tabs.
  const forms::Bounds wizards = QuickWizardButtonsRoom();
  const int tabs = static_cast<QTabWidget*>(MyPage.Widget())->tabBar()->sizeHint().height();
  Dialog()->setMinimumSize(forms::ToPixels(*this, wizards.Width + 4),
                           forms::ToPixels(*this, MacroMenu.Height() + wizards.Height + 4) + tabs);
  SetMenuLastFiles();
  lock_->Start();
  RegisterWindow(kMainClass, [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
    return WindowProc(msg, wp, lp);
  });
  started_ = true;
  new ResizeFollower(Dialog(), MacroSheet.ClientWidget(), [this] {
    if (Dialog()->isVisible()) FormResize();
  });
  Created();
  return TStart::Running;
}

int TMainWin::Run() {
  Show();
  platform::WindowService& windows = Ctx().Platform().Windows();
  windows.PumpUntil([&] { return windows.QuitReceived(); }, platform::kInfinite);
  // LoomRun's close ends the loop without FormClose: the settings stay as
  // they are, but nothing of ours may stay registered in the table.
  if (!Closing) ClearRegisteredWindows();
  return 0;
}

void TMainWin::ProcessParam(std::string_view param) {
  const std::string upper = foundation::UpperAscii(param);
  if (!upper.starts_with(kPlayerWindowSwitch)) return;
  const std::string_view rest = std::string_view(upper).substr(kPlayerWindowSwitch.size());
  if (rest.empty()) return;
  const std::int64_t handle = base::ReadLenientInt(rest);
  // A number no window handle can be names no window.
  PlayerWnd = handle > 0 && handle <= 0xFFFFFFFF ? static_cast<platform::Hwnd>(handle) : platform::kNoWindow;
}

void TMainWin::FindPlayer() {
  // Only LoomRun's window gets our codes: a handle that names another
  // window is not used, and without one LoomRun is looked for by its class.
  platform::WindowService& windows = Ctx().Platform().Windows();
  if (PlayerWnd != platform::kNoWindow && windows.GetClassName(PlayerWnd) == foundation::kPlayerWindowClass) return;
  PlayerWnd = windows.FindWindow(foundation::kPlayerWindowClass, {});
  playerMissing_ = PlayerWnd == platform::kNoWindow;
}

void TMainWin::DoCaption() {
  std::string caption = "Keyloom Editor (" + CaptionName + ")";
  if (program_.Settings.ShowDate) {
    const double now = Ctx().Platform().Clock().Now();
    caption += "     " + base::ShortDateText(now) + "  " + base::LongTimeText(now);
  }
  SetCaption(caption);
}

void TMainWin::FormShow() {
  CaptionName = foundation::CaptionFilePart(program_.Settings.CurrentFile.View());
  DoCaption();
  MyGrid.SetColWidths(colNumber, 30);
  MyGrid.SetColWidths(colActivation, program_.Settings.Col1Width);
  MyGrid.SetColWidths(colNickname, program_.Settings.Col2Width);
  MyGrid.SetColWidths(colScope, program_.Settings.Col3Width);
  AdjustGridSpacing();
  MyGrid.SetColWidths(colIcon, program_.Settings.ShowIcons ? IconColumnWidth(MyGrid, titleFont_, list_.CellText(colIcon, 0)) : 0);
  FormResize();
  FillList();
  SetButtons(!list_.ListEmpty());
  // Typing searches the list from the start.
  MenuShowDate.SetChecked(program_.Settings.ShowDate);
  MenuDisableScreenSaver.SetChecked(program_.Settings.DisableScreenSaver);
  MyGrid.SetFocus();
  if (std::exchange(playerMissing_, false)) MessageBox(kNoPlayerText, "Warning");
  if (!std::exchange(shownOnce_, true)) FirstRun();
}

void TMainWin::FormResize() {
  if (Closing) return;
  const int top = MacroMenu.Height();
  MyPage.SetBounds({0, top, ClientWidth(), std::max(0, ClientHeight() - top)});
  const QSize sheet = MacroSheet.ClientWidget()->size();
  PageMacro.SetBounds({0, 0, forms::ToDesign(*this, sheet.width()), forms::ToDesign(*this, sheet.height())});
  const int pageWidth = PageMacro.Width();
  PlaceCatPanel();
  const int catWidth = CatPanel.Visible() ? CatPanel.Width() : 0;
  // Speed buttons across the top, or the lettered ones on the right.
  const bool speed = program_.Settings.UseSpeed;
  SpeedPanel.SetVisible(speed);
  LetterPanel.SetVisible(!speed);
  SpeedPanel.SetBounds({0, 0, pageWidth, 35});
  if (speed)
    MyGrid.SetBounds({catWidth + 1, 35, std::max(0, pageWidth - 4 - catWidth), std::max(0, PageMacro.Height() - 37)});
  else
    MyGrid.SetBounds({catWidth + 1, 1, std::max(0, pageWidth - 171 - catWidth), std::max(0, PageMacro.Height() - 2)});
  LetterPanel.SetBounds({std::max(0, pageWidth - 161), 0, 161, PageMacro.Height()});
}

void TMainWin::SaveStretchDim() {
  foundation::TSettingsRec& s = program_.Settings;
  s.MainWidth = ClientWidth();
  s.MainHeight = ClientHeight();
  s.MainLeft = Left();
  s.MainTop = Top();
}

void TMainWin::FormClose() {
  Closing = true;
  ClearRegisteredWindows();
  SaveStretchDim();
  foundation::SaveSettings(program_);
  // The user's close ends the program; LoomRun starts it again when asked.
  Ctx().Platform().Windows().PostQuitMessage(0);
}

void TMainWin::FormDestroy() {
  ClearRegisteredWindows();
  // However the editor ends, LoomRun forgets its window.
  PostToPlayer(TRunCommand::EditorClosed);
}

void TMainWin::ClearRegisteredWindows() {
  if (!glob_) return;
  if (glob_->Get(hook::gd::HotKeyEntrySet) != 0) SetSecWind(platform::kNoWindow, false);
  if (glob_->Get(hook::gd::CaptureWindowSet) != 0) SetCapWind(platform::kNoWindow, false);
  if (glob_->Get(hook::gd::CaptureOn) != 0) {
    glob_->Set(hook::gd::CaptureOn, std::uint8_t{0});
    UpCaptureOn();
  }
}

void TMainWin::PostToPlayer(TRunCommand code, std::int32_t arg) {
  if (PlayerWnd == platform::kNoWindow) return;
  Ctx().Platform().Windows().PostMessage(PlayerWnd, foundation::kCommandMessage, static_cast<platform::WParam>(code),
                                         arg);
}

void TMainWin::NetworkSettingsApplied(bool, bool) {
  if (lock_) lock_->NetworkSettingsChanged();
}

platform::LResult TMainWin::WindowProc(std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
  if (msg == foundation::kCommandMessage) PlayerCommandMsg(static_cast<std::uint32_t>(wp), lp);
  if (msg == activation::kCaptureStepMsg) activation::CaptureStepMsg(*this, wp, lp);
  if (msg == activation::kCaptureDoneMsg) activation::CaptureDoneMsg(*this, wp);
  return 0;
}

// ---- LoomRun's notifications -----------------------------------------------

void TMainWin::PlayerCommandMsg(std::uint32_t code, std::int64_t arg) {
  qCDebug(lcEditor, "LoomRun's command %u (%lld)", code, static_cast<long long>(arg));
  if (!started_) return;
  // A modal command pumps our messages: what would reload or renumber the
  // file under it waits until it ends.
  if (CommandOpen() && Deferrable(code)) {
    if (std::find(deferred_.begin(), deferred_.end(), std::pair{code, arg}) == deferred_.end())
      deferred_.emplace_back(code, arg);
    return;
  }
  RunCommand(code, arg);
}

void TMainWin::RunDeferred() {
  while (!CommandOpen() && !deferred_.empty()) {
    const auto [code, arg] = deferred_.front();
    deferred_.pop_front();
    RunCommand(code, arg);
  }
}

void TMainWin::RunCommand(std::uint32_t code, std::int64_t arg) {
  const int count = std::clamp(glob_->Get(hook::gd::MacroCount), 0, hook::kMaxMacros);
  const bool inRange = arg >= 1 && arg <= count;
  switch (code) {
    case static_cast<std::uint32_t>(TEditorCommand::Repaint): RefreshList(); break;
    case 2:
      FillList();
      if (inRange) SelectMacro(static_cast<int>(arg));
      break;
    case static_cast<std::uint32_t>(TEditorCommand::ReopenFile): {
      const std::string previous = program_.Settings.CurrentFile.Str();
      foundation::LoadCurrentFile(program_);
      const std::string file = program_.Settings.CurrentFile.Str();
      lock_->OpenSyncFile();
      // LoomRun switched the file and has read it: it says what is wrong
      // with it, or asks us to (ReloadAll).
      ReadFileAgain(false, false);
      CaptionName = foundation::CaptionFilePart(file);
      DoCaption();
      if (file != previous) {
        foundation::DoLastFiles(program_.Settings.LastFiles, previous, file);
        SetMenuLastFiles();
      }
      foundation::GetSwapFile(program_, file, foundation::EditorSwapAccess(Ctx().Platform().Kernel()));
      LoadCategories();
      FillList();
      SetButtons(!list_.ListEmpty());
      break;
    }
    case 4:
      LoadCategories();
      FillList();
      if (list_.ListEmpty()) {
        SetButtons(false);
        break;
      }
      if (arg > list_.Rows()) ChooseRow(list_.Rows());
      else if (inRange) SelectMacro(static_cast<int>(arg));
      CheckTimeItem(MyGrid.Row());
      break;
    case static_cast<std::uint32_t>(TEditorCommand::ReadGroup): {
      GetGlobDataItem(arg, 0);
      // Fewer macros than the store read: LoomRun removed one, and the file
      // is read again when it says so.
      if (arg == hook::ggMacroCount && MacroCount() < count) tableAhead_ = true;
      break;
    }
    case static_cast<std::uint32_t>(TEditorCommand::ReadItem): {
      const auto entries = [&] {
        const int n = inRange ? static_cast<int>(arg) : 0;
        return n == 0 ? std::tuple<int, int, std::string>()
                      : std::tuple<int, int, std::string>(glob_->Get(hook::gd::MacroActivation, n),
                                                          glob_->Get(hook::gd::MacroScope, n),
                                                          glob_->Get(hook::gd::MacroScopeText, n).Str());
      };
      const auto before = entries();
      GetGlobDataItem(hook::ggMacroItem, arg);
      // Another activation or scope under the number: LoomRun read a file in
      // which the macros moved (a removal), and the store still holds them
      // where they were until the file is read again. The rows keep showing
      // what the store holds till then, rather than its names on LoomRun's keys.
      if (entries() != before) tableAhead_ = true;
      if (!tableAhead_) RefreshList();
      break;
    }
    case static_cast<std::uint32_t>(TEditorCommand::ReadRecord):
      // The record's place in the file, which may hold more macros than the
      // editor knows: the store then reads the whole file.
      if (arg < 1 || arg > hook::kMaxMacros || !store_->RereadMacroRec(static_cast<int>(arg))) break;
      // LoomRun's numbers were not the editor's: the store read the whole file.
      if (store_->ReadAgain()) {
        FollowFileReadAgain();
        break;
      }
      FillList();
      SelectMacro(static_cast<int>(arg));
      break;
    case static_cast<std::uint32_t>(TEditorCommand::ReloadAll):
      // A macro was removed: the categories are the file's still, and the
      // one the user shows stays. LoomRun read the file before: a damaged
      // end is said by the program the user works in, which LoomRun chose.
      ReadFileAgain(false, arg == foundation::kReloadTellsDamage);
      Categories.Reload();
      ShowCategories();
      FillList();
      SetButtons(!list_.ListEmpty());
      SetHotKeys();
      break;
    case static_cast<std::uint32_t>(TEditorCommand::DeactivateMacro):
      if (inRange) DeactivateFromPlayer(static_cast<int>(arg));
      break;
    case static_cast<std::uint32_t>(TEditorCommand::SingleMacroPlay):
      // The listener may stop listening while it hears.
      if (const auto listener = singleMacroListener_) listener(arg);
      break;
    default: break;
  }
}

// ---- the table image ---------------------------------------------------------

void TMainWin::UpNumKeys() {
  klx_->KlxUpNumKeys(*glob_);
  PostToPlayer(TRunCommand::ReadGroup, hook::ggMacroCount);
}

void TMainWin::UpCapture() {
  klx_->KlxUpCapture(*glob_);
  PostToPlayer(TRunCommand::ReadGroup, hook::ggCapture);
}

void TMainWin::UpCaptureOn() {
  klx_->KlxUpCaptureOn(*glob_);
  PostToPlayer(TRunCommand::ReadGroup, hook::ggCaptureOn);
}

void TMainWin::SetSecWind(platform::Hwnd window, bool on) {
  glob_->Set(hook::gd::HotKeyEntryWindow, window);
  glob_->Set(hook::gd::HotKeyEntrySet, std::uint8_t{on ? std::uint8_t{1} : std::uint8_t{0}});
  klx_->KlxUpWindow2(*glob_);
  PostToPlayer(TRunCommand::ReadGroup, hook::ggWindows);
}

void TMainWin::SetCapWind(platform::Hwnd window, bool on) {
  glob_->Set(hook::gd::CaptureWindow, window);
  glob_->Set(hook::gd::CaptureWindowSet, std::uint8_t{on ? std::uint8_t{1} : std::uint8_t{0}});
  klx_->KlxUpWindow2(*glob_);
  PostToPlayer(TRunCommand::ReadGroup, hook::ggWindows);
}

void TMainWin::SetMacroActivation(int macro, std::uint16_t activation) {
  glob_->Set(hook::gd::MacroActivation, macro, activation);
  klx_->KlxUpItem(*glob_, macro);
  PostToPlayer(TRunCommand::ReadItem, macro);
}

void TMainWin::GetGlobDataItem(std::int64_t group, std::int64_t macro) {
  hook::GetGlobDataItem(*klx_, *glob_, group, macro);
}

void TMainWin::SetHotKeys() {
  foundation::SetHotKeys(*glob_, *klx_);
  PostToPlayer(TRunCommand::ReadGroup, hook::ggHotKeys);
}

void TMainWin::RestoreHooks(bool keyboard) {
  const std::string_view device = keyboard ? "keyboard" : "mouse";
  const std::string text =
      std::string("It is possible for other programs which are run after Keyloom to improperly install themselves "
                  "into the system wide Windows ") +
      std::string(device) + " hooks.  This causes Keyloom to no longer be able to monitor " +
      (keyboard ? "keystrokes" : "mouse movements and clicks") +
      ".  This option will reinstall the Windows " + std::string(device) + " hooks used by Keyloom so that Keyloom "
      "will have the first look at the " + (keyboard ? "keystrokes and will be able to monitor the keystrokes again"
                                                     : "mouse movements and will be able to monitor the mouse again") +
      ".  Continue?";
  if (MessageBox(text, keyboard ? "Keyboard Hooks" : "Mouse Hooks", forms::MessageButtons::YesNo) !=
      forms::mrYes)
    return;
  PostToPlayer(TRunCommand::Hooks, keyboard ? 2 : 4);
  PostToPlayer(TRunCommand::Hooks, keyboard ? 1 : 3);
}

// ---- the list ----------------------------------------------------------------

void TMainWin::FillList() {
  const int before = MyGrid.RowCount();
  list_.Fill(MacroListItems(*glob_, program_.Settings), MacroListSortOf(program_.Settings),
             Categories.CurCategory);
  MyGrid.SetRowCount(std::max(list_.Rows(), 1) + 1);
  if (const int row = KeptRow(); row >= 1) MyGrid.SetRow(row);
  else MyGrid.ClearRow();
  if (MyGrid.RowCount() == before) MyGrid.Invalidate();
  // Rows of LoomRun's table over records the store has not read are no
  // state to find the choice in again: the one made before stands.
  if (!tableAhead_) RememberShown();
  SetButtons(!list_.ListEmpty());
}

void TMainWin::ReadFileAgain(bool notify, bool tellDamage) {
  const bool was = std::exchange(store_->TellsPartialTail, tellDamage);
  store_->ReloadMacroFile(notify);
  store_->TellsPartialTail = was;
  tableAhead_ = false;
}

void TMainWin::ChooseRow(int row) {
  MyGrid.SetRow(row);
  RowChosen();
}

void TMainWin::RowChosen() {
  SetButtons(!list_.ListEmpty());
  RememberChoice();
}

void TMainWin::RememberChoice() {
  shown_.Row = MyGrid.Row();
  shown_.Macro = list_.MacroAt(MyGrid.Row());
  shown_.Name = store_->NameOfMacro(shown_.Macro);
}

int TMainWin::KeptRow() const {
  if (list_.ListEmpty() || shown_.File != program_.Settings.CurrentFile.View()) return 1;
  // The macro chosen, found by what it is in the file as the store reads it
  // now, as a command on it would find it.
  const int now = shown_.Macro > 0 ? store_->FindAgain(shown_.Macro, shown_.Prints, shown_.Name) : 0;
  if (now > 0)
    if (const int at = list_.ReverseSort(now); at >= 1) return at;
  // Another category starts at its first row. Else the macro is gone, or
  // not shown, or nothing was chosen: no row is, rather than a neighbour
  // the user did not choose.
  return Categories.CurCategory != shown_.Category ? 1 : 0;
}

void TMainWin::RememberShown() {
  shown_.File = program_.Settings.CurrentFile.Str();
  shown_.Category = Categories.CurCategory;
  shown_.Prints = store_->Prints();
  RememberChoice();
}

void TMainWin::RefreshList() {
  // The rows keep what they show, the active state too: they are rebuilt,
  // and the selection stays on its macro.
  FillList();
}

int TMainWin::SelectedMacro() { return list_.ListEmpty() || MyGrid.Row() < 1 ? 0 : list_.MacroAt(MyGrid.Row()); }

int TMainWin::MacroCount() { return static_cast<int>(glob_->Get(hook::gd::MacroCount)); }
bool TMainWin::FileInUse() { return lock_->FileInUse(); }
void TMainWin::ReleaseSyncFile(int changed) { lock_->ReleaseSyncFile(changed); }

MainLink::ListLayout TMainWin::CurrentLayout() {
  return {MyGrid.ColWidths(2), MyGrid.ColWidths(3), MyGrid.ColWidths(4), CatPanel.Visible() ? CatPanel.Width() : 0};
}

void TMainWin::AppearanceApplied(bool showCategoryBefore) {
  const auto& s = program_.Settings;
  MyGrid.SetColWidths(2, s.Col1Width);
  MyGrid.SetColWidths(3, s.Col2Width);
  MyGrid.SetColWidths(4, s.Col3Width);
  AdjustGridSpacing();
  MyGrid.SetColWidths(colIcon, s.ShowIcons ? IconColumnWidth(MyGrid, titleFont_, list_.CellText(colIcon, 0)) : 0);
  // A pane that goes away takes its filter along: every macro is shown again.
  if (showCategoryBefore && !s.ShowCategory) Categories.CatListClick(0);
  FormResize();
  RefreshList();
  SetButtons(!list_.ListEmpty());
}

void TMainWin::DoWave(std::string_view file) {
  if (program_.Settings.SoundOff) return;
  // The sounds are the program's own, shipped with it.
  const std::string sound = foundation::ProgramDataDir(Ctx().Platform().Processes()) + "/" + std::string(file);
  Ctx().Platform().Media().PlaySoundFile(sound, false);
}

void TMainWin::SelectMacro(int macro) {
  const int row = list_.ReverseSort(macro);
  if (row < 1 || row >= MyGrid.RowCount()) return;
  ChooseRow(row);
}

void TMainWin::MyGridDrawCell(QPainter& canvas, int col, int row, const QRect& rect, forms::GridDrawState state) {
  QFont font = row == 0 ? titleFont_ : gridFont_;
  if (row > 0 && col > colNumber && list_.Inactive(row)) {
    font.setItalic(true);
    canvas.setPen(Qt::gray);
  } else {
    canvas.setPen(state.Selected && !state.Fixed ? MyGrid.Widget()->palette().highlightedText().color()
                                                  : MyGrid.Widget()->palette().text().color());
  }
  canvas.setFont(font);
  if (col == colIcon && row > 0) {
    // Square, in the middle of a column its title may have made wider.
    QRect square(0, 0, rect.height(), rect.height());
    square.moveCenter(rect.center());
    if (program_.Settings.ShowIcons && !list_.ListEmpty()) canvas.drawPixmap(square, RowIcon(list_.MacroAt(row)));
    return;
  }
  const QString text = QString::fromStdString(base::Cp1252ToUtf8(list_.CellText(col, row)));
  const QFontMetrics metrics(font);
  canvas.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                  metrics.elidedText(text, Qt::ElideNone, rect.width() - 2));
}

void TMainWin::SetActivateCaption(bool active) {
  const std::string_view caption = active ? "Deacti&vate Macro" : "Acti&vate Macro";
  MenuActivate.SetCaption(caption);
  ActivateButton.SetCaption(caption);
  ActivateSpeed.SetHint(active ? "Deactivate Macro" : "Activate Macro");
}

void TMainWin::MyGridClick() {
  if (list_.ListEmpty() || MyGrid.Row() < 1) return;
  RowChosen();
}

void TMainWin::SetButtons(bool hasMacros) {
  // The commands act on the chosen macro: with none chosen they are off.
  const bool on = hasMacros && !list_.ListEmpty() && MyGrid.Row() >= 1;
  for (forms::MenuEntry* entry : {&MenuClear, &MenuActivate, &MenuScript, &MenuModify, &MenuCopy, &MenuMove, &MenuInfo,
                                  &MenuOnDesktop, &MenuExportSingle, &MenuRecapture})
    entry->SetEnabled(on);
  MenuAddCat.SetEnabled(on && program_.Settings.ShowCategory);
  for (forms::Button* button :
       {&ClearButton, &ActivateButton, &ScriptButton, &ModifyButton, &CopyButton, &MoveButton, &RecaptureButton})
    button->SetEnabled(on);
  for (forms::SpeedButton* button :
       {&DeleteSpeed, &ActivateSpeed, &ScriptSpeed, &ModifySpeed, &CopySpeed, &MoveSpeed, &CaptureSpeed})
    button->SetEnabled(on);
  // The chosen row's own rules decide the rest, whoever enables the commands.
  if (on) CheckTimeItem(MyGrid.Row());
}

void TMainWin::CheckTimeItem(int row) {
  const MacroListItem* item = list_.ItemAt(row);
  if (!item) return;
  // System macros are changed only through their own dialog.
  const bool system = item->Scope == foundation::scSystem;
  for (forms::MenuEntry* entry : {&MenuClear, &MenuActivate, &MenuCopy}) entry->SetEnabled(!system);
  for (forms::Button* button : {&ClearButton, &ActivateButton, &CopyButton}) button->SetEnabled(!system);
  for (forms::SpeedButton* button : {&DeleteSpeed, &ActivateSpeed, &CopySpeed}) button->SetEnabled(!system);
  // Menus and system macros hold no script: their own dialogs change them.
  const bool script = !system && item->Scope != foundation::scPopupMenu && item->Scope != foundation::scFloatingMenu;
  MenuScript.SetEnabled(script);
  ScriptButton.SetEnabled(script);
  ScriptSpeed.SetEnabled(script);
  MenuRecapture.SetEnabled(script);
  RecaptureButton.SetEnabled(script);
  CaptureSpeed.SetEnabled(script);
  // The modify command of a menu is the menu builder.
  const bool menu = item->Scope == foundation::scPopupMenu || item->Scope == foundation::scFloatingMenu;
  MenuModify.SetCaption(menu ? "Mo&dify Popup Menu" : "Modify &Directly");
  ModifyButton.SetCaption(menu ? "Mo&dify Popup Menu" : "Modify &Directly");
  ModifySpeed.SetHint(menu ? "Modify Macro Popup Menu" : "Modify Macro Directly");
  MenuModify.SetEnabled(!system);
  ModifyButton.SetEnabled(!system);
  ModifySpeed.SetEnabled(!system);
  SetActivateCaption(item->Active);
}

void TMainWin::MyGridMouseUp(forms::MouseButton button, int x, int y) {
  const int downRow = std::exchange(rightDownRow_, -1);
  if (button != forms::MouseButton::Right || list_.ListEmpty()) return;
  int col = 0, row = 0;
  if (!MyGrid.MouseToCell(x, y, col, row) || row != downRow) return;
  // A right click on a macro shows it at a glance.
  if (row > 0) return DoInfo(row);
  if (!program_.Settings.SortHeader) return;
  const std::string primary = HeaderClickSort(col, program_.Settings.PrimarySort.View());
  if (primary.empty()) return;
  const int macro = list_.MacroAt(MyGrid.Row());
  program_.Settings.PrimarySort = primary;
  FillList();
  if (macro > 0) SelectMacro(macro);
  foundation::SaveMiscSettings(program_);
  PostToPlayer(TRunCommand::ReadMiscSettings);
}

void TMainWin::MyGridColumnSized(int col, int width) {
  foundation::TSettingsRec& s = program_.Settings;
  if (col == colActivation) s.Col1Width = width;
  if (col == colNickname) s.Col2Width = width;
  if (col == colScope) s.Col3Width = width;
  foundation::SaveMainWindowSettings(program_);
  PostToPlayer(TRunCommand::ReadMainWindowSettings);
}

bool TMainWin::FileChangedUnderCommand(bool savedBefore) {
  // LoomRun reads the file again whenever it changes, this command's own
  // writes too, and says so. While the file holds just what this editor
  // wrote and read, nobody else changed it: what LoomRun asked to be read
  // again is here already.
  const auto reread = [](const auto& d) {
    return d.first == static_cast<std::uint32_t>(TEditorCommand::ReloadAll) ||
           d.first == static_cast<std::uint32_t>(TEditorCommand::ReadRecord);
  };
  if (std::any_of(deferred_.begin(), deferred_.end(), reread) &&
      std::all_of(deferred_.begin(), deferred_.end(), [&](const auto& d) { return !Deferrable(d.first) || reread(d); }) &&
      !store_->FileMoved())
    std::erase_if(deferred_, reread);
  if (std::none_of(deferred_.begin(), deferred_.end(), [](const auto& d) { return Deferrable(d.first); }))
    return false;
  MessageBox(savedBefore ? kFileChangedPartText : kFileChangedText, "Error");
  return true;
}

// ---- the macro file ------------------------------------------------------------

void TMainWin::SetMenuLastFiles() {
  forms::MenuEntry* last[] = {&MenuLastFile1, &MenuLastFile2, &MenuLastFile3, &MenuLastFile4, &MenuLastFile5};
  bool any = false;
  for (std::size_t i = 0; i < std::size(last); ++i) {
    const std::string_view file = program_.Settings.LastFiles[i].View();
    last[i]->SetVisible(!file.empty());
    if (!file.empty()) last[i]->SetCaption(foundation::LastFileCaption(static_cast<int>(i + 1), file));
    any = any || !file.empty();
  }
  MenuLastSep.SetVisible(any);
}

bool TMainWin::SwitchTo(const std::string& file) {
  foundation::TMacroFileSwitch with;
  with.Lock = lock_.get();
  with.LoadMacroFile = [this] {
    ReadFileAgain(true);
    SetHotKeys();
  };
  with.Swap = foundation::EditorSwapAccess(Ctx().Platform().Kernel());
  if (!foundation::SwitchMacroFile(program_, file, with)) return false;
  CaptionName = foundation::CaptionFilePart(file);
  DoCaption();
  LoadCategories();
  FillList();
  SetButtons(!list_.ListEmpty());
  SetMenuLastFiles();
  return true;
}

std::optional<std::string> TMainWin::AskMacroFile(bool isNew) {
  forms::FileDialog dialog;
  dialog.Title = isNew ? "New Keyloom File" : "Open Keyloom File";
  dialog.Filter = std::string(kMacroFileFilter);
  dialog.FileMustExist = !isNew;
  dialog.OverwritePrompt = isNew;
  dialog.InitialDir = MacroFileFolder();
  std::optional<std::string> file = isNew ? SaveFile(dialog) : OpenFile(dialog);
  if (file) MacroFileChosen(*file);
  if (file && !foundation::UpperAscii(*file).ends_with(".KLX")) {
    MessageBox(kInvalidTypeText, "Error");
    return std::nullopt;
  }
  return file;
}

void TMainWin::DoOpen() {
  const std::optional<std::string> file = AskMacroFile(false);
  if (!file || !SwitchTo(*file)) return;
  PostToPlayer(TRunCommand::ReloadAll);
  PostToPlayer(TRunCommand::RecomputeTimed);
  PostToPlayer(TRunCommand::ReadMiscSettings);
}

void TMainWin::AskAboutSample() {
  program_.Settings.FirstTime = false;  // saved with the settings
  if (MessageBox(kSampleText, " Sample File", forms::MessageButtons::YesNo) != forms::mrYes) return;
  // The user works on a copy of the shipped sample in the data folder, made
  // once as a private file; a copy already there is the user's own and is
  // opened as it is. A missing sample is told, never made empty in its place.
  const std::string sample = program_.InProgDir(kSampleFile);
  if (!foundation::FileExists(sample)) {
    const std::string shipped =
        foundation::ProgramDataDir(Ctx().Platform().Processes()) + "/" + std::string(kSampleFile);
    const std::optional<std::string> bytes = foundation::ReadFileBytes(shipped);
    if (!bytes) {
      MessageBox("The sample macro file " + shipped + " could not be found.", "Error");
      return;
    }
    if (!foundation::CreateUserFile(sample, *bytes) && !foundation::FileExists(sample)) {
      MessageBox("The sample macro file could not be copied to " + sample + ".", "Error");
      return;
    }
  }
  if (!SwitchTo(sample)) return;
  foundation::SaveMiscSettings(program_);
  PostToPlayer(TRunCommand::ReloadAll);
  PostToPlayer(TRunCommand::RecomputeTimed);
  PostToPlayer(TRunCommand::ReadMiscSettings);
}

void TMainWin::DoNew() {
  // A name that exists opens that file as it is; the load makes a new one
  // with the system macros.
  const std::optional<std::string> file = AskMacroFile(true);
  if (!file || !SwitchTo(*file)) return;
  PostToPlayer(TRunCommand::ReloadAll);
  PostToPlayer(TRunCommand::ReadMiscSettings);
}

void TMainWin::OpenSaveFile(const std::string& file) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(base::ToOsPath(file), ec)) {
    MessageBox("File does not exist.", "Error");
    return;
  }
  if (!SwitchTo(file)) return;
  PostToPlayer(TRunCommand::ReloadAll);
  PostToPlayer(TRunCommand::ReadMiscSettings);
}

// ---- macro commands ------------------------------------------------------------

int TMainWin::ChosenMacro() {
  if (list_.ListEmpty()) {
    MessageBox(kNoMacrosText, "Error");
    return 0;
  }
  if (MyGrid.Row() < 1) {
    MessageBox(kNoSelectionText, "Error");
    return 0;
  }
  return list_.MacroAt(MyGrid.Row());
}

int TMainWin::BeginMacroCommand() {
  const int n = ChosenMacro();
  if (n == 0 || lock_->FileInUse()) return 0;
  ++commandDepth_;
  if (ReadMacro(n, CurMacro)) return n;
  if (!store_->Refused()) MessageBox(foundation::kSavingFailedText, "Error");
  EndMacroCommand(0);
  return 0;
}

bool TMainWin::ReadMacro(int n, foundation::TMacroRec& rec) {
  if (store_->GetMacroRec(n, rec)) return true;
  if (!store_->Refused()) return false;
  MessageBox(store_->RefusalText() + std::string(foundation::kNothingChangedText), "Error");
  ShowFileAgain();
  return false;
}

void TMainWin::FollowFileReadAgain() {
  FillList();
  SetHotKeys();
  if (!list_.ListEmpty()) CheckTimeItem(MyGrid.Row());
}

void TMainWin::EndMacroCommand(int changed) {
  lock_->ReleaseSyncFile(changed);
  --commandDepth_;
  RunDeferred();
}

void TMainWin::DoClear() {
  const int n = BeginMacroCommand();
  if (n == 0) return;
  const auto done = [this](int changed) { EndMacroCommand(changed); };
  if (MessageBox(RemoveQuestion(CurMacro), "Delete", forms::MessageButtons::YesNo) != forms::mrYes)
    return done(0);
  // Is it an item of a menu? Ask again before it leaves the menu too.
  const int count = std::clamp(glob_->Get(hook::gd::MacroCount), 0, hook::kMaxMacros);
  for (int m = 1; m <= count; ++m) {
    const auto scope = glob_->Get(hook::gd::MacroScope, m);
    if (scope != foundation::scPopupMenu && scope != foundation::scFloatingMenu) continue;
    foundation::TMacroRec menu;
    if (!store_->GetMacroRec(m, menu)) continue;
    const auto items = std::span(menu.MenuItems).first(std::min<std::size_t>(menu.MenuCount, menu.MenuItems.size()));
    if (std::find(items.begin(), items.end(), n) == items.end()) continue;
    if (MessageBox("This macro is contained in a \"Popup or Floating Menu\".  It will be removed from the \"Popup or "
                   "Floating Menu\".  Are you sure you want to remove \"" +
                       InMenuName(CurMacro) + "\"?",
                   "Delete", forms::MessageButtons::YesNo) != forms::mrYes)
      return done(0);
    break;
  }
  // The number must still name what the user agreed to remove.
  if (FileChangedUnderCommand()) return done(0);
  const bool wasMenu = CurMacro.IsMenu();
  if (!store_->RemoveMacroRec(n)) {
    // The store has told of a macro LoomRun changed or removed meanwhile.
    if (store_->Refused()) ShowFileAgain();
    else MessageBox(foundation::kSavingFailedText, "Error");
    return done(0);
  }
  const int row = MyGrid.Row();
  ReadFileAgain();
  FillList();
  SetHotKeys();
  if (list_.ListEmpty()) SetButtons(false);
  else ChooseRow(std::min(row, list_.Rows()));
  done(1);
  PostToPlayer(TRunCommand::MacroRemoved, wasMenu ? 1 : 0);
}

void TMainWin::ShowFileAgain() {
  const int at = store_->Refused() ? store_->RefusedAt() : 0;
  ReadFileAgain();
  // The whole file is read: what LoomRun asked to be read again is here.
  std::erase_if(deferred_, [](const auto& d) {
    return d.first == static_cast<std::uint32_t>(TEditorCommand::ReadRecord) ||
           d.first == static_cast<std::uint32_t>(TEditorCommand::ReloadAll);
  });
  FillList();
  SetHotKeys();
  SetButtons(!list_.ListEmpty());
  // The macro the refusal named, changed or beside its copy, is chosen; one
  // removed leaves none chosen.
  if (at != 0) SelectMacro(at);
}

void TMainWin::DoActivate() {
  int n = ChosenMacro();
  if (n == 0 || lock_->FileInUse()) return;
  const bool active = glob_->Get(hook::gd::MacroEnabled, n) == 0;
  // The file first: LoomRun and the table follow only a change that was saved.
  if (!store_->SetMacroActive(n, active)) {
    lock_->ReleaseSyncFile(0);
    if (store_->Refused()) return ShowFileAgain();
    MessageBox(foundation::kSavingFailedText, "Error");
    return;
  }
  // A file that had moved was read again: the macro has the number the file
  // gives it, and LoomRun reads its record there (the whole file when its
  // numbers were the editor's).
  const bool moved = store_->ReadAgain();
  if (moved) n = store_->WrittenAt();
  glob_->Set(hook::gd::MacroEnabled, n, std::uint8_t{active ? std::uint8_t{1} : std::uint8_t{0}});
  SetActivateCaption(active);
  klx_->KlxUpItem(*glob_, n);
  PostToPlayer(moved ? TRunCommand::ReadRecord : TRunCommand::ReadItem, n);
  const auto activation = glob_->Get(hook::gd::MacroActivation, n);
  if (activation == foundation::acTimedMacro) PostToPlayer(TRunCommand::RecomputeTimed);
  if (activation == foundation::acFloatingMenu) PostToPlayer(TRunCommand::RefreshFloatingMenus);
  if (glob_->Get(hook::gd::MacroScope, n) == foundation::scPopupMenu &&
      program_.Settings.Macros[static_cast<std::size_t>(n - 1)].Snipword.View().starts_with('Y'))
    PostToPlayer(TRunCommand::RebuildTrayMenus);
  SetHotKeys();
  if (moved) FillList();
  else RefreshList();
  lock_->ReleaseSyncFile(1);
}

void TMainWin::NewMacro() { CurMacro = foundation::NewMacro(); }

bool TMainWin::KeepRefusedEdit() {
  const std::string what = store_->RefusalText();
  const bool gone = store_->Refusal() == foundation::TRefusal::Removed;
  // A file that takes no change takes no new macro either: the refusal is
  // all there is to say.
  if (store_->Refusal() == foundation::TRefusal::Damaged) {
    ShowFileAgain();
    MessageBox(what, "Error");
    return false;
  }
  ShowFileAgain();
  if (MacroCount() >= hook::kMaxMacros) {
    MessageBox(what + std::string(kNoRoomToKeepText), "Error");
    return false;
  }
  if (MessageBox(what + std::string(gone ? kKeepAsNewText : kKeepAsNewOffText), "Warning",
                 forms::MessageButtons::YesNo) != forms::mrYes)
    return false;
  // Two versions of a macro must never both answer its activation.
  if (!gone) CurMacro.Active = 0;
  if (!AppendNewMacro()) return false;
  FillList();
  SelectMacro(MacroCount());
  CheckTimeItem(MyGrid.Row());
  SetHotKeys();
  if (CurMacro.Activation == foundation::acTimedMacro) PostToPlayer(TRunCommand::RecomputeTimed);
  if (CurMacro.Activation == foundation::acMouseClick) PostToPlayer(TRunCommand::MouseClicksChanged);
  return true;
}

bool TMainWin::AppendNewMacro() {
  const int count = std::clamp(glob_->Get(hook::gd::MacroCount), 0, hook::kMaxMacros);
  if (count >= hook::kMaxMacros) return false;
  glob_->Set(hook::gd::MacroCount, count + 1);
  UpNumKeys();
  // What the store says of a write it did not make waits until the count is
  // back to what the file holds: while its box is up, neither the list nor
  // LoomRun counts a macro the file does not hold.
  std::vector<std::string> said;
  bool written = false;
  {
    struct Held {
      std::function<void(std::string_view)>& Report;
      std::function<void(std::string_view)> Was;
      ~Held() { Report = std::move(Was); }
    } held{program_.ReportError, std::exchange(program_.ReportError, [&said](std::string_view m) {
             said.emplace_back(m);
           })};
    written = store_->PutMacroRec(-1, CurMacro, true);
  }
  if (written) return true;
  glob_->Set(hook::gd::MacroCount, count);
  UpNumKeys();
  for (const std::string& message : said) MessageBox(message, "Error");
  return false;
}

// The store raises the count, pushes it and tells LoomRun (codes 6 and 20
// per record) as the append above does, after one write of the file.
int TMainWin::AppendNewMacros(std::vector<foundation::TMacroRec> recs) {
  return store_->AppendMacroRecs(std::move(recs), true);
}

void TMainWin::DoTheScript() {
  ModifySelected([this](int n) {
    script::TDoScripting dialog(*this, *this, CurMacro);
    activation::ConnectChangeType(dialog, *this);
    const script::TMacroType type = script::MacroTypeOf(CurMacro.Activation);
    dialog.MacroType = type;
    dialog.IsModify = 1;
    dialog.Saved = 0;
    if (type == script::mtHotKey) {
      dialog.KeyShared = KeyShared(n) ? 1 : 0;
      const auto& names = foundation::HotKeyNames();
      const auto code = static_cast<std::size_t>(CurMacro.Activation);
      dialog.HotKeyLabel.SetCaption(code < names.size() ? names[code].View() : std::string_view());
    } else if (type == script::mtNone) {
      dialog.HotKeyLabel.SetCaption("None");
    }
    DoScripting = &dialog;
    dialog.ShowModal();
    DoScripting = nullptr;
    return dialog.Saved == 1;
  });
}

bool TMainWin::KeyShared(int macro) {
  const int count = std::clamp(glob_->Get(hook::gd::MacroCount), 0, hook::kMaxMacros);
  for (int m = 1; m <= count; ++m) {
    if (m == macro || glob_->Get(hook::gd::MacroActivation, m) != CurMacro.Activation) continue;
    // A switched-off macro (a kept copy among them) holds no key.
    if (glob_->Get(hook::gd::MacroEnabled, m) == 0) continue;
    const auto scope = glob_->Get(hook::gd::MacroScope, m);
    if (scope == foundation::scGlobal || scope == foundation::scPopupMenu || scope == foundation::scSystem ||
        scope == foundation::scFloatingMenu)
      return true;
  }
  return false;
}

void TMainWin::ModifySelected(const std::function<bool(int macro)>& edit) {
  const int n = BeginMacroCommand();
  if (n == 0) return;
  const auto done = [this](int changed) { EndMacroCommand(changed); };
  // Menus and system macros keep no script: their own dialogs change them.
  if (CurMacro.IsMenu())
    return activation::RunOpener(*this, [n](activation::MacroOpener& o) { activation::EditMenu(o, n); });
  // A system macro's only setting is its command's key.
  if (CurMacro.Scope == foundation::scSystem) return done(activation::EditSystemKeys(*this, *this, n));
  if (!PasswordGiven(*this, program_.Settings, CurMacro.Script)) return done(0);
  // "Change Macro T&ype" may have given the macro another activation.
  const auto oldActivation = CurMacro.Activation;
  if (!edit(n)) return done(0);
  bool written = false;
  {
    // A refusal is told with the offer to keep what was made.
    const foundation::TMacroStore::TCallerTells tells(*store_);
    written = store_->PutMacroRec(n, CurMacro, true);
  }
  if (!written) return done(store_->Refused() && KeepRefusedEdit() ? 1 : 0);
  // A file that had moved was read again: the macro has the number the file gives it.
  const bool moved = store_->ReadAgain();
  const int at = moved ? store_->WrittenAt() : n;
  FillList();
  SelectMacro(at);
  CheckTimeItem(MyGrid.Row());
  const auto was = [&](foundation::TActivationCode code) {
    return CurMacro.Activation == code || oldActivation == code;
  };
  if (was(foundation::acTimedMacro)) PostToPlayer(TRunCommand::RecomputeTimed);
  if (was(foundation::acMouseClick)) PostToPlayer(TRunCommand::MouseClicksChanged);
  if (CurMacro.Activation != oldActivation || moved) SetHotKeys();
  const int count = std::clamp(glob_->Get(hook::gd::MacroCount), 0, hook::kMaxMacros);
  for (int m = 1; m <= count; ++m) {
    if (glob_->Get(hook::gd::MacroScope, m) != foundation::scFloatingMenu) continue;
    foundation::TMacroRec menu;
    if (!store_->GetMacroRec(m, menu)) continue;
    const auto items = std::span(menu.MenuItems).first(std::min<std::size_t>(menu.MenuCount, menu.MenuItems.size()));
    if (std::find(items.begin(), items.end(), at) != items.end()) PostToPlayer(TRunCommand::RefreshFloatingMenus, m);
  }
  done(1);
}

}  // namespace editor
