#pragma once
// TMainWin: the tray program LoomRun as one object. It owns everything the
// program keeps for its life: the form context and the program context with
// the settings, the player, the hook library's table with its engine, the
// program's image of the activation table, the macro store, the network
// lock, the key-remap and window-hook maps, the tray icons and the timers.
//
// Its main window is a hidden message window titled "Keyloom Player"; the
// hook library, the editor, a second start of the program and outside
// programs reach it only by messages. Start runs the program up to its
// message loop; Run runs the loop; Close shuts it down in its order.
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ShortString.h"
#include "forms/Context.h"
#include "forms/Timer.h"
#include "foundation/CommandCodes.h"
#include "foundation/CaptureFile.h"
#include "foundation/CommandSwitches.h"
#include "foundation/MacroRec.h"
#include "foundation/ProgramContext.h"
#include "hook/GlobData.h"
#include "hook/HotKeyCodes.h"
#include "hook/SharedMaps.h"
#include "hook/SnipwordMatch.h"
#include "foundation/Schedule.h"
#include "platform/Platform.h"
#include "player/Player.h"

namespace foundation {
class TMacroStore;
class TNetLock;
class TTaskIcon;
}  // namespace foundation
namespace hook {
class THookEngine;
class THookLibrary;
}  // namespace hook
namespace player {
class TPauseMacro;
}

namespace monitor {

class TDoAMenu;
class TFileWatch;

// Whether `part` occurs in `text`; an empty part always does.
inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Whether the window or program a Window or Program scope names is the one
// in front: its name occurs in `textUpper`, the window's title or its
// program's name upper-cased. An empty name names no window and no program;
// a file may hold one, and it must not take a key from every other macro.
inline bool ScopeHolds(std::string_view textUpper, std::string_view scopeName) {
  return !scopeName.empty() && Contains(textUpper, foundation::UpperAscii(scopeName));
}

// The main window's title and class: a second start finds the running copy by them.
inline constexpr std::string_view kMainCaption = "Keyloom Player";
inline constexpr std::string_view kMainClass = foundation::kPlayerWindowClass;
// The single-instance name, and the registered message of outside commands.
inline constexpr std::string_view kInstanceName = "KLXEX321Z";
inline constexpr std::string_view kCommandMessageName = "LoomRun";
// Tags the copy-data of a second start: its whole command line.
inline constexpr std::uintptr_t kCommandLineTag = 0x4B4C434C;
// How long a second start waits for the running copy to take its command line.
inline constexpr std::uint32_t kForwardTimeoutMs = 5000;
// How long a second start waits for a copy that is closing to be gone.
inline constexpr std::uint32_t kClosingWaitMs = 30000;

// A second start whose line the running copy neither took nor made way for.
inline constexpr std::string_view kNotHandedOverText =
    "Keyloom is already running and did not answer.  The command line was not carried out.";

// How soon after a notice of a change the macro file is looked at (notices
// come in bursts while a file is written), and how long a file must stay
// unwritten before a piece of a record at its end counts as its end rather
// than a write in progress.
inline constexpr std::uint32_t kFileNoticeMs = 20;
inline constexpr std::uint32_t kFileSettleMs = 1500;

inline constexpr std::string_view kSystemErrorCaption = "System Error";
inline constexpr std::string_view kNoMappingText = "Memory Mapped File could not be created.  Keyloom will terminate.";
inline constexpr std::string_view kNoMutexText = "Mutex could not be created.  Keyloom will terminate.";
inline constexpr std::string_view kBrowseModeText = "Keyloom Editor not available in Browse Mode.";
inline constexpr std::string_view kPopupShownText =
    "A current Popup Menu macro is being displayed. Another macro cannot be executed until either a choice is made "
    "from the Popup Menu or it is cancelled.";
inline constexpr std::string_view kCaptureRunningText =
    "A macro is currently being recorded. Another macro cannot be executed until the recording is completed.";
inline constexpr std::string_view kPausedText =
    "A current playback macro is in the middle of a PAUSE. Another macro cannot be executed until the PAUSE is "
    "either cancelled or resumed.";
inline constexpr std::string_view kQlxOpenFailedText = "Error opening the specified QLX file.  Macro aborted.";
inline constexpr std::string_view kQlxNickname = "QLX Macro File";
// Asked before a macro file from outside the data folder plays; the file's path goes between the two.
inline constexpr std::string_view kOutsideQlxText = "Play the macro file \"";
inline constexpr std::string_view kOutsideQlxTail =
    "\"?\n\nIt is not in the Keyloom data folder. A macro types keys and starts programs as if you did: "
    "play it only if you trust where it came from.";
// Followed by the hook's name.
inline constexpr std::string_view kHookFailedText = "Keyloom could not install its hook for the ";
inline constexpr std::string_view kHookFailedTail =
    ".  Restore the keyboard and mouse hooks from the tray menu to try again.";
// "… the hot key Ctrl+Alt+H: … holds it." or "… the hot keys F5, F6: … holds them.", then the tail.
inline constexpr std::string_view kHotKeyHeldText = "Keyloom could not take the hot key";
inline constexpr std::string_view kHotKeyHeldOne = ": another program holds it.";
inline constexpr std::string_view kHotKeyHeldMany = ": another program holds them.";
inline constexpr std::string_view kHotKeyHeldTail = "  Keyloom tries again each time the macros are reloaded.";
// The same start for the keys the keyboard map gives to the X server itself
// (a switch to another console): asking again would not help.
inline constexpr std::string_view kHotKeyKeptOne = ": the X server keeps it for itself.";
inline constexpr std::string_view kHotKeyKeptMany = ": the X server keeps them for itself.";
inline constexpr std::string_view kHotKeyKeptTail = "  Give the macro another key.";
// The hook library's trace lines go here when [Misc] "Hook Trace" is on.
inline constexpr std::string_view kHookTraceFile = "HOOKTRACE.TXT";

// LoomRun's own messages, WM_USER + n. The hook library's are hook::TLibraryMessage.
inline constexpr std::uint32_t kCaptureChar = platform::WM_USER + 3;
inline constexpr std::uint32_t kCaptureDone = platform::WM_USER + 4;
inline constexpr std::uint32_t kAbortMacro = platform::WM_USER + 5;
inline constexpr std::uint32_t kHookTrace = platform::WM_USER + 8;
inline constexpr std::uint32_t kExternalCommand = platform::WM_USER + 10;
// wParam of the WM_USER+10 a second start's "/QLX" posts: its path waits in a queue of its own.
inline constexpr platform::WParam kForwardedCommand = 1;
inline constexpr std::uint32_t kNicknameChar = platform::WM_USER + 20;
inline constexpr std::uint32_t kQLXPathChar = platform::WM_USER + 21;
inline constexpr platform::WParam SC_SCREENSAVE = 0xF140;

// Hot-key message bits: a macro number instead of a code, Caps Lock was on.
inline constexpr std::uint32_t kMacroNumberBit = 0x4000;

class TMainWin final : public player::TMonitorLink {
  // First, so that everything below may use them.
  platform::Platform& platform_;
  forms::Context forms_;
  foundation::TProgramContext program_;
  player::TPlayer player_;

 public:
  enum class TStart {
    Running,    // the program runs: pump its messages (Run)
    Forwarded,  // another copy runs and took the command line: end
    Failed,     // a named object could not be made, or the command line not
                // handed over (a box said why): end
  };

  // `commandLine`: the program's path, then its parameters.
  TMainWin(platform::Platform& platform, forms::Host& host, std::string progDir,
           std::vector<std::string> commandLine);
  ~TMainWin() override;
  TMainWin(const TMainWin&) = delete;
  TMainWin& operator=(const TMainWin&) = delete;

  // The instance guard, the named objects, the settings and the main form's
  // creation; the start-up plays follow 5 s later.
  TStart Start();
  // Dispatches the program's messages until it quits; then shuts down.
  int Run();
  // The orderly shut-down (the form's close); later calls do nothing.
  void Close();
  bool Closed() const { return closed_; }

  platform::Hwnd Handle() const { return window_; }
  platform::Platform& Desktop() const { return platform_; }
  forms::Context& Forms() { return forms_; }
  foundation::TProgramContext& Program() { return program_; }
  player::TPlayer& Player() { return player_; }
  hook::THookLibrary& Klx() { return *klx_; }
  hook::TGlobData& Glob() { return *glob_; }
  foundation::TMacroStore& Store() { return *store_; }
  foundation::TNetLock& Lock() { return *lock_; }
  foundation::TTaskIcon& MainIcon() { return *mainIcon_; }
  hook::TSwapMap& SwapMap() { return *swapMap_; }

  // --- the message handlers ---
  platform::LResult WindowProc(std::uint32_t msg, platform::WParam wp, platform::LParam lp);
  void WMHotKey(platform::WParam wp, platform::LParam lp);
  void WMEditorCommand(std::uint32_t code, std::int64_t arg);
  void WMExternalCommand(std::int64_t what);
  void WMMacroDone();
  void WMHookTrace(platform::WParam wp, platform::LParam lp);

  // --- hot keys and macro runs ---
  // A system macro's built-in job; true when `code` belongs to a system macro.
  bool HandleSystemHotKey(int code);
  // The macro a hot key plays: scope match with the window in front, then a
  // window or program that can be activated, then the global one; 0 none.
  int GetMacro(int code);
  int MatchForegroundScope(int code);
  void RunHotKeyMacro();
  // RunHotKeyMacro for outside commands and menus: system macros do not play.
  void RunMacroNumber();
  void IntoProgram();
  void SetMacroInUse(bool inUse);
  // Registers `window` (on) as the one to which the hook library sends the
  // code of every combination pressed, or gives it up.
  void SetSecWind(platform::Hwnd window, bool on);

  // --- hooks ---
  void TestHooks();     // unless a macro plays: both hooks again
  void RestoreHooks();  // the tray menu's repair: both hooks again, always
  void HookTheKeyboard();
  void UnHookTheKeyboard();
  void HookTheMouse();
  void UnHookTheMouse();
  // Asks again for the hot keys that another program held, and tells the
  // user (once for each, until it is taken) of those it still holds, and of
  // a key the X server keeps for itself once a macro has it (until no macro
  // has it any more).
  void RetakeHotKeys();

  // --- the editor ---
  // Brings the editor forward, or starts it.
  void ActivateMe();
  // Looks for the editor's window: a window of our editor program whose title
  // holds "KEYLOOM EDITOR". True when found.
  bool GetEditor();
  // WM_USER+11 to the editor when it runs; dropped otherwise. While a
  // TTellEditorAfter lives, it waits for that to end.
  void TellEditor(std::uint32_t code, std::int32_t arg) override;
  // While one lives, what LoomRun tells the editor waits, in order, and goes
  // out when the last one ends: a reading of the file takes its keys and
  // builds what hangs on them first, and the editor is looked for once.
  class TTellEditorAfter {
   public:
    explicit TTellEditorAfter(TMainWin& main);
    ~TTellEditorAfter();
    TTellEditorAfter(const TTellEditorAfter&) = delete;
    TTellEditorAfter& operator=(const TTellEditorAfter&) = delete;

   private:
    TMainWin& main_;
  };
  void TellEditor(foundation::TEditorCommand code, std::int32_t arg) {
    TellEditor(static_cast<std::uint32_t>(code), arg);
  }
  // WM_USER+11 to this program's own window.
  void TellSelf(std::uint32_t code, std::int32_t arg) override;

  // --- what the macro file hangs on ---
  void SetHotKeys() override;
  void GetSwapFile() override;
  // Reloads the macro file and everything built from it.
  void ReloadEverything();
  // The macro file moved since LoomRun read it (an outside program, or an
  // editor that does not tell this one, changed it): it is read again with
  // everything built from it, and the editor is told to read it too. Asked
  // before an activation chooses its macro, so that the macro that now
  // holds the activation plays, or none. True when it was read again.
  bool ReadFileAgainIfMoved() override;
  // The store read the whole file again (ReadAgain()): what was built from
  // the macros by their numbers is built again.
  void FollowFileReadAgain() override;

  // --- macro menus ---
  // The "Choose A Macro" window for the menu in the macro buffer, modally;
  // the macro chosen, or -1.
  int PopUpMenu();
  // The menu of the macros bound to the window or program in front.
  void MenuTopWindow();
  // Plays CurrentMacro chosen from a floating or tray menu.
  void DoFloatMacro() { RunMacroNumber(); }
  // The floating menus: every active one shown at its saved place; one more;
  // all closed with their places saved; one closed (its place kept); one
  // closed and shown again where it was.
  void LoadUpFloaters() override;
  void AddMenuOnTop(int macro);
  void ClearMenuOnTop() override;
  void DelMenuOnTop(int macro);
  void ModMenuOnTop(int macro);
  // The user chose Close on floating menu `macro`: it is switched off.
  void FloatCloseAsked(int macro);
  struct TFloater {
    std::unique_ptr<TDoAMenu> Window;
    int Macro = 0;
    // Its place is kept under this number in the settings: the menu's count
    // among the file's floating menus (1 … 15), so it is found again after
    // a restart; 0 beyond 15, where nothing is kept.
    int Slot = 0;
  };
  // In the order shown.
  std::vector<TFloater> Floaters;

  // --- tray icons ---
  // The pop-up menus placed in the tray, at most 15 of them.
  void DoMenuTaskIcon() override;
  void ClearMenuTaskIcon() override;
  std::vector<std::unique_ptr<foundation::TTaskIcon>> MenuIcons;
  bool CanDoMenu() const;
  void TaskIcon1Click();
  void TaskIcon1RightClick(int x, int y);
  // The main icon's menu.
  std::vector<forms::MenuItem> MyPopUp();
  void LaunchMouseLocator();
  void ShowHomePage();
  void ShowHelp();
  void ShowAbout();
  bool AboutOpen = false;

  // --- Snipwords, window titles and programs ---
  // The Snipword macros and options, after every change of either.
  void LoadSnipwords();
  void WMSnipwordChar(platform::WParam wp, platform::LParam lp);
  // A Snipword may have been typed: plays its macro; true when one played.
  bool TestIt();
  // `typedWord` is the Snipword as the user typed it (its case decides a
  // capital first letter).
  void RunSnipwordMacro(const hook::TSnipwordEntry& entry, const std::string& typedWord);
  // Plays the window-title macros whose title the activated window's (upper-cased) holds.
  void CheckForWindowMacros(std::string_view titleUpper);

  // --- mouse clicks ---
  void ClearMouse() override;
  void LoadUpMouse() override;
  // kind 1 left, 2 middle, 3 right; the hit-test code of the window part.
  void CheckForMouseMacros(int kind, int x, int y, int hitTest);

  // --- capture ---
  void StartACapture();
  // At the start: the records of captures that LoomRun did not live to end.
  void RemoveEmptyCaptures();
  void WMCaptureChar(platform::WParam wp, platform::LParam lp);
  void WMCaptureDone(platform::WParam wp);
  std::int32_t CaptureMacro = 0;
  // What the store knows the capture's record by: the editor may remove an
  // earlier macro while the capture runs, and the record then has another number.
  std::uint64_t capturePrint_ = 0;
  std::int32_t CaptureSpeed = 1;
  std::string CaptureProgram;
  foundation::TCaptureFile CaptureFile;

  // --- schedules and idle time ---
  void CheckAndSetTime() override;
  void CheckOutTimerMacros();
  // Plays a timed macro when its window or program can be brought up; false when not.
  bool PlayTimedMacro(int n);

  // The playback wait starts it; 30 s later the wait flag goes.
  void StartClearWaitTimer() { ClearWaitTimer.SetEnabled(true); }

  // --- state (names as the other parts of the program use them) ---
  bool CloseAfterMacro = false;
  bool Closing = false;
  bool EditorAllowed = true;
  bool IsWin32 = true, IsWindowsNT = true;
  bool AttachForFocus = false;
  bool BrowseMode = false;
  bool EditorFound = false, EditorSearched = false;
  platform::Hwnd EditorWindow = platform::kNoWindow;
  std::uint32_t EditorPid = 0;  // the process of EditorWindow
  bool PopupMenuShown = false;
  bool CaptureRunning = false, CaptureFileClosed = true;
  bool RemapActive = false;
  bool CapsLockOn = false, NumLockOn = false, ScrollLockOn = false;
  platform::Hwnd LastWindow = platform::kNoWindow, LastForeignWindow = platform::kNoWindow;
  char SnipwordTerminator = ' ';
  // The key behind the Snipword character now fed: its time (the low 24
  // bits) and its character.
  std::uint32_t SnipwordKeyTime = 0;
  std::uint8_t SnipwordKeyChar = 0;
  std::uint32_t CommandMessage = 0;
  bool NewShell = true;
  // The pop-up menu opens centred unless a menu command gives a place.
  int MenuPlace = -1;

  std::int32_t CurrentMacro = 0;
  platform::Hwnd LastActivatedWindow = platform::kNoWindow;
  foundation::TMacroRec MacroBuffer;
  bool CapitaliseFirst = false, AppendTerminator = false, FirstWasUpper = false;

  base::ShortString<255> CommandNickname, CommandFile, CommandQLXPath;
  base::ShortString<255> StartNickname;
  bool StartNicknameSet = false;
  base::ShortString<255> StartQLXPath;
  bool StartQLXPathSet = false;
  bool NoIni = false;  // "/NOINI": nothing is written to the settings file by this run
  bool HookTrace = false;
  // Hears every call this program makes of the hook library (set before Start).
  std::function<void(std::string_view name)> KlxTrace;

  hook::TSnipwordMatcher Snipwords;
  // The mouse-click macros, in file order.
  struct TMouseNode {
    std::int16_t AreaTop = 0, AreaLeft = 0, AreaBottom = 0, AreaRight = 0;
    std::uint8_t Button = 0, ByPart = 0;
    std::int16_t Macro = 0;
  };
  std::vector<TMouseNode> MouseList;
  std::vector<foundation::TScheduleEntry> Schedules;
  foundation::TScheduleCheck LastCheck;
  bool IdleScheduled = false;
  bool CheckingTimers = false;

  // The timers of the main form (the network lock runs its own two).
  forms::Timer MyTimer{forms_, 10000, false};       // schedule check
  forms::Timer Timer2{forms_, 5000, false};         // the start-up plays, once
  forms::Timer ClearTimer{forms_, 15000, false};    // clears MacroInUse
  forms::Timer ClearWaitTimer{forms_, 30000, false};  // clears WaitPlayback
  forms::Timer ProgTermTimer{forms_, 2000, false};  // running programs, during a wait for one's end
  forms::Timer HookTimer{forms_, 5000, false};      // the hooks again after the programs changed
  // The macro file again, soon after a notice that it changed, or once
  // another program's write has settled.
  forms::Timer FileWatchTimer{forms_, kFileNoticeMs, false};
  // Tells of hot keys another program holds, or the X server keeps, once the
  // handler that found them is done, so that neither the start nor a reload
  // waits for the box.
  forms::Timer HotKeyHeldTimer{forms_, 1, false};
  // Tells the problems found while starting once the program is up.
  forms::Timer NoticeTimer{forms_, 1, false};

 private:
  // The macros in the activation table, never past its end.
  int MacrosInTable() const;
  // Whether macro n is switched on and starts by this activation (a hot key code or an activation kind).
  bool ActiveBy(int n, int activation) const;
  bool MainBlock();
  bool FormCreate();
  // The parameters as PrepareStartParameters makes them; a refused line
  // leaves none, and its reason in startRefusal_.
  void PrepareCommandLine();
  // True once the running copy took the line.
  bool ForwardCommandLine();
  void SystemError(std::string_view text);
  void StartValues();
  void ProcessParam(const foundation::TSwitchArg& param);
  void ReceiveCommandLine(std::string_view text);
  void Warn(std::string_view text);
  // While the program starts, a problem waits (each text once) until it is
  // up, so that no box holds up the start and hot keys work while one is
  // shown; true when held. Afterwards nothing is held.
  bool HoldNotice(std::string_view caption, std::string_view text);
  // Shows an error box with `show`, unless a box with the same text is still
  // on the screen (a report held at the start and shown late, and the same
  // report made again meanwhile, say it once).
  void ShowErrorOnce(std::string_view text, const std::function<void()>& show);
  void ReportHookFailure(int which, std::string_view name);
  void ReportHeldHotKeys();
  bool EditorStillThere();
  bool IsOurEditor(platform::Hwnd w);
  // The editor runs and a window of it is in front: the user works in it.
  bool UserInEditor();
  // The file as the last reading found it ends with a piece of a macro:
  // said once, by LoomRun or (while the user works in it) the editor, and
  // by nobody when the editor asked for the reading (it has said it).
  void TellDamagedFile();
  // While one lives, the file is read because the editor said so.
  class TAtEditorsWord {
   public:
    explicit TAtEditorsWord(TMainWin& main) : main_(main), was_(std::exchange(main.atEditorsWord_, true)) {}
    ~TAtEditorsWord() { main_.atEditorsWord_ = was_; }
    TAtEditorsWord(const TAtEditorsWord&) = delete;
    TAtEditorsWord& operator=(const TAtEditorsWord&) = delete;

   private:
    TMainWin& main_;
    bool was_;
  };
  bool ActivateWindowTitled(std::string_view title);
  bool ActivateProgram(std::string_view program);
  std::vector<std::string> RunningProgramNames();
  void RefreshPrograms();
  void WindowActivated(platform::Hwnd w);
  // Window `w` (one with a title) is in front: the last window, the user's
  // last window of another program and the program in front (TopProgram)
  // become its own. An activation does this, and so does the start for the
  // window already in front then.
  void NoteWindowInFront(platform::Hwnd w);
  void RePressHotKey(int code);
  void Timer2Timer();
  void PlayText(std::string_view text, std::string_view nickname);
  // Whether a macro file handed in from outside may play: always from the
  // data folder, else only when the user confirms (the box defaults to No).
  bool ConfirmOutsideMacroFile(std::string_view path);
  // The program of window `w`, upper-cased; empty when unknown.
  std::string ProgramOfWindow(platform::Hwnd w);
  std::unique_ptr<TDoAMenu> MakeMenu(bool floating, int macro);
  void AddFloater(int macro, int slot, int place, int left, int top, bool minimised);
  // Closes a floating menu window; it is freed once no handler of it runs.
  void RetireFloater(TFloater& floater);
  void SaveFloaterPlace(const TFloater& floater);
  void MenuIconRightClick(int macro, int x);
  void PressMarkerKey();
  void FormDestroy();

  std::vector<std::string> commandLine_;
  std::unique_ptr<platform::InstanceGuard> instance_;
  std::unique_ptr<hook::THookLibrary> klx_;
  std::unique_ptr<hook::THookEngine> engine_;
  std::vector<std::unique_ptr<platform::NamedMutex>> mutexes_;
  std::unique_ptr<hook::TGlobData> glob_;
  std::unique_ptr<foundation::TMacroStore> store_;
  std::unique_ptr<foundation::TNetLock> lock_;
  std::unique_ptr<TFileWatch> fileWatch_;
  // A load took the file while another program was still writing it: what
  // the load holds back for then (the report of a piece of a record at the
  // end, the system macros) is done once the writes have settled.
  bool settleHeld_ = false;
  void WatchMacroFile();
  void CheckMacroFile();
  void CheckMacroFileIn(std::uint32_t ms);
  std::unique_ptr<hook::TSwapMap> swapMap_;
  std::string swapFileReported_;  // the remap file last said to be unusable
  std::unique_ptr<hook::TCBTMap> cbtMap_;
  std::unique_ptr<foundation::TTaskIcon> mainIcon_, captureIcon_;
  // Floating menu windows closed while one of their handlers ran.
  std::vector<std::unique_ptr<TDoAMenu>> retired_;
  int menuHandlers_ = 0;
  platform::Hwnd window_ = platform::kNoWindow;
  platform::MessageHandler oldWindowProc_;
  std::uint32_t swapHookHandle_ = 0, cbtHookHandle_ = 0;
  bool hookFailureShown_[3] = {false, false, false};  // keyboard, mouse, window
  std::bitset<hook::kHotKeyCodeCount> heldTold_;       // hot keys told as held by another program
  std::string heldNames_;                              // waiting for HotKeyHeldTimer
  int heldCount_ = 0;
  std::bitset<hook::kHotKeyCodeCount> keysAsked_;      // in use at the last report, the desktop asked of each
  std::bitset<hook::kHotKeyCodeCount> keptKeys_;       // of those, the keys the X server keeps for itself
  std::string keptNames_;                              // waiting for HotKeyHeldTimer
  int keptCount_ = 0;
  bool started_ = false, closed_ = false;
  bool up_ = false;  // the start is done: grabs taken, tray shown
  std::vector<std::pair<std::string, std::string>> notices_;  // caption, text
  std::vector<std::string> errorsUp_;  // the texts of the error boxes on the screen
  bool atEditorsWord_ = false;
  bool floatPlacesMoved_ = false;  // a floating menu's place differs from the one saved
  int tellsHeld_ = 0;
  std::vector<std::pair<std::uint32_t, std::int32_t>> heldTells_;  // code, argument
  std::string startRefusal_;  // why the command line was not used
  // The single-macro files second starts handed in, in the order they came,
  // each with its WM_USER+10 posted: a second start may come before the
  // first one's message is taken. A nickname handed in with the file plays
  // after it, as at a first start (posted apart, it would come while the
  // file plays and be dropped).
  struct TForwardedQlx {
    std::string Path;
    std::optional<std::string> Nickname;
  };
  std::deque<TForwardedQlx> forwardedQlx_;
  // A single-macro file played: the editor hears that it is over when its
  // marker key comes back (or ClearTimer gives up on it).
  bool singleMacroPlayed_ = false;
  // Single-macro files refused while another macro played: the editor hears
  // it at once, and hears them not played once that play is over and every
  // key of it gone out (its marker key back, or ClearTimer given up on it),
  // so that it comes back only when nothing types into the window in front.
  int qlxRefused_ = 0;
  void TellRefusedQlx();
};

}  // namespace monitor
