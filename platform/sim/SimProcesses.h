#pragma once
// The processes of the simulated desktop: our programs and the foreign ones
// that tests create or that programs launch, with plans that say what a
// launched program or an opened document does, and listeners that hear
// processes start and end.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProcessService.h"
#include "platform/ShellService.h"
#include "platform/Types.h"
#include "platform/sim/SimMessages.h"

namespace platform::sim {

class EffectsLog;
class VirtualClock;
class WindowTable;

// What happens when a program is launched or a document opened.
struct LaunchPlan {
  std::string ProcessName;  // the new process's name; empty: the started file's name
  std::string WindowTitle;  // empty: the process shows no window
  std::string WindowClass;
  Rect WindowBounds{100, 100, 740, 580};
  std::uint32_t WindowDelayMs = 0;  // the window appears this long after the start
  bool Fails = false;               // the start fails, as for a missing file
  // A document only: the opener takes it, then fails this long after (no
  // program for its type), and the one who opened it is told on its next
  // pump; below 0 it never fails.
  std::int64_t OpenerFailsAfterMs = -1;
  // The target is a document: the caller learns only that it was opened
  // (no pid), while a process of the plan shows it.
  bool Document = false;
  // Starts something else instead (one of our programs); gives its pid, 0 on failure.
  std::function<std::uint32_t(const LaunchRequest&)> Start;
};

struct ProcessRec {
  std::uint32_t Pid = 0;
  std::string ExeName, Path;
  bool Ours = false;
  bool Running = true;
};

class ProcessTable {
 public:
  ProcessTable(VirtualClock& clock, EffectsLog& effects, WindowTable& windows, MessageSystem& messages)
      : clock_(clock), effects_(effects), windows_(windows), messages_(messages), listeners_(messages) {}

  std::uint32_t Add(std::string exeName, std::string path, bool ours);
  const ProcessRec* Find(std::uint32_t pid) const;
  bool IsRunning(std::uint32_t pid) const;
  void MarkEnded(std::uint32_t pid);
  // Running processes, oldest first.
  std::vector<ProcessInfo> List() const;

  const std::string& ExecutableDir() const { return exeDir_; }
  void SetExecutableDir(std::string dir) { exeDir_ = std::move(dir); }

  // Plans are found by the full name given or by its file name, ignoring case.
  // Without a plan a launch starts a process without windows and a document
  // opens without any visible change.
  void PlanLaunch(std::string program, LaunchPlan plan);
  void PlanOpenDocument(std::string target, LaunchPlan plan);
  LaunchResult Launch(std::uint32_t caller, const LaunchRequest& request);
  LaunchResult OpenDocument(std::uint32_t caller, std::string_view target, OpenerFailed failed = {});
  // Desktop shortcuts are recorded; with a failure set each is refused with it.
  void SetShortcutFailure(std::string why) { shortcutFailure_ = std::move(why); }
  std::string PlaceOnDesktop(std::uint32_t caller, const DesktopShortcut& shortcut);

  // `pid` owns the listener; it hears each start and end on its next pump.
  int AddListener(std::uint32_t pid, ProcessListener listener) { return listeners_.Add(pid, std::move(listener)); }
  void RemoveListener(int id) { listeners_.Remove(id); }
  void RemoveListenersOf(std::uint32_t pid) { listeners_.RemoveOf(pid); }

 private:
  using Plans = std::map<std::string, LaunchPlan>;
  static const LaunchPlan* Match(const Plans& plans, std::string_view target);
  std::uint32_t Start(const LaunchPlan* plan, const LaunchRequest& request);
  LaunchResult Result(const LaunchPlan* plan, std::uint32_t pid) const;

  VirtualClock& clock_;
  EffectsLog& effects_;
  WindowTable& windows_;
  MessageSystem& messages_;
  std::map<std::uint32_t, ProcessRec> processes_;
  std::uint32_t nextPid_ = 1000;
  std::string exeDir_ = "/opt/keyloom";
  Plans launchPlans_, documentPlans_;
  std::string shortcutFailure_;
  ListenerList<ProcessEvent> listeners_;
};

}  // namespace platform::sim
