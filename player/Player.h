#pragma once
// TPlayer: plays a macro's script text on the desktop. It walks the text,
// types plain characters, expands variable references and carries out each
// token; block commands, variable references and commands that play other
// text call DoMacro again, so one macro play is a tree of nested plays that
// share one state.
//
// The tray program's main window owns one player for the program's life and
// hands it the macros to play (PlayMacro); its tray icon's abort request
// calls RequestAbort. A play runs on the program's thread and dispatches the
// program's messages after every step and inside every pumping wait.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ShortString.h"
#include "foundation/MacroRec.h"
#include "player/CommandHost.h"
#include "player/PlayerState.h"
#include "player/Variables.h"
#include "platform/Platform.h"

namespace forms {
class Context;
}
namespace foundation {
class TMacroStore;
class TNetLock;
class TProgramContext;
class TTaskIcon;
struct FieldValue;
struct TokenMatch;
}  // namespace foundation
namespace hook {
class TGlobData;
class THookLibrary;
}  // namespace hook

namespace player {

// What one level of a play keeps for itself: the modifiers it pressed for
// its next key only, and its repeat counter.
struct PlayLevel {
  bool ShiftPressed = false, CtrlPressed = false, AltPressed = false;
  std::int32_t Counter = 0;
};

// What the activation monitor rebuilds and tells when a command changed the
// macro file, its activations or the hooks. The tray program's main window
// gives one; the player calls it on its own thread, inside the command.
class TMonitorLink {
 public:
  virtual ~TMonitorLink() = default;
  virtual void ClearMenuTaskIcon() = 0;  // removes the menu tray icons
  virtual void DoMenuTaskIcon() = 0;     // creates them again
  virtual void ClearMenuOnTop() = 0;     // closes the floating menus
  virtual void LoadUpFloaters() = 0;     // shows them again
  virtual void ClearMouse() = 0;         // forgets the mouse-click macros
  virtual void LoadUpMouse() = 0;        // builds their list again
  virtual void GetSwapFile() = 0;        // reloads the key-remap file
  virtual void SetHotKeys() = 0;         // rebuilds the hot-key table
  virtual void CheckAndSetTime() = 0;    // recomputes the schedules
  // WM_USER+11 with a code and its argument to the editor, when it runs
  // (looked for first when it has not been found yet).
  virtual void TellEditor(std::uint32_t code, std::int32_t arg) = 0;
  // WM_USER+11 with a code and its argument to the tray program's own window.
  virtual void TellSelf(std::uint32_t code, std::int32_t arg) = 0;
  // The macro file read again when it moved since it was read, with
  // everything built from it; true when it was.
  virtual bool ReadFileAgainIfMoved() { return false; }
  // Everything built from the macros built again after the store read the
  // whole file (TMacroStore::ReadAgain()).
  virtual void FollowFileReadAgain() {}
};

// What the commands on macros, the macro file and the hooks work on; the
// tray program's main window sets them. Those commands do nothing without.
struct TPlayerLinks {
  foundation::TMacroStore* Store = nullptr;
  foundation::TNetLock* Lock = nullptr;
  hook::TGlobData* Glob = nullptr;  // the program's image of the activation table
  hook::THookLibrary* Klx = nullptr;
  TMonitorLink* Monitor = nullptr;
};

// How deep macros, files and the clipboard may play one another as script
// text before the play stops: a macro that runs itself would never end.
inline constexpr int kMaxSourceNesting = 64;

inline constexpr std::string_view kAbortCaption = "Macro Abort";
inline constexpr std::string_view kAbortText = "Keyloom macro has been aborted.";
inline constexpr std::string_view kRunningTip = "Macro Is Running - Right Click to Abort";
inline constexpr std::string_view kIdleTip = "Keyloom";

class TPlayer {
 public:
  // `forms` shows the run-time windows and holds the screen metrics;
  // `program` gives the settings (error log, tray).
  TPlayer(forms::Context& forms, foundation::TProgramContext& program);
  ~TPlayer();
  TPlayer(const TPlayer&) = delete;
  TPlayer& operator=(const TPlayer&) = delete;

  TPlayerState State;
  // The mixer, mute toggles, CD drive and video window of the device commands.
  TDeviceState Devices;

  // The main tray icon, which shows `running` with kRunningTip during a
  // top-level play and `loaded` with kIdleTip after it (hidden again when
  // the settings hide it). Without one the play leaves the tray alone.
  void SetTrayIcon(foundation::TTaskIcon* icon, std::string loaded, std::string running);
  // Called when a top-level play that ran "<TERME>" has ended: the owner
  // closes the program.
  std::function<void()> OnCloseAfterMacro;
  // Called at the end of every top-level play.
  std::function<void()> OnPlayOver;

  // --- plays ---
  // A top-level play of the macro's script: the start-of-play steps, the
  // play, the end-of-play steps. Refused (false) while another runs.
  bool PlayMacro(const foundation::TMacroRec& macro, std::int32_t macroNumber = 0);
  // Plays `text` `passCount` times; pass p has the counter (p - 1) * step +
  // start, stored into integer variable `counterVariable` when
  // `storeIteration`. A top-level play restores Caps Lock at its end.
  void DoMacro(std::string_view text, std::int32_t passCount = 1, std::int32_t counterStart = 1,
               std::int32_t counterStep = 1, bool topLevel = false, bool storeIteration = false,
               std::int32_t counterVariable = 0);
  // The user's keys held back (InputService::HoldUserKeys, which says what
  // the key named and the result are) from now until the first step of the
  // next play that is not typed text, or the end of that play, or a limit of
  // time; a Snipword holds them while its word is erased and its text typed.
  // Meanwhile nothing is dispatched.
  int HoldUserKeys(std::uint32_t afterTick, std::uint8_t afterChar);
  void LetUserKeysGo();
  bool UserKeysHeld() const { return keysHeld_; }
  // The tray icon's abort request: the play stops at its next step.
  void RequestAbort() { State.AbortFlag = true; }
  // The program closes: the play stops at its next step, without the box
  // an abort shows.
  void EndForClose() {
    State.AbortFlag = true;
    abortShown_ = true;
  }

  TPlayerLinks Links;
  // The hook library's wait notifications, WM_USER+14 … +17, which the tray
  // program's main window hands on. False for any other message.
  bool HookMessage(std::uint32_t msg, platform::WParam wp, platform::LParam lp);

  // --- variables and the error log ---
  // The text-variable references ("%T", one or two digits, "%") replaced
  // by the variables' values; the short-string form cuts to its capacity.
  std::string ProcessAnsiStringVar(std::string_view text) const;
  template <std::size_t Cap>
  void ProcessStringVar(base::ShortString<Cap>& text) const {
    text = ExpandTextVariables(text.View(), 255);
  }
  // Appends a line with the date and time to the error log.
  void LogError(std::string_view text);
  // The convention of every command that fails: to the log when LogErrors,
  // in the stay-on-top message window under `caption` when ShowErrors.
  void ReportError(std::string_view caption, std::string_view text);
  // The same for a failure no second box may hide (a launch): while a
  // message window is open its box waits, and comes when that one closes.
  void ReportErrorInTurn(std::string_view caption, std::string_view text);

  // --- keys and mouse ---
  void PostVKey(std::uint8_t key, bool up);
  void TypeChar(PlayLevel& level, unsigned char c);
  // "<ALT4:" (`windowsCode`) and "<ALT:": the character the code names.
  void TypeAltCode(PlayLevel& level, std::string_view digits, bool windowsCode);
  void ReleaseModifiers(PlayLevel& level);
  // A named key: the keystroke delay, down, up, the modifiers released.
  void PressNamedKey(PlayLevel& level, std::uint8_t key);
  // "<TOG:": 1 Caps Lock on, 2 off, 3 Num Lock on, 4 off, 5 Scroll Lock on, 6 off.
  void SetLockKey(int n);
  void PressLockKey(std::uint8_t key);
  // The mouse events of a button or wheel token (one per entry, at the
  // cursor), after the mouse delay.
  void MouseAction(std::initializer_list<std::uint32_t> events, std::int32_t data = 0);
  // An absolute move to the screen point, after the mouse delay.
  void MoveMouseTo(double x, double y);
  // "<MMC>": the cursor to the caret of the focused window.
  void MoveMouseToCaret();

  // --- timing ---
  void PauseFor(double seconds);
  void PauseForNoSpeed(double seconds);
  void TimedPauseFor(double seconds);
  // Blocks the program for `ms` (nothing is dispatched meanwhile).
  void WaitForTimer(std::int64_t ms);
  void KeyDelay(std::int32_t ms);
  void DoWave(std::string_view file, bool wait);

  // --- run-time windows ---
  // Every window the player shows over the play (message boxes, prompts,
  // dialogs, the mail and dial-up status windows) opens between these two,
  // nested as they come: the first notes the window the macro types into,
  // and once the last has gone the play waits until that window has the
  // keyboard again, and the keys that closed the window are up (a limit of
  // time aside), so that its next keys reach that window.
  void BeginWindowOverPlay();
  void EndWindowOverPlay();
  class WindowOverPlay {
   public:
    explicit WindowOverPlay(TPlayer& player) : player_(player) { player_.BeginWindowOverPlay(); }
    ~WindowOverPlay() { player_.EndWindowOverPlay(); }
    WindowOverPlay(const WindowOverPlay&) = delete;
    WindowOverPlay& operator=(const WindowOverPlay&) = delete;

   private:
    TPlayer& player_;
  };
  void DoAMessage(std::string_view caption, std::string_view text);
  // The message window, or, while one is open, its turn after it (and after
  // those that waited before it); one the same as another waiting is told by that one.
  void DoAMessageInTurn(std::string_view caption, std::string_view text);
  void MyMessage(std::string_view caption, std::string_view text);
  bool MessageWindowOpen() const { return messageWindowOpen_; }
  bool TextWindowOpen() const { return textWindowOpen_; }

  // --- prompts ---
  // The pause window at the screen position; true when the user resumed.
  bool PauseDialog(int top, int left, std::string_view message);
  // A repeat count typed by the user (0 unless a count was entered).
  std::uint16_t DoRepPrompt();
  // A value of kind 1 text, 2 integer or 3 decimal; empty when the window
  // was closed without OK.
  std::string InputValue(int kind, std::string_view prompt);
  // The user's choice ("A" … "J", several run together for kind 2) into
  // text variable `variable`; false for a variable outside the bank.
  bool ShowChoiceMenu(int kind, std::int64_t variable, std::string_view title, std::string_view prompt,
                      std::string_view items);
  // True when the user typed `password`.
  bool AskMacroPassword(std::string_view password);

  // --- windows and programs ---
  // The foreground window. Right after a click of the play, once the window
  // manager has made the window the click brought forward active (it does so
  // in its own time, after the click); past a limit of time, whatever window
  // is in front then.
  platform::Hwnd ForegroundWindow();
  // Brings a window forward (SetFocus and SetForegroundWindow); false when
  // the window manager refused.
  bool SetMainWin(platform::Hwnd window);
  // The window with that title (the exact title, else the first top-level
  // window whose title contains it, case ignored), without activating it.
  bool GetWinHandle(platform::Hwnd& window, std::string_view title);
  // The same window restored when minimised and brought to the front.
  bool ActivateIt(std::string_view title);
  // A window of the running program whose upper-case name contains `program`.
  bool ActivateProg(std::string_view program);
  // Tries ActivateIt until it succeeds or `seconds` have passed (elapsed
  // time, so a wait over midnight ends on time).
  bool WaitForActivate(std::string_view title, std::int64_t seconds);
  // Starts a program, document or address ("<PARAM>" splits off the
  // parameters; byte 1 after a style digit starts it minimised or
  // maximised); with `waitForWindow` waits up to `timeout` seconds for the
  // window titled LaunchTitle. False, after the error, when the play of the
  // text in hand must end.
  bool LaunchProgram(std::string_view text, std::int64_t delay, std::int64_t timeout, bool waitForWindow);
  void OpenWebAddress(std::string_view address);

 private:
  // The repeat, condition, variable, date and time, window and prompt
  // commands; the position after the command, as RunToken gives it.
  std::size_t RunCommand(PlayLevel& level, std::string_view text, std::size_t pos,
                         const foundation::TokenMatch& match);
  std::size_t RepeatBlock(PlayLevel& level, std::string_view text, std::size_t pos,
                          const foundation::TokenMatch& match);
  std::size_t ConditionBlock(std::string_view text, std::size_t pos, const foundation::TokenMatch& match);
  bool OtherConditionHolds(int condition, bool option, std::string_view text);
  std::size_t VariableCommand(std::string_view text, std::size_t pos, const foundation::TokenMatch& match);
  std::size_t DateTimeCommand(PlayLevel& level, std::string_view text, std::size_t pos,
                              const foundation::TokenMatch& match);
  std::size_t WindowCommand(std::string_view text, std::size_t pos, const foundation::TokenMatch& match);
  std::size_t PromptCommand(std::string_view text, std::size_t pos, const foundation::TokenMatch& match);
  void SetTextVariable(std::int64_t variable, int source, std::string_view text);
  void SetIntegerVariable(std::int64_t variable, int source, std::string_view text);
  void SetDecimalVariable(std::int64_t variable, int source, std::string_view text);
  // The banks as the variable routines see them.
  VariableBanks Banks();
  // Reports a variable number outside its bank and stops the macro; true
  // when there was one.
  bool VariableFailed(const VariableError& error, std::string_view caption);
  // The target of a window command: the foreground window for the CURRENT
  // title, else the title search; kNoWindow for none.
  platform::Hwnd FindTargetWindow(std::string_view title);
  // Restores a minimised window and brings it forward; it becomes
  // LastActivatedWindow.
  bool ActivateWindow(platform::Hwnd window);
  // What the activation monitor keeps for conditions and variables: the
  // upper-case name of the program on top and of every running program.
  std::string TopProgramName();
  std::vector<std::string> RunningProgramNames();
  // A text field, its "%T" references expanded when it has any, cut to `cap`.
  std::string ExpandedField(const foundation::FieldValue& field, std::size_t cap) const;

  std::string ExpandTextVariables(std::string_view text, std::size_t cap) const;
  // One step of the walk at text[pos]; returns the position after it.
  std::size_t Step(PlayLevel& level, std::string_view text, std::size_t pos);
  std::size_t PlayReference(PlayLevel& level, std::string_view text, std::size_t pos);
  // Carries out a recognised token; returns the position after it.
  std::size_t RunToken(PlayLevel& level, std::string_view text, std::size_t pos,
                       const foundation::TokenMatch& match);
  // The commands of the clipboard, other macros and text sources, the
  // waits, and the files and logs; each returns the position after its token.
  std::size_t RunClipboardToken(std::string_view text, std::size_t pos, const foundation::TokenMatch& match);
  std::size_t RunMacroToken(std::string_view text, std::size_t pos, const foundation::TokenMatch& match);
  std::size_t RunWaitToken(std::string_view text, std::size_t pos, const foundation::TokenMatch& match);
  std::size_t RunFileToken(std::string_view text, std::size_t pos, const foundation::TokenMatch& match);
  // Plays text from another macro, a file, the clipboard or enciphered
  // storage as a nested play. False when the nesting limit stopped the play
  // (reported once, and the macro stops): the caller then ends its level.
  bool PlaySourceText(std::string_view text);
  // The first macro of that nickname, exactly as written; 0 when none.
  int MacroOfNickname(std::string_view nickname) const;
  // A save dialog for ":PROMPT:"; nothing when the user cancelled.
  std::optional<std::string> AskFileName(std::string_view title, std::string_view filter, std::string_view ext,
                                         bool mustExist);
  // The macro-file commands.
  void DeleteMacro(std::string_view nickname);
  void ActivateMacro(std::string_view nickname, bool on);
  void SwapMacroFile(std::string_view file);
  void RenewHooks();
  // The waits: each pumps the program's messages and sleeps on the clock
  // between its checks.
  enum class WaitEnd { Met, Aborted, TimedOut };
  WaitEnd WaitUntil(const std::function<bool()>& met, std::int64_t minutes, std::uint32_t pollMs, bool abortable);
  void WaitTimedOut(std::string_view caption, std::string_view text);
  // A window holding the title comes to the front, or with `focusLoss` a
  // window without it.
  void WaitForWindow(std::string_view title, std::int64_t minutes, bool focusLoss);
  void WaitForProgramEnd(std::string_view program, std::int64_t minutes);
  void WaitForMouseClick(int button, std::int64_t minutes);
  void WaitForKeyPress(std::int64_t keyIndex, std::int64_t minutes);
  void WaitForTypedText(std::string_view text, std::int64_t minutes, bool caseSensitive);
  void WaitForPlayback();
  // Sets one wait flag of the activation table and pushes the flags.
  enum class WaitFlag { Click, Key, Text, Playback };
  void SetWaitFlag(WaitFlag flag, bool on);
  // The file loops; `end` is the position after the opening token.
  std::size_t FileLoop(std::string_view text, std::size_t pos, std::size_t end, const foundation::TokenMatch& match);
  void LogToFile(bool useErrorLog, bool timeStamp, std::string_view file, std::string_view message);
  // Dispatches messages and sleeps until `ms` have passed.
  void PumpFor(std::int64_t ms);
  void ShowOnTopMessage(std::string_view caption, std::string_view text);
  // A run-time window shown modally over the play. However it is closed
  // (its buttons, its close box, Alt+F4), the window that had the focus
  // before it has it again when this returns: the play's next keys go there.
  forms::ModalResult ShowOverPlay(forms::Form& form);
  // The end of the windows over the play: `target` asked back when the
  // window manager has another in front, and waited for until it has the
  // keyboard and the user's keys are up.
  void KeyboardBackTo(platform::Hwnd target);
  // "<MMW:": the foreground window's corner, or nothing when no window is
  // in front (said through the error convention).
  std::optional<platform::Point> ForegroundCorner();
  void ReadLockStates();
  void StartOfPlay();
  void EndOfPlay();
  void ShowRunningIcon();

  forms::Context& forms_;
  foundation::TProgramContext& program_;
  platform::Platform& platform_;
  foundation::TTaskIcon* trayIcon_ = nullptr;
  std::string loadedPicture_, runningPicture_;
  // Plays nested inside each other now; far beyond what any script's blocks
  // and references need.
  static constexpr int kMaxNesting = 100;
  // The longest the user's keys are held back: the rest of a long text goes
  // out with them.
  static constexpr std::uint32_t kHoldLimitMs = 1000;
  // How long what reads the foreground waits for the window manager: for
  // the window a click brought forward to become active, and for "<MMW:" to
  // find any window in front.
  static constexpr std::uint32_t kFrontWaitMs = 2000;
  int depth_ = 0;
  bool abortShown_ = false;  // the abort message of the current play was shown
  bool keysHeld_ = false;
  std::uint32_t heldSince_ = 0;
  // The tray shows the play once the user's keys go: the tray's own
  // connection to the desktop waits while they are held.
  bool runningIconDue_ = false;
  bool messageWindowOpen_ = false;
  bool textWindowOpen_ = false;
  // The windows over the play now, and the window the macro typed into
  // when the first of them opened.
  int windowsOverPlay_ = 0;
  platform::Hwnd typedInto_ = platform::kNoWindow;
  // Where the play's last click went, until the foreground is next read.
  std::optional<platform::Point> clickedAt_;
  // Messages (caption, text) waiting for the open message window to close.
  std::vector<std::pair<std::string, std::string>> messagesInTurn_;
  // What the device, network and e-mail commands reach the player through.
  TPlayerCommandHost commandHost_{*this, forms_, program_};
  std::minstd_rand random_{std::random_device{}()};
  int sourceNesting_ = 0;
  // Set when the nesting limit stopped the play: the levels above end
  // quietly, so the user sees one message.
  bool nestingStopped_ = false;
};

}  // namespace player
