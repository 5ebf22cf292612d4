#include "platform/sim/SimProcesses.h"

#include "platform/sim/Effects.h"
#include "platform/sim/Names.h"
#include "platform/sim/SimWindows.h"
#include "platform/sim/VirtualClock.h"

namespace platform::sim {
namespace {

std::string_view FileName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::uint32_t ProcessTable::Add(std::string exeName, std::string path, bool ours) {
  const std::uint32_t pid = nextPid_;
  nextPid_ += 4;
  processes_[pid] = {pid, exeName, std::move(path), ours, true};
  listeners_.Publish({ProcessEvent::Kind::Started, pid, std::move(exeName)});
  return pid;
}

const ProcessRec* ProcessTable::Find(std::uint32_t pid) const {
  auto it = processes_.find(pid);
  return it == processes_.end() ? nullptr : &it->second;
}

bool ProcessTable::IsRunning(std::uint32_t pid) const {
  const ProcessRec* p = Find(pid);
  return p && p->Running;
}

void ProcessTable::MarkEnded(std::uint32_t pid) {
  auto it = processes_.find(pid);
  if (it == processes_.end() || !it->second.Running) return;
  it->second.Running = false;
  listeners_.Publish({ProcessEvent::Kind::Ended, pid, it->second.ExeName});
}

std::vector<ProcessInfo> ProcessTable::List() const {
  std::vector<ProcessInfo> list;
  for (const auto& [pid, p] : processes_)
    if (p.Running) list.push_back({pid, p.ExeName, p.Ours ? exeDir_ + "/" + p.ExeName : p.Path});
  return list;
}

void ProcessTable::PlanLaunch(std::string program, LaunchPlan plan) { launchPlans_[UpperName(program)] = std::move(plan); }

void ProcessTable::PlanOpenDocument(std::string target, LaunchPlan plan) {
  documentPlans_[UpperName(target)] = std::move(plan);
}

const LaunchPlan* ProcessTable::Match(const Plans& plans, std::string_view target) {
  for (std::string_view key : {target, FileName(target)}) {
    auto it = plans.find(UpperName(key));
    if (it != plans.end()) return &it->second;
  }
  return nullptr;
}

std::uint32_t ProcessTable::Start(const LaunchPlan* plan, const LaunchRequest& request) {
  if (plan && plan->Fails) return 0;
  if (plan && plan->Start) return plan->Start(request);
  const std::string name =
      plan && !plan->ProcessName.empty() ? plan->ProcessName : std::string(FileName(request.Program));
  const std::uint32_t pid = Add(name, request.Program, false);
  if (plan && !plan->WindowTitle.empty()) {
    WindowSpec desc;
    desc.Title = plan->WindowTitle;
    desc.ClassName = plan->WindowClass;
    desc.Visible = !request.Minimized;  // a window started minimised does not take the foreground
    desc.Bounds = plan->WindowBounds;
    const bool minimized = request.Minimized, maximized = request.Maximized;
    clock_.After(plan->WindowDelayMs, [this, pid, desc, minimized, maximized] {
      if (!IsRunning(pid)) return;
      const Hwnd w = windows_.Create(pid, desc, {}, kNoWindow, pid);
      if (minimized) windows_.Show(w, ShowCommand::Minimize, pid);
      else if (maximized) windows_.Show(w, ShowCommand::Maximize, pid);
    });
  }
  return pid;
}

LaunchResult ProcessTable::Result(const LaunchPlan* plan, std::uint32_t pid) const {
  if (!pid) return {};
  if (plan && plan->Document) return {LaunchResult::Outcome::Opened, 0};
  return {LaunchResult::Outcome::Started, pid};
}

LaunchResult ProcessTable::Launch(std::uint32_t caller, const LaunchRequest& request) {
  // Recorded before the start, so that what the new process does comes after it.
  const std::size_t entry = effects_.Add(caller, LaunchEffect{request, {}});
  const LaunchPlan* plan = Match(launchPlans_, request.Program);
  const LaunchResult result = Result(plan, Start(plan, request));
  std::get<LaunchEffect>(effects_[entry].What).Result = result;
  return result;
}

LaunchResult ProcessTable::OpenDocument(std::uint32_t caller, std::string_view target, OpenerFailed failed) {
  const std::size_t entry = effects_.Add(caller, DocumentOpenEffect{std::string(target), {}});
  // Without a plan the desktop opens the target somewhere out of sight; with
  // one, its viewer starts. The document is never started itself.
  LaunchResult result{LaunchResult::Outcome::Opened, 0};
  if (const LaunchPlan* plan = Match(documentPlans_, target)) {
    if (plan->OpenerFailsAfterMs >= 0) {
      // The opener's own time: the open itself has answered long before.
      if (failed)
        clock_.After(plan->OpenerFailsAfterMs, [this, caller, failed = std::move(failed)] {
          messages_.Notify(caller, [failed] { failed("the opener found no program that opens it"); });
        });
    } else if (!Start(plan, {std::string(target), {}, {}, false, false})) {
      result = {};
    }
  }
  std::get<DocumentOpenEffect>(effects_[entry].What).Result = result;
  return result;
}

std::string ProcessTable::PlaceOnDesktop(std::uint32_t caller, const DesktopShortcut& shortcut) {
  effects_.Add(caller, ShortcutEffect{shortcut, shortcutFailure_.empty()});
  return shortcutFailure_;
}

}  // namespace platform::sim
