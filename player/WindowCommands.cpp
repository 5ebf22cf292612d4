// Window and program commands: the title search every command shares,
// activation, the window tokens, sizes and positions, launching programs and
// opening addresses.
#include <algorithm>

#include "base/Text1252.h"
#include "forms/Context.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"
#include "player/Blocks.h"
#include "player/Player.h"
#include "player/WindowPlacement.h"

namespace player {
namespace {

using foundation::TokenId;

constexpr std::string_view kCurrentTitle = "\"CURRENT\"";
constexpr std::string_view kMacroWillAbort = " Macro will abort.";

std::string NotFoundText(std::string_view title) {
  return "Specified window title of \"" + std::string(title) + "\" could not be found on your computer." +
         std::string(kMacroWillAbort);
}

// What the tokens of the first window table do to their window.
enum class WindowAction { SysCommand, Shut, Hide, Show };
struct WindowRow {
  TokenId Id;
  WindowAction Action;
  platform::WParam Command = 0;
};
constexpr WindowRow kWindowRows[] = {
    {TokenId::WMax, WindowAction::SysCommand, platform::SC_MAXIMIZE},
    {TokenId::WMin, WindowAction::SysCommand, platform::SC_MINIMIZE},
    {TokenId::WCls, WindowAction::SysCommand, platform::SC_CLOSE},
    {TokenId::WRes, WindowAction::SysCommand, platform::SC_RESTORE},
    {TokenId::WShut, WindowAction::Shut},
    {TokenId::WHide, WindowAction::Hide},
    {TokenId::WShow, WindowAction::Show},
};

// The launch tokens: which fields they have and whether they wait.
struct LaunchRow {
  TokenId Id;
  bool Wait;        // waits for the window titled by the token
  bool SkipIfThere; // nothing starts when that window can be activated
};
constexpr LaunchRow kLaunchRows[] = {
    {TokenId::Launch, false, false},   {TokenId::LaunchDel, false, false}, {TokenId::LaunchNo, true, false},
    {TokenId::LaunchYes, true, true},  {TokenId::LaunchNo2, true, false},  {TokenId::LaunchYes2, true, true},
};
// The launch-and-wait forms without a time-out field wait this long.
constexpr std::int64_t kDefaultLaunchTimeout = 12;

}  // namespace

bool TPlayer::SetMainWin(platform::Hwnd window) {
  auto& windows = platform_.Windows();
  // The front is the play's own choice from here on, whatever a click did.
  clickedAt_.reset();
  windows.SetFocus(window);
  return windows.SetForegroundWindow(window);
}

platform::Hwnd TPlayer::ForegroundWindow() {
  auto& windows = platform_.Windows();
  platform::Hwnd front = windows.GetForegroundWindow();
  if (!clickedAt_) return front;
  // The window manager makes the clicked window active once it has seen the
  // click, or once its program has taken the keyboard: right after the
  // click the window before may still be in front, or none. The window
  // under the click now is the one it went to, or, when the click closed
  // that one, the window the window manager is likely to bring forward.
  const platform::Hwnd clicked = windows.WindowFromPoint(*std::exchange(clickedAt_, std::nullopt));
  if (clicked == platform::kNoWindow || clicked == front) return front;
  windows.PumpUntil(
      [&] {
        front = windows.GetForegroundWindow();
        return State.AbortFlag || front == clicked;
      },
      kFrontWaitMs);
  return front;
}

bool TPlayer::GetWinHandle(platform::Hwnd& window, std::string_view title) {
  auto& windows = platform_.Windows();
  window = windows.FindWindow("", title);
  if (window != platform::kNoWindow && !title.empty()) return true;
  State.SearchTitle = base::UpperCase1252(title);
  for (platform::Hwnd w : windows.EnumWindows()) {
    if (TitleMatches(windows.TitleToCompare(w), title, false)) {
      window = w;
      return true;
    }
  }
  window = platform::kNoWindow;
  return false;
}

bool TPlayer::ActivateIt(std::string_view title) {
  platform::Hwnd w = platform::kNoWindow;
  if (!GetWinHandle(w, title)) return false;
  return ActivateWindow(w);
}

bool TPlayer::ActivateWindow(platform::Hwnd w) {
  auto& windows = platform_.Windows();
  if (windows.IsIconic(w)) windows.ShowWindow(w, platform::ShowCommand::Restore);
  // A window the window manager would not bring forward is not the one the
  // next keys would reach: that counts as not activated.
  if (!SetMainWin(w)) return false;
  State.LastActivatedWindow = w;
  return true;
}

bool TPlayer::ActivateProg(std::string_view program) {
  auto& windows = platform_.Windows();
  const std::string wanted = base::UpperCase1252(program);
  for (const platform::ProcessInfo& p : platform_.Processes().ListProcesses()) {
    if (base::UpperCase1252(p.ExeName).find(wanted) == std::string::npos) continue;
    State.FoundProcessId = p.Pid;
    for (platform::Hwnd w : windows.EnumWindows())
      if (windows.GetWindowProcessId(w) == p.Pid && !windows.GetWindowText(w).empty()) return ActivateWindow(w);
    return false;
  }
  return false;
}

bool TPlayer::WaitForActivate(std::string_view title, std::int64_t seconds) {
  auto& windows = platform_.Windows();
  auto& clock = platform_.Clock();
  // Elapsed time from the tick count: the time of day would start again at
  // midnight and keep the wait going for a day.
  std::uint32_t last = clock.TickCount();
  std::int64_t elapsed = 0;
  const std::int64_t limit = std::max<std::int64_t>(seconds, 0) * 1000;
  for (;;) {
    if (ActivateIt(title)) return true;
    windows.ProcessMessages();
    const std::uint32_t now = clock.TickCount();
    elapsed += static_cast<std::uint32_t>(now - last);
    last = now;
    if (elapsed >= limit || State.AbortFlag) return false;
    windows.WaitMessage(static_cast<std::uint32_t>(std::min<std::int64_t>(limit - elapsed, 250)));
  }
}

bool TPlayer::LaunchProgram(std::string_view text, std::int64_t delay, std::int64_t timeout, bool waitForWindow) {
  const foundation::LaunchProgram parts = foundation::SplitLaunchProgram(text);
  const StartPlan plan = PlanStart(parts.File, parts.Params, PathVariable());
  // A launch that waits for its window activates it, which restores a
  // minimised one at once: that start is asked for in the normal state, so
  // that the window never goes down after it was activated.
  const bool minimized = parts.Style == '1' && !waitForWindow, maximized = parts.Style == '2';
  // The opener answers in its own time, when the play has gone on: its
  // failure is reported then, and the macro is not stopped by it. Every
  // launch failure gets its box, in turn with any box still open.
  auto openerFailed = [this, file = parts.File](const std::string& what) {
    ReportErrorInTurn("Launch Error", "\"" + file + "\" failed to launch because " + what + ".");
  };
  const platform::LaunchResult result =
      plan.Program ? platform_.Processes().Launch({plan.File, plan.Args, {}, minimized, maximized})
                   : platform_.Shell().OpenDocument(plan.File, openerFailed);
  if (!result.Ok()) {
    std::string reason = LaunchFailureReason(LaunchFailureAnswer(plan));
    if (!plan.Program)
      if (const std::string opener = platform_.Shell().MissingOpener(); !opener.empty())
        reason = "the desktop's opener (" + opener + ") is missing.";
    ReportErrorInTurn("Launch Error",
                      "\"" + parts.File + "\" failed to launch because " + reason + std::string(kMacroWillAbort));
    return false;
  }
  if (waitForWindow) {
    if (!WaitForActivate(State.LaunchTitle.View(), timeout)) {
      ReportErrorInTurn("Launch Failed", NotFoundText(State.LaunchTitle.View()));
      return false;
    }
    PauseForNoSpeed(static_cast<double>(delay));
    return true;
  }
  if (delay > 0) PauseForNoSpeed(static_cast<double>(delay));
  return true;
}

void TPlayer::OpenWebAddress(std::string_view address) {
  platform_.Shell().OpenDocument(address);
}

platform::Hwnd TPlayer::FindTargetWindow(std::string_view title) {
  if (title.empty()) return platform::kNoWindow;
  if (title == kCurrentTitle) return ForegroundWindow();
  platform::Hwnd w = platform::kNoWindow;
  return GetWinHandle(w, title) ? w : platform::kNoWindow;
}

std::size_t TPlayer::WindowCommand(std::string_view text, std::size_t pos, const foundation::TokenMatch& match) {
  const TokenId id = match.Id();
  const std::size_t end = pos + match.Length;
  const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
  auto& windows = platform_.Windows();
  const foundation::FieldValue* title = f.Find("title");

  if (id == TokenId::Activate) {
    const std::string t = ExpandedField(*title, 255);
    if (ActivateIt(t)) return end;
    // The keys that follow were meant for that window: none of them may go
    // to whatever window has the focus, in this level or any other.
    ReportError("Activate Command Failed", NotFoundText(t));
    State.AbortFlag = true;
    return text.size();
  }
  if (id == TokenId::Http || id == TokenId::Ftp) {
    OpenWebAddress(ExpandedField(f.Field("address"), 255));
    return end;
  }

  const auto launch = std::find_if(std::begin(kLaunchRows), std::end(kLaunchRows),
                                   [id](const LaunchRow& r) { return r.Id == id; });
  if (launch != std::end(kLaunchRows)) {
    const foundation::FieldValue* delay = f.Find("delay");
    const foundation::FieldValue* timeout = f.Find("timeout");
    const std::string program = ExpandedField(f.Field("program"), std::string::npos);
    if (launch->Wait) {
      const std::string t = ExpandedField(*title, 255);
      State.LaunchTitle = t;
      if (launch->SkipIfThere && ActivateIt(t)) return end;
    }
    if (LaunchProgram(program, delay ? delay->Int() : 0, timeout ? timeout->Int() : kDefaultLaunchTimeout,
                      launch->Wait))
      return end;
    State.AbortFlag = true;
    return text.size();
  }

  const platform::Hwnd w = FindTargetWindow(title ? ExpandedField(*title, 255) : std::string());
  if (w == platform::kNoWindow) return end;  // no window: nothing happens, silently

  const auto row = std::find_if(std::begin(kWindowRows), std::end(kWindowRows),
                                [id](const WindowRow& r) { return r.Id == id; });
  if (row != std::end(kWindowRows)) {
    switch (row->Action) {
      case WindowAction::SysCommand: windows.SendMessage(w, platform::WM_SYSCOMMAND, row->Command, 0); break;
      case WindowAction::Hide: windows.ShowWindow(w, platform::ShowCommand::Hide); break;
      case WindowAction::Show: windows.ShowWindow(w, platform::ShowCommand::Show); break;
      case WindowAction::Shut: {
        // A quit message means something only to our own programs; any
        // other program is asked to end through the process service.
        const std::uint32_t pid = windows.GetWindowProcessId(w);
        if (pid == platform_.Processes().CurrentProcessId()) windows.PostMessage(w, platform::WM_QUIT, 0, 0);
        else if (pid) platform_.Processes().Terminate(pid);
        break;
      }
    }
    return end;
  }

  // Sizes and positions: a field ending in "N" names an integer variable
  // (its value for 1 … 50, else the number itself).
  auto value = [&](const foundation::FieldValue* v) -> std::int64_t {
    if (!v) return 0;
    const std::int64_t n = v->Int();
    return v->IsVariable && Banks().IntegerSlot(n) ? State.IntegerVariables[static_cast<std::size_t>(n)] : n;
  };
  const bool size = f.Find("width") != nullptr;
  const std::int64_t a = value(size ? f.Find("width") : f.Find("x"));
  const std::int64_t b = value(size ? f.Find("height") : f.Find("y"));
  const std::optional<platform::Rect> rect = windows.GetWindowRect(w);
  if (!rect) return end;
  const platform::Size screen{forms_.ScreenWidth(), forms_.ScreenHeight()};
  if (const auto placed = PlacedWindow(id, a, b, *rect, screen)) windows.MoveWindow(w, *placed);
  return end;
}

}  // namespace player
