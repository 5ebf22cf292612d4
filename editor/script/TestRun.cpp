#include "editor/script/TestRun.h"

#include <unistd.h>

#include "base/OsPath.h"
#include "editor/main/MainLink.h"
#include "foundation/CommandCodes.h"
#include "platform/Platform.h"
#include "platform/ReplaceFile.h"

namespace editor::script {

namespace {
// How often the editor looks whether the focus has left it, and whether
// LoomRun still runs while it plays.
constexpr std::uint32_t kLeaveLookMs = 50;
constexpr std::uint32_t kPlayingLookMs = 1000;

// The window the user worked in before the editor: the front one of the
// shown windows that are neither the editor's nor LoomRun's (LoomRun's
// floating menus stay on top of the others).
platform::Hwnd WindowBefore(platform::Platform& desktop) {
  platform::WindowService& windows = desktop.Windows();
  const std::uint32_t self = desktop.Processes().CurrentProcessId();
  const platform::Hwnd player = windows.FindWindow(foundation::kPlayerWindowClass, {});
  const std::uint32_t playerPid = player == platform::kNoWindow ? 0 : windows.GetWindowProcessId(player);
  for (const platform::Hwnd w : windows.EnumWindows()) {
    const std::uint32_t pid = windows.GetWindowProcessId(w);
    if (pid == self || (pid != 0 && pid == playerPid)) continue;
    if (windows.IsWindowVisible(w) && !windows.IsIconic(w)) return w;
  }
  return platform::kNoWindow;
}
}  // namespace

TestRunner::TestRunner(forms::Form& editor, MainLink& link)
    : editor_(editor), link_(link), timer_(editor, kLeaveLookMs, false) {
  timer_.OnTimer = [this] { Tick(); };
}

TestRunner::~TestRunner() {
  // The windows it was opened over are not left minimised.
  Back();
  Remove();
}

void TestRunner::Remove() {
  if (path_.empty() || Running()) return;
  ::unlink(base::ToOsPath(path_).c_str());
  path_.clear();
}

bool TestRunner::Start(const std::string& progDir, std::string_view script) {
  // The editor is disabled while a run is under way; this keeps out whatever
  // reaches the button all the same, so that no run replaces the file
  // another still reads.
  if (Running()) return false;
  Remove();
  const std::string path = progDir + "/" + std::string(kTestRunFile);
  // A file left by another run would lend its mode to the new one.
  ::unlink(base::ToOsPath(path).c_str());
  if (!platform::ReplaceFileAtomically(base::ToOsPath(path), script, 0600)) {
    editor_.MessageBox("The test run file " + path + " could not be written.", "Error");
    return false;
  }
  path_ = path;
  link_.HearSingleMacroPlays([this](std::int64_t what) { Heard(what); });
  platform::Platform& desktop = editor_.Ctx().Platform();
  target_ = WindowBefore(desktop);
  phase_ = Phase::Holding;
  since_ = desktop.Clock().TickCount();
  editor_.HoldStill();
  timer_.SetInterval(kLeaveLookMs);
  timer_.SetEnabled(true);
  return true;
}

bool TestRunner::PlayerRuns() {
  return editor_.Ctx().Platform().Windows().FindWindow(foundation::kPlayerWindowClass, {}) != platform::kNoWindow;
}

void TestRunner::Tick() {
  platform::Platform& desktop = editor_.Ctx().Platform();
  const std::uint32_t waited = desktop.Clock().TickCount() - since_;
  switch (phase_) {
    case Phase::Holding:
      // A second click of a double click is no choice of window: it comes
      // to the editor, which takes none, until the double-click time is over.
      if (waited < forms::DoubleClickTime() && waited < kTestRunLeaveMs) return;
      phase_ = Phase::Leaving;
      editor_.StepAside(true);
      return;
    case Phase::Leaving:
      if (!editor_.ActiveWithOwners() || waited >= kTestRunLeaveMs) Launch();
      return;
    case Phase::Waiting:
      if (waited >= kTestRunTakeUpMs) Back();
      return;
    case Phase::Blocked:
    case Phase::Playing:
      // LoomRun ended before it said the play is over.
      if (!PlayerRuns()) Back();
      return;
    case Phase::Idle: return;
  }
}

void TestRunner::Launch() {
  platform::Platform& desktop = editor_.Ctx().Platform();
  // Where the focus went once the editor stepped aside is the window
  // manager's choice: the run plays into the window remembered.
  platform::WindowService& windows = desktop.Windows();
  if (target_ != platform::kNoWindow && windows.GetForegroundWindow() != target_ && windows.IsWindow(target_) &&
      windows.IsWindowVisible(target_) && !windows.IsIconic(target_))
    windows.SetForegroundWindow(target_);
  phase_ = Phase::Waiting;
  since_ = desktop.Clock().TickCount();
  timer_.SetInterval(kPlayingLookMs);
  platform::ProcessService& processes = desktop.Processes();
  platform::LaunchRequest request;
  request.Program = processes.ExecutableDir() + "/" + std::string(kPlayerProgram);
  request.Args = {"/QLX", path_};
  if (processes.Launch(request).Ok()) return;
  Back();
  editor_.MessageBox("Keyloom could not be started to run the macro.", "Error");
}

void TestRunner::Heard(std::int64_t what) {
  switch (what) {
    case foundation::smBegins:
      if (phase_ == Phase::Waiting) {
        phase_ = Phase::Playing;
        since_ = editor_.Ctx().Platform().Clock().TickCount();
      }
      return;
    case foundation::smOver:
      if (phase_ == Phase::Waiting || phase_ == Phase::Playing) Back();
      return;
    case foundation::smAnotherPlays:
      if (phase_ == Phase::Waiting) phase_ = Phase::Blocked;
      return;
    case foundation::smNotPlayed:
      // While ours plays, a file refused is another one's.
      if (phase_ == Phase::Waiting) Back();
      // Every key of the macro that kept ours out has gone out.
      if (phase_ == Phase::Blocked) {
        Back();
        editor_.MessageBox(kAnotherPlaysText, "Notice");
      }
      return;
    default: return;
  }
}

void TestRunner::Back() {
  if (!Running()) return;
  phase_ = Phase::Idle;
  timer_.SetEnabled(false);
  link_.HearSingleMacroPlays({});
  editor_.StepAside(false);
}

}  // namespace editor::script
