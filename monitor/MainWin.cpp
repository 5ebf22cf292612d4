#include "monitor/MainWin.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <fstream>
#include <utility>

#include "foundation/CompanionFiles.h"
#include "foundation/HelpButtons.h"
#include "foundation/FileAssociation.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/NetLock.h"
#include "foundation/ProgramData.h"
#include "foundation/QlxFile.h"
#include "foundation/TaskIcon.h"
#include "hook/EventEngine.h"
#include "hook/HookEngine.h"
#include "hook/HookLibrary.h"
#include "base/OsPath.h"
#include "monitor/CommandText.h"
#include "monitor/FileWatch.h"
#include "monitor/TDoAMenu.h"
#include "player/Prompts.h"

namespace monitor {

namespace {

using namespace hook::gd;
using foundation::TRunCommand;
using foundation::TEditorCommand;

// The tray's pictures: the program waiting, a macro playing, a capture running.
constexpr std::string_view kLoadedPicture = "keyloom-loaded";
constexpr std::string_view kRunningPicture = "keyloom-running";
constexpr std::string_view kCapturePicture = "keyloom-capture";

// The editor's window title holds this, upper-cased; its program is ours.
constexpr std::string_view kEditorTitle = "KEYLOOM EDITOR";
constexpr std::string_view kEditorProgram = "LOOMEDIT";  // kEditorProgramFile, upper-cased
// The class of the editor's main window.
constexpr std::string_view kEditorClass = "TLoomEditMain";

// The program name without folder and without ".EXE", upper-cased.
std::string ProgramNameOf(std::string_view exe) {
  const std::size_t slash = exe.find_last_of('/');
  if (slash != std::string_view::npos) exe.remove_prefix(slash + 1);
  std::string name = UpperAscii(exe);
  if (name.size() > 4 && name.ends_with(".EXE")) name.resize(name.size() - 4);
  return name;
}

}  // namespace

TMainWin::TMainWin(platform::Platform& platform, forms::Host& host, std::string progDir,
                   std::vector<std::string> commandLine)
    : platform_(platform),
      forms_(platform, host),
      program_(platform.Profile(), std::move(progDir), forms_.Screen()),
      player_(forms_, program_),
      commandLine_(std::move(commandLine)) {
  if (commandLine_.empty()) commandLine_.emplace_back("LoomRun");
  program_.ReportError = [this](std::string_view message) {
    if (!HoldNotice("Error", message)) ShowErrorOnce(message, [&] { forms_.MessageBox(message, "Error"); });
  };
  forms_.ShowHelp = foundation::HelpPages(foundation::ProgramDataDir(platform.Processes()));
  NoticeTimer.OnTimer = [this] {
    if (!up_) return;
    NoticeTimer.SetEnabled(false);
    // Shown one after another; the box's own loop keeps serving hot keys.
    const auto notices = std::exchange(notices_, {});
    for (const auto& [caption, text] : notices) {
      if (Closing) continue;
      if (caption == "Error") ShowErrorOnce(text, [&] { player_.DoAMessage(caption, text); });
      else player_.DoAMessage(caption, text);
    }
  };
  Timer2.OnTimer = [this] { Timer2Timer(); };
  ClearTimer.OnTimer = [this] {
    ClearTimer.SetEnabled(false);
    SetMacroInUse(false);
    if (std::exchange(singleMacroPlayed_, false))
      TellEditor(static_cast<std::uint32_t>(TEditorCommand::SingleMacroPlay), foundation::smOver);
    TellRefusedQlx();
  };
  ClearWaitTimer.OnTimer = [this] {
    ClearWaitTimer.SetEnabled(false);
    if (!glob_) return;
    glob_->Set(WaitPlayback, 0);
    klx_->KlxUpWaits(*glob_);
  };
  ProgTermTimer.OnTimer = [this] { RefreshPrograms(); };
  FileWatchTimer.OnTimer = [this] { CheckMacroFile(); };
  HookTimer.OnTimer = [this] {
    HookTimer.SetEnabled(false);
    TestHooks();
  };
  HotKeyHeldTimer.OnTimer = [this] {
    HotKeyHeldTimer.SetEnabled(false);
    // One box for the keys not had, whoever has them.
    std::string text;
    const auto tell = [&text](std::string& names, int& count, std::string_view one, std::string_view many,
                              std::string_view tail) {
      if (count == 0) return;
      if (!text.empty()) text += "\n\n";
      text += kHotKeyHeldText;
      text += count > 1 ? "s " : " ";
      text += names;
      text += count > 1 ? many : one;
      text += tail;
      names.clear();
      count = 0;
    };
    tell(heldNames_, heldCount_, kHotKeyHeldOne, kHotKeyHeldMany, kHotKeyHeldTail);
    tell(keptNames_, keptCount_, kHotKeyKeptOne, kHotKeyKeptMany, kHotKeyKeptTail);
    if (!text.empty()) player_.DoAMessage("Warning", text);
  };
}

TMainWin::~TMainWin() {
  if (started_) Close();
  FormDestroy();
}

// ---- start-up ---------------------------------------------------------------

TMainWin::TStart TMainWin::Start() {
  PrepareCommandLine();
  // A second copy hands its command line to the first one and ends.
  instance_ = platform_.Kernel().ClaimInstance(kInstanceName);
  if (!instance_) {
    // A line refused is handed to nobody: the user hears why here.
    if (!startRefusal_.empty()) {
      forms_.MessageBox(startRefusal_, "Error");
      return TStart::Failed;
    }
    // A copy still starting has no window yet; one that is closing takes
    // no line: this start hands it over once the window answers, or runs
    // itself once the closing copy is gone.
    const std::uint32_t since = platform_.Clock().TickCount();
    while (!ForwardCommandLine()) {
      if ((instance_ = platform_.Kernel().ClaimInstance(kInstanceName))) break;
      if (platform_.Clock().TickCount() - since >= kClosingWaitMs) {
        forms_.MessageBox(kNotHandedOverText, "Error");
        return TStart::Failed;
      }
      platform_.Clock().Sleep(50);
    }
    if (!instance_) return TStart::Forwarded;
  }
  if (!MainBlock()) return TStart::Failed;
  started_ = true;
  if (!FormCreate()) {
    Close();
    return TStart::Failed;
  }
  return TStart::Running;
}

void TMainWin::PrepareCommandLine() {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  foundation::TStartLine line = foundation::PrepareStartParameters(
      {commandLine_.begin() + 1, commandLine_.end()}, ec ? std::string(".") : folder.string());
  commandLine_.resize(1);
  startRefusal_ = std::move(line.Refusal);
  for (std::string& p : line.Parameters) commandLine_.push_back(std::move(p));
}

bool TMainWin::ForwardCommandLine() {
  const std::string line = foundation::JoinCommandLine(commandLine_);
  platform::WindowService& windows = platform_.Windows();
  const platform::Hwnd first = windows.FindWindow(kMainClass, kMainCaption);
  // Copy-data reaches only our own programs' windows, so a foreign window with
  // the same title never sees the command line.
  platform::LResult taken = 0;
  return first != platform::kNoWindow &&
         windows.SendCopyData(first, platform::kNoWindow, kCommandLineTag, line, kForwardTimeoutMs, &taken) &&
         taken == 1;
}

void TMainWin::SystemError(std::string_view text) { forms_.MessageBox(text, kSystemErrorCaption); }

bool TMainWin::MainBlock() {
  platform::KernelService& kernel = platform_.Kernel();
  klx_ = hook::THookLibrary::Open(kernel);
  if (!klx_) {
    SystemError(kNoMappingText);
    return false;
  }
  klx_->OnCall = [this](std::string_view name) {
    if (KlxTrace) KlxTrace(name);
  };
  glob_ = std::make_unique<hook::TGlobData>();
  std::vector<std::string_view> names(std::begin(hook::kLibraryMutexNames), std::end(hook::kLibraryMutexNames));
  names.push_back(hook::kSwapMutexName);
  for (std::string_view name : names) {
    std::unique_ptr<platform::NamedMutex> mutex = kernel.CreateMutex(name);
    if (!mutex) {
      SystemError(kNoMutexText);
      return false;
    }
    mutexes_.push_back(std::move(mutex));
  }
  // The library's engine runs in this program: it is what installs the hooks.
  engine_ = std::make_unique<hook::THookEngine>(*klx_, platform_);
  engine_->OnGrabsLost = [this] { ReportHeldHotKeys(); };
  // The engine dropped a dead program's window from the table: our image follows.
  engine_->OnGroupChanged = [this](hook::TGlobGroup group) {
    TellSelf(static_cast<std::uint32_t>(TRunCommand::ReadGroup), group);
  };

  foundation::LoadSettings(program_);
  foundation::LoadFloatingMenuSettings(program_);
  HookTrace = foundation::IsYes(platform_.Profile().GetString("Misc", "Hook Trace", "No", 3, foundation::kSettingsFile));
  lock_ = std::make_unique<foundation::TNetLock>(program_, platform_.Windows(), platform_.Clock());
  lock_->Reload = [this](foundation::TSyncReload) { ReloadEverything(); };
  lock_->OpenSyncFile();
  for (std::size_t i = 1; i < commandLine_.size(); ++i)
    if (commandLine_[i] == "/S") program_.Settings.UseTray = true;
  return true;
}

bool TMainWin::FormCreate() {
  platform::WindowService& windows = platform_.Windows();
  platform::WindowSpec spec;
  spec.Title = std::string(kMainCaption);
  spec.ClassName = std::string(kMainClass);
  spec.TopLevel = true;
  spec.Visible = false;
  spec.ToolWindow = true;
  spec.Bounds = {1, 1, 1, 1};
  window_ = windows.CreateWindow(
      spec, [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
        return WindowProc(msg, wp, lp);
      });

  // 1 … 2: start values and the macro file.
  CloseAfterMacro = false;
  EditorAllowed = true;
  CaptureFileClosed = true;
  Closing = EditorFound = EditorSearched = false;
  CapitaliseFirst = AppendTerminator = false;
  SnipwordTerminator = ' ';
  player_.OnCloseAfterMacro = [this] { CloseAfterMacro = true; TellSelf(static_cast<std::uint32_t>(TRunCommand::Terminate), 0); };
  player_.OnPlayOver = [this] { TellRefusedQlx(); };
  store_ = std::make_unique<foundation::TMacroStore>(program_, *glob_, *klx_, platform_.Clock(),
                                                     foundation::TStoreRole::Tray);
  store_->Tell = [this](std::uint32_t code, std::int32_t arg) { TellEditor(code, arg); };
  // Which program says that the file ends with a piece of a macro is
  // LoomRun's choice, made once its keys are taken (TellDamagedFile).
  store_->TellsPartialTail = false;
  player_.Links = {store_.get(), lock_.get(), glob_.get(), klx_.get(), this};
  store_->ReloadMacroFile();
  // Another program's change of the file is heard as it comes, not only
  // when a key, a Snipword or a window LoomRun answers comes next. Notices
  // come in bursts while a file is written: the look waits for a short
  // quiet, but never longer than that while they go on.
  fileWatch_ = std::make_unique<TFileWatch>([this] {
    if (!FileWatchTimer.Enabled() || FileWatchTimer.Interval() > kFileNoticeMs) CheckMacroFileIn(kFileNoticeMs);
  });
  WatchMacroFile();

  // 3: outside commands arrive as the registered message, ahead of everything else.
  CommandMessage = windows.RegisterWindowMessage(kCommandMessageName);
  oldWindowProc_ = windows.SetHandler(
      window_, [this](platform::Hwnd w, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
        if (CommandMessage != 0 && msg == CommandMessage) {
          if (lp > 0 && lp < 256) {
            CommandNickname.Append(std::string(1, static_cast<char>(lp)));
          } else {
            const std::string line = CommandNickname.Str();
            CommandNickname = std::string_view{};
            ReceiveCommandLine(line);
          }
          return platform::LResult{0};
        }
        return oldWindowProc_ ? oldWindowProc_(w, msg, wp, lp) : platform::LResult{0};
      });

  // 4 … 5
  PopupMenuShown = false;
  player_.State.PauseWindowOpen = false;
  CaptureRunning = false;
  IsWin32 = IsWindowsNT = true;
  AttachForFocus = false;

  // 6: the key-remap map; the remap hook only when a key is remapped.
  platform::KernelService& kernel = platform_.Kernel();
  swapMap_ = hook::TSwapMap::Create(kernel);
  if (!swapMap_) {
    forms_.MessageBox(kNoMappingText, kSystemErrorCaption);
    return false;
  }
  swapMap_->Set(hook::swapmap::MainWindow, window_);
  swapMap_->Set(hook::swapmap::Reserved103, 0);
  GetSwapFile();

  // 7: the window-hook map.
  cbtMap_ = hook::TCBTMap::Create(kernel);
  if (!cbtMap_) {
    forms_.MessageBox(kNoMappingText, kSystemErrorCaption);
    return false;
  }
  cbtMap_->Set(hook::cbtmap::MainWindow, window_);
  cbtMap_->Set(hook::cbtmap::MainWindow2, window_);
  cbtMap_->Set(hook::cbtmap::MainWindow3, window_);
  cbtMap_->Set(hook::cbtmap::IsNT, 1);
  cbtHookHandle_ = klx_->KlxHookCBT();
  if (cbtHookHandle_ == 0) ReportHookFailure(2, "window changes");
  cbtMap_->Set(hook::cbtmap::HookHandle, cbtHookHandle_);

  // 8 … 9
  LastWindow = LastForeignWindow = window_;
  StartValues();

  // 10: the command line.
  BrowseMode = false;
  StartNicknameSet = StartQLXPathSet = false;
  program_.SaveAllowed = true;
  // Each parameter in order; a file's or a nickname's words are its value, not switches.
  for (const foundation::TSwitchArg& a : foundation::CommandLineSwitches(commandLine_)) ProcessParam(a);
  if (!startRefusal_.empty()) program_.ReportError(startRefusal_);
  RemoveEmptyCaptures();
  if (NoIni) program_.SaveAllowed = false;
  foundation::SaveCurrentFile(program_);
  foundation::SaveMiscSettings(program_);
  foundation::SaveNetworkSettings(program_);

  // 11 … 13
  MyTimer.SetInterval(static_cast<std::uint32_t>(program_.Settings.TimerSeconds) * 1000u);
  forms_.SetScreenSize(platform_.Windows().ScreenSize().Width, platform_.Windows().ScreenSize().Height);
  mainIcon_ = std::make_unique<foundation::TTaskIcon>(platform_);
  mainIcon_->SetIcon(kLoadedPicture);
  mainIcon_->SetToolTip(player::kIdleTip);
  mainIcon_->OnClick = [this] { TaskIcon1Click(); };
  mainIcon_->OnRightClick = [this](int x, int y) { TaskIcon1RightClick(x, y); };
  captureIcon_ = std::make_unique<foundation::TTaskIcon>(platform_);
  captureIcon_->SetIcon(kCapturePicture);
  captureIcon_->SetTaskIconID(1);
  player_.SetTrayIcon(mainIcon_.get(), std::string(kLoadedPicture), std::string(kRunningPicture));
  player_.State.MacroRunning = false;
  if (program_.Settings.UseTray) mainIcon_->SetActive(true);
  DoMenuTaskIcon();
  CheckAndSetTime();

  // 14: shared-file polling in network mode.
  lock_->Start();

  // 17 … 18
  // A start that plays a macro (a single-macro file, a macro by nickname)
  // plays it into the window in front: the editor, started or brought
  // forward now, would take the keys (and a test run's editor has stepped
  // aside for them).
  if (!BrowseMode && program_.Settings.StartEditor && EditorAllowed && !StartQLXPathSet && !StartNicknameSet)
    ActivateMe();
  if (!program_.Settings.FileAssociationCreated) foundation::CreateFileAssociation(program_, platform_);
  platform::InputService& input = platform_.Input();
  CapsLockOn = (input.GetKeyState(platform::vk::CAPITAL) & 1) != 0;
  NumLockOn = (input.GetKeyState(platform::vk::NUMLOCK) & 1) != 0;
  ScrollLockOn = (input.GetKeyState(platform::vk::SCROLL) & 1) != 0;
  LoadUpFloaters();
  LoadUpMouse();

  Timer2.SetEnabled(true);
  up_ = true;
  return true;
}

bool TMainWin::HoldNotice(std::string_view caption, std::string_view text) {
  if (up_) return false;
  // A file that is loaded twice while starting ("/F") says the same once.
  const auto same = [&](const auto& n) { return n.first == caption && n.second == text; };
  if (std::ranges::find_if(notices_, same) == notices_.end()) notices_.emplace_back(caption, text);
  NoticeTimer.SetEnabled(true);
  return true;
}

void TMainWin::ShowErrorOnce(std::string_view text, const std::function<void()>& show) {
  if (std::ranges::find(errorsUp_, text) != errorsUp_.end()) return;
  errorsUp_.emplace_back(text);
  show();
  errorsUp_.erase(std::ranges::find(errorsUp_, text));
}

void TMainWin::StartValues() {
  hook::TGlobData& g = *glob_;
  hook::THookLibrary& klx = *klx_;
  g.Set(CaptureState, 0);
  g.Set(CaptureDoubleAlt, 0);
  g.Set(StopKeyCtrl, 0);
  g.Set(StopKeyAlt, 0);
  g.Set(StopKeyShift, 0);
  g.Set(StopKeyState, 0);
  g.Set(Reserved4, 0);
  g.Set(Reserved14320, 0);
  g.Set(StopKeyCode, 0);
  g.Set(IsNT, 1);
  g.Set(ButtonsSwapped, platform_.Input().MouseButtonsSwapped() ? 1 : 0);
  klx.KlxUpCapture(g);
  klx.KlxUpInit(g);
  g.Set(IdleSchedule, 0);
  g.Set(IdleFired, 0);
  g.Set(IdleSeconds, 0);
  klx.KlxUpIdle(g);
  g.Set(PlayerWindow, window_);
  klx.KlxUpWindow(g);
  g.Set(HotKeyEntryWindow, window_);
  g.Set(HotKeyEntrySet, 0);
  g.Set(CaptureWindow, window_);
  g.Set(CaptureWindowSet, 0);
  klx.KlxUpWindow2(g);
  g.Set(TopProgram, base::ShortString<250>{});
  // The window in front now is in front as much as one that comes there
  // later: the macros bound to its program are chosen from the first key on,
  // not only after the next window has come forward. Its title macros do
  // not play: nothing came to the front.
  if (const platform::Hwnd front = platform_.Windows().GetForegroundWindow();
      front != platform::kNoWindow && !platform_.Windows().GetWindowText(front).empty())
    NoteWindowInFront(front);
  else
    klx.KlxUpProg(g);
  g.Set(CaptureOn, 0);
  klx.KlxUpCaptureOn(g);
  g.Set(WaitClick, 0);
  g.Set(WaitKey, 0);
  g.Set(WaitText, 0);
  g.Set(WaitPlayback, 0);
  klx.KlxUpWaits(g);
  g.Set(MouseKindInUse, 0);
  g.Set(MouseKind3InUse, 0);
  g.Set(MouseKind2InUse, 0);
  klx.KlxUpMouseClk(g);
  for (int i = 1; i <= hook::kMaxRunningPrograms; ++i) g.Set(RunningPrograms, i, base::ShortString<25>{});
  g.Set(RunningProgramCount, 0);
  klx.KlxUpProgs(g);
  SetHotKeys();
  HookTheKeyboard();
  HookTheMouse();
}

void TMainWin::ProcessParam(const foundation::TSwitchArg& param) {
  foundation::TSettingsRec& s = program_.Settings;
  const std::string& value = param.Value;
  switch (param.Switch) {
    case TSwitch::Browse: BrowseMode = true; break;
    case TSwitch::AutoSync: s.AutoSync = true; break;
    case TSwitch::File:
      // A file that does not exist is ignored.
      if (foundation::FileExists(value)) {
        s.CurrentFile = value;
        lock_->OpenSyncFile();
        store_->ReloadMacroFile();
        SetHotKeys();
        CheckAndSetTime();
      }
      break;
    case TSwitch::Nickname:
      StartNickname = UpperAscii(value);
      StartNicknameSet = true;
      break;
    case TSwitch::QlxFile:
      StartQLXPath = value;
      StartQLXPathSet = true;
      break;
    case TSwitch::NetworkMode:
      s.NetworkMode = true;
      lock_->OpenSyncFile();
      break;
    case TSwitch::SyncMinutes:
      if (const int minutes = SyncMinutesOf(param.Arg)) s.SyncMinutes = static_cast<std::uint16_t>(minutes);
      break;
    case TSwitch::NoIni: NoIni = true; break;
    case TSwitch::TrayOn: s.UseTray = true; break;
    case TSwitch::TrayOff: s.UseTray = false; break;
    case TSwitch::EditorOff: s.StartEditor = false; break;
    case TSwitch::EditorOn: s.StartEditor = true; break;
    case TSwitch::NoEditor: EditorAllowed = false; break;
    case TSwitch::None: break;
  }
}

void TMainWin::ReceiveCommandLine(std::string_view text) {
  // The three values of a second start's line, each run in its turn; a
  // single-macro file and a nickname together play in a first start's order.
  std::string value, nicknameValue, qlxValue;
  const std::string line = UpperAscii(text);
  const bool nickname = SwitchValue(line, "/A", nicknameValue);
  const bool qlx = SwitchValue(text, "/QLX", qlxValue);
  if (nickname && !qlx) {
    CommandNickname = nicknameValue;
    platform_.Windows().PostMessage(window_, kExternalCommand, 0, 0);
  }
  // A path too long for its field is refused, not cut to another file's name.
  const auto fits = [this](const std::string& path) {
    if (path.size() <= base::ShortString<>::Capacity) return true;
    notices_.emplace_back("Error", foundation::FileNameTooLongText(path));
    NoticeTimer.SetEnabled(true);
    return false;
  };
  const bool file = SwitchValue(text, "/F", value);
  if (file && fits(value)) {
    CommandFile = value;
    // Switched before the second start hears back, so that a hot key of the
    // new file pressed as soon as it has ended plays; a box the load raises
    // comes after the answer.
    const bool up = std::exchange(up_, false);
    WMExternalCommand(1);
    up_ = up;
  }
  if (qlx && fits(qlxValue)) {
    forwardedQlx_.push_back({qlxValue, nickname ? std::optional<std::string>(nicknameValue) : std::nullopt});
    platform_.Windows().PostMessage(window_, kExternalCommand, kForwardedCommand, 2);
  }
}

void TMainWin::Timer2Timer() {
  Timer2.SetEnabled(false);
  if (StartQLXPathSet) {
    StartQLXPathSet = false;
    CommandQLXPath = StartQLXPath;
    WMExternalCommand(2);
  }
  if (StartNicknameSet) {
    StartNicknameSet = false;
    CommandNickname = StartNickname.View();
    WMExternalCommand(0);
  }
  // Start-up macros in file order; one whose window or program cannot be
  // brought up ends the series.
  // They play as timed macros do: no in-use flag, no marker key.
  const int count = MacrosInTable();
  for (int n = 1; n <= count && !Closing; ++n) {
    foundation::TMacroRec rec;
    if (!store_->GetMacroRec(n, rec)) continue;
    if (rec.Activation != foundation::acTimedMacro || rec.SchedKind != foundation::skAtStartUp || rec.Active == 0)
      continue;
    if (!PlayTimedMacro(n)) break;
  }
}

int TMainWin::Run() {
  platform::WindowService& windows = platform_.Windows();
  windows.PumpUntil([&] { return windows.QuitReceived() || closed_; }, platform::kInfinite);
  Close();
  return 0;
}

// ---- shut-down --------------------------------------------------------------

void TMainWin::Close() {
  if (closed_ || !started_) return;
  closed_ = true;
  // Closed while a macro plays: it types nothing more.
  if (player_.State.MacroRunning) player_.EndForClose();
  platform::WindowService& windows = platform_.Windows();
  // WM_QUIT goes only to our own editor, never to a window that just looks like it.
  if (EditorStillThere() || GetEditor()) windows.PostMessage(EditorWindow, platform::WM_QUIT, 10, 0);
  ClearMenuOnTop();
  Closing = true;
  Timer2.SetEnabled(false);
  ClearTimer.SetEnabled(false);
  ClearWaitTimer.SetEnabled(false);
  HookTimer.SetEnabled(false);
  ProgTermTimer.SetEnabled(false);
  MyTimer.SetEnabled(false);
  FileWatchTimer.SetEnabled(false);
  fileWatch_.reset();
  if (klx_ && glob_) {
    klx_->KlxUnHook(glob_->Get(KeyboardHookHandle));
    klx_->KlxUnHook(glob_->Get(MouseHookHandle));
    if (RemapActive) klx_->KlxUnHook(swapHookHandle_);
    klx_->KlxUnHook(cbtHookHandle_);
  }
  cbtMap_.reset();
  swapMap_.reset();
  if (program_.SaveAllowed) foundation::SaveSettings(program_);
  mainIcon_.reset();
  captureIcon_.reset();
  MenuIcons.clear();
  player_.SetTrayIcon(nullptr, {}, {});
  player_.Links = {};
  windows.PostQuitMessage(0);
}

void TMainWin::FormDestroy() {
  if (window_ == platform::kNoWindow) return;
  platform::WindowService& windows = platform_.Windows();
  if (oldWindowProc_) windows.SetHandler(window_, oldWindowProc_);
  windows.DestroyWindow(window_);
  window_ = platform::kNoWindow;
}

// ---- the editor -------------------------------------------------------------

bool TMainWin::IsOurEditor(platform::Hwnd w) {
  platform::WindowService& windows = platform_.Windows();
  // The title first: it rules out nearly every window of the desktop, and
  // reading it is cheaper than asking whether the window still exists.
  if (!Contains(UpperAscii(windows.GetWindowText(w)), kEditorTitle) || !windows.IsWindow(w)) return false;
  const std::uint32_t pid = windows.GetWindowProcessId(w);
  if (pid == 0) return false;
  // The window's own process alone: a look at every process of the desktop
  // at each word to the editor made LoomRun slow while the editor was open.
  const std::optional<platform::ProcessInfo> p = platform_.Processes().FindProcess(pid);
  if (!p || ProgramNameOf(p->ExeName) != kEditorProgram) return false;
  EditorPid = pid;
  return true;
}

bool TMainWin::GetEditor() {
  platform::WindowService& windows = platform_.Windows();
  std::vector<platform::Hwnd> found = windows.EnumWindows();
  // Before its first show (its first-start questions come first) the
  // editor's window is in no window manager's list, but in its program's.
  found.push_back(windows.FindWindow(kEditorClass, {}));
  for (platform::Hwnd w : found) {
    if (w == platform::kNoWindow || !IsOurEditor(w)) continue;
    EditorFound = EditorSearched = true;
    EditorWindow = w;
    return true;
  }
  return false;
}

bool TMainWin::EditorStillThere() {
  if (!EditorFound) return false;
  if (IsOurEditor(EditorWindow)) return true;
  // The editor ended without telling us, or its window went: look again next time.
  EditorFound = EditorSearched = false;
  EditorWindow = platform::kNoWindow;
  EditorPid = 0;
  return false;
}

void TMainWin::TellEditor(std::uint32_t code, std::int32_t arg) {
  if (tellsHeld_ > 0) {
    heldTells_.emplace_back(code, arg);
    return;
  }
  if (!EditorStillThere() && !EditorSearched) GetEditor();
  if (EditorFound) platform_.Windows().PostMessage(EditorWindow, foundation::kCommandMessage, code, arg);
}

TMainWin::TTellEditorAfter::TTellEditorAfter(TMainWin& main) : main_(main) { ++main_.tellsHeld_; }

TMainWin::TTellEditorAfter::~TTellEditorAfter() {
  if (--main_.tellsHeld_ > 0) return;
  const auto tells = std::exchange(main_.heldTells_, {});
  if (tells.empty()) return;
  // The editor is looked for once for all of them.
  if (!main_.EditorStillThere() && !main_.EditorSearched) main_.GetEditor();
  if (!main_.EditorFound) return;
  platform::WindowService& windows = main_.platform_.Windows();
  for (const auto& [code, arg] : tells) windows.PostMessage(main_.EditorWindow, foundation::kCommandMessage, code, arg);
}

void TMainWin::TellSelf(std::uint32_t code, std::int32_t arg) {
  platform_.Windows().PostMessage(window_, foundation::kCommandMessage, code, arg);
}

void TMainWin::ActivateMe() {
  if (BrowseMode) {
    forms_.MessageBox(kBrowseModeText, "Notice");
    return;
  }
  if (!EditorStillThere() && !EditorSearched) GetEditor();
  if (EditorFound) {
    platform::WindowService& windows = platform_.Windows();
    windows.SetFocus(EditorWindow);
    windows.SetForegroundWindow(EditorWindow);
    return;
  }
  platform::LaunchRequest launch;
  launch.Program = platform_.Processes().ExecutableDir() + "/" + std::string(foundation::kEditorProgramFile);
  launch.Args = {std::string(foundation::kEditorLaunchToken), "/RH" + std::to_string(window_)};
  // A missing editor program makes the start fail silently.
  platform_.Processes().Launch(launch);
}

// ---- what hangs on the macro file ----------------------------------------------

void TMainWin::SetHotKeys() {
  // Every load of a file ends here: the watch follows the file in use.
  WatchMacroFile();
  foundation::SetHotKeys(*glob_, *klx_);
  RetakeHotKeys();
  TellEditor(TEditorCommand::ReadGroup, hook::ggHotKeys);
  LoadSnipwords();
  // What a write still going on holds back is looked at once it has settled.
  if (!settleHeld_) TellDamagedFile();
}

bool TMainWin::UserInEditor() {
  if (!EditorStillThere() && !EditorSearched) GetEditor();
  if (!EditorFound) return false;
  const platform::Hwnd front = platform_.Windows().GetForegroundWindow();
  return front != platform::kNoWindow && platform_.Windows().GetWindowProcessId(front) == EditorPid;
}

void TMainWin::TellDamagedFile() {
  // Once for each state of the file, whichever reading found it.
  if (!store_->DamageToTell()) return;
  // The editor asked for this reading: it has read the file itself, and
  // said it.
  if (atEditorsWord_) return;
  // Said once, by the program the user works in.
  if (UserInEditor()) return TellEditor(TEditorCommand::ReloadAll, foundation::kReloadTellsDamage);
  // After what is being done now (a reading that takes its keys first).
  notices_.emplace_back("Error", std::string(foundation::kPartialRecordText));
  NoticeTimer.SetEnabled(true);
}

void TMainWin::GetSwapFile() {
  if (!swapMap_) return;
  const std::optional<std::string> unusable =
      foundation::GetSwapFile(program_, program_.Settings.CurrentFile.View(), foundation::TraySwapAccess(*swapMap_));
  // Said once per damaged file, not at every reload that meets it again.
  if (unusable && *unusable != swapFileReported_ && program_.ReportError)
    program_.ReportError("The key remap file " + *unusable +
                         " is damaged or could not be read, so no keys are remapped from it.  The file has been "
                         "left as it is.");
  swapFileReported_ = unusable.value_or("");
  // Every reload brings the remap hook in step with the table: installed when
  // a key is remapped, removed when none is any more.
  const bool wanted = hook::SwapsInUse(swapMap_->Get(hook::swapmap::SwapTable));
  if (wanted == RemapActive) return;
  if (wanted) {
    swapHookHandle_ = klx_->KlxHookSwap();
    RemapActive = swapHookHandle_ != 0;
  } else {
    klx_->KlxUnHook(swapHookHandle_);
    swapHookHandle_ = 0;
    RemapActive = false;
  }
  swapMap_->Set(hook::swapmap::HookHandle, swapHookHandle_);
}

void TMainWin::ReloadEverything() {
  const TTellEditorAfter after(*this);
  ClearMenuTaskIcon();
  ClearMenuOnTop();
  ClearMouse();
  store_->ReloadMacroFile();
  GetSwapFile();
  SetHotKeys();
  CheckAndSetTime();
  DoMenuTaskIcon();
  LoadUpFloaters();
  LoadUpMouse();
}

namespace {

// How long ago the file was last written; nothing when it cannot be told.
std::optional<std::int64_t> WrittenAgoMs(std::string_view file) {
  struct stat st {};
  if (::stat(base::ToOsPath(file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const std::int64_t ms = (static_cast<std::int64_t>(now.tv_sec) - st.st_mtim.tv_sec) * 1000 +
                          (static_cast<std::int64_t>(now.tv_nsec) - st.st_mtim.tv_nsec) / 1000000;
  return std::max<std::int64_t>(ms, 0);
}

}  // namespace

void TMainWin::WatchMacroFile() {
  if (fileWatch_) fileWatch_->Watch(program_.Settings.CurrentFile.Str());
}

void TMainWin::CheckMacroFileIn(std::uint32_t ms) {
  FileWatchTimer.SetInterval(std::max<std::uint32_t>(ms, 1));
  FileWatchTimer.SetEnabled(true);
}

void TMainWin::CheckMacroFile() {
  FileWatchTimer.SetEnabled(false);
  WatchMacroFile();
  if (Closing) return;
  // A play or a capture keeps the macros it started with; the file is
  // looked at once it is over.
  if (player_.State.MacroRunning || CaptureRunning) return CheckMacroFileIn(250);
  if (ReadFileAgainIfMoved() || !settleHeld_) return;
  // The last load came while another program wrote the file. Once the
  // writes have settled without moving a record, what it held back is done.
  const std::optional<std::int64_t> ago = WrittenAgoMs(program_.Settings.CurrentFile.View());
  if (ago && *ago < static_cast<std::int64_t>(kFileSettleMs))
    return CheckMacroFileIn(static_cast<std::uint32_t>(kFileSettleMs - *ago) + 1);
  settleHeld_ = false;
  if (!ago) return;
  if (store_->PartialTail()) return TellDamagedFile();
  const TTellEditorAfter after(*this);
  const int count = MacrosInTable();
  store_->AddSystemMacros();
  if (MacrosInTable() != count) SetHotKeys();
}

bool TMainWin::ReadFileAgainIfMoved() {
  // A file written a moment ago may be in the middle of another program's
  // write: its whole records are taken now, and what a load would add or
  // tell of its end waits until the writes have settled. A file that ends
  // with a piece of a record is never written by us (the store refuses).
  const std::optional<std::int64_t> ago = WrittenAgoMs(program_.Settings.CurrentFile.View());
  const bool writing = ago && *ago < static_cast<std::int64_t>(kFileSettleMs);
  if (!store_->FileMoved()) return false;
  // The keys of the file as it is now are taken before the editor hears of
  // it: a key pressed meanwhile plays what the file holds.
  const TTellEditorAfter after(*this);
  ClearMenuTaskIcon();
  ClearMenuOnTop();
  ClearMouse();
  store_->OthersWriting = writing;
  store_->ReloadMacroFile();
  store_->OthersWriting = false;
  settleHeld_ = writing;
  if (writing) CheckMacroFileIn(static_cast<std::uint32_t>(kFileSettleMs - *ago) + 1);
  SetHotKeys();
  CheckAndSetTime();
  DoMenuTaskIcon();
  LoadUpFloaters();
  LoadUpMouse();
  // The editor knew the file as LoomRun did: it reads it too.
  TellEditor(TEditorCommand::ReloadAll, 0);
  return true;
}

void TMainWin::FollowFileReadAgain() {
  ClearMenuTaskIcon();
  ClearMenuOnTop();
  ClearMouse();
  SetHotKeys();
  CheckAndSetTime();
  DoMenuTaskIcon();
  LoadUpFloaters();
  LoadUpMouse();
}

// ---- hooks ------------------------------------------------------------------

void TMainWin::ReportHookFailure(int which, std::string_view name) {
  // Once per hook and run: the repair may try again without a box each time.
  if (hookFailureShown_[which]) return;
  hookFailureShown_[which] = true;
  const std::string text = std::string(kHookFailedText) + std::string(name) + std::string(kHookFailedTail);
  if (!HoldNotice("Error", text)) player_.DoAMessage("Error", text);
}

void TMainWin::HookTheKeyboard() {
  const std::uint32_t handle = klx_->KlxHookKeyboard();
  glob_->Set(KeyboardHookHandle, handle);
  klx_->KlxUpKeyHook(*glob_);
  if (handle == 0) ReportHookFailure(0, "keyboard");
  ReportHeldHotKeys();
}

void TMainWin::UnHookTheKeyboard() {
  klx_->KlxUnHook(glob_->Get(KeyboardHookHandle));
  glob_->Set(KeyboardHookHandle, 0);
}

void TMainWin::HookTheMouse() {
  const std::uint32_t handle = klx_->KlxHookMouse();
  glob_->Set(MouseHookHandle, handle);
  klx_->KlxUpMouseHook(*glob_);
  if (handle == 0) ReportHookFailure(1, "mouse");
}

void TMainWin::UnHookTheMouse() {
  klx_->KlxUnHook(glob_->Get(MouseHookHandle));
  glob_->Set(MouseHookHandle, 0);
}

void TMainWin::RetakeHotKeys() {
  // A key another program held at the last try may be free now: the user
  // who closed that program reloads and expects the key to work.
  if (!engine_) return;
  engine_->Sync(true);
  ReportHeldHotKeys();
}

void TMainWin::ReportHeldHotKeys() {
  if (!engine_) return;
  const std::vector<hook::TGrab> taken = engine_->Grabs(), refused = engine_->Refused();
  const hook::TGlobTable& table = klx_->Table();
  for (int code = 0; code < hook::kHotKeyCodeCount; ++code) {
    const auto i = static_cast<std::size_t>(code);
    if (table.Get(HotKeyInUse, code) == 0) {
      // Told again when a macro gains it again.
      keysAsked_.reset(i);
      keptKeys_.reset(i);
      continue;
    }
    const std::optional<hook::TGrab> grab = hook::HotKeyGrab(code);
    if (!grab) continue;
    // The keyboard map may give the key to the X server, which then acts on
    // it itself and hands no press to anyone: asked once as a macro gains
    // the key (at the start, a reload, a macro saved with it), told then.
    if (!keysAsked_.test(i)) {
      keysAsked_.set(i);
      if (platform_.Input().KeptByDesktop(grab->Vk, grab->Modifiers)) {
        keptKeys_.set(i);
        if (keptCount_++ > 0) keptNames_ += ", ";
        keptNames_ += foundation::HotKeyNames()[i].Str();
      }
    }
    if (keptKeys_.test(i)) continue;
    // Told again only after it was had in between, not at each retry.
    if (std::ranges::find(taken, *grab) != taken.end()) heldTold_.reset(static_cast<std::size_t>(code));
    if (std::ranges::find(refused, *grab) == refused.end() || heldTold_.test(static_cast<std::size_t>(code))) continue;
    heldTold_.set(static_cast<std::size_t>(code));
    if (heldCount_++ > 0) heldNames_ += ", ";
    heldNames_ += foundation::HotKeyNames()[static_cast<std::size_t>(code)].Str();
  }
  if (heldCount_ > 0 || keptCount_ > 0) HotKeyHeldTimer.SetEnabled(true);
}

void TMainWin::RestoreHooks() {
  UnHookTheKeyboard();
  HookTheKeyboard();
  UnHookTheMouse();
  HookTheMouse();
}

void TMainWin::TestHooks() {
  if (!player_.State.MacroRunning) RestoreHooks();
}

// ---- running programs and windows -------------------------------------------------

std::vector<std::string> TMainWin::RunningProgramNames() {
  std::vector<std::string> names;
  for (const platform::ProcessInfo& p : platform_.Processes().ListProcesses()) names.push_back(UpperAscii(p.ExeName));
  return names;
}

void TMainWin::RefreshPrograms() {
  const std::vector<std::string> names = RunningProgramNames();
  const int count = static_cast<int>(std::min<std::size_t>(names.size(), hook::kMaxRunningPrograms));
  bool changed = glob_->Get(RunningProgramCount) != count;
  for (int i = 1; i <= hook::kMaxRunningPrograms; ++i) {
    const base::ShortString<25> name(i <= count ? std::string_view(names[static_cast<std::size_t>(i - 1)]) : "");
    if (glob_->Get(RunningPrograms, i) != name) changed = true;
    glob_->Set(RunningPrograms, i, name);
  }
  glob_->Set(RunningProgramCount, count);
  klx_->KlxUpProgs(*glob_);
  if (changed && program_.Settings.AutoHooks) HookTimer.SetEnabled(true);
}

void TMainWin::WindowActivated(platform::Hwnd w) {
  platform::WindowService& windows = platform_.Windows();
  if (w == platform::kNoWindow || windows.GetWindowText(w).empty()) return;
  NoteWindowInFront(w);
  CheckForWindowMacros(UpperAscii(windows.TitleToCompare(w)));
}

void TMainWin::NoteWindowInFront(platform::Hwnd w) {
  LastWindow = w;
  if (platform_.Windows().GetWindowProcessId(w) != platform_.Processes().CurrentProcessId()) LastForeignWindow = w;
  glob_->Set(TopProgram, base::ShortString<250>(ProgramOfWindow(w)));
  klx_->KlxUpProg(*glob_);
}

bool TMainWin::ActivateWindowTitled(std::string_view title) {
  // An empty title names no window (a scope a file holds without its name).
  if (title.empty()) return false;
  platform::WindowService& windows = platform_.Windows();
  const std::string wanted = UpperAscii(title);
  platform::Hwnd found = platform::kNoWindow;
  const std::vector<platform::Hwnd> all = windows.EnumWindows();
  for (platform::Hwnd w : all)
    if (UpperAscii(windows.TitleToCompare(w)) == wanted) {
      found = w;
      break;
    }
  if (found == platform::kNoWindow)
    for (platform::Hwnd w : all)
      if (Contains(UpperAscii(windows.TitleToCompare(w)), wanted)) {
        found = w;
        break;
      }
  if (found == platform::kNoWindow) return false;
  if (windows.IsIconic(found)) windows.ShowWindow(found, platform::ShowCommand::Restore);
  if (!windows.SetForegroundWindow(found)) return false;
  LastActivatedWindow = found;
  return true;
}

bool TMainWin::ActivateProgram(std::string_view program) {
  if (program.empty()) return false;
  platform::WindowService& windows = platform_.Windows();
  const std::string wanted = UpperAscii(program);
  for (const platform::ProcessInfo& p : platform_.Processes().ListProcesses()) {
    if (!Contains(UpperAscii(p.ExeName), wanted)) continue;
    for (platform::Hwnd w : windows.EnumWindows()) {
      if (windows.GetWindowProcessId(w) != p.Pid || !windows.IsWindowVisible(w)) continue;
      if (windows.IsIconic(w)) windows.ShowWindow(w, platform::ShowCommand::Restore);
      if (!windows.SetForegroundWindow(w)) return false;
      LastActivatedWindow = w;
      return true;
    }
  }
  return false;
}

}  // namespace monitor
