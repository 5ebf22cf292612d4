#include "platform/sim/SimDesktop.h"

#include <algorithm>

namespace platform::sim {

Desktop::Desktop(std::string settingsDir) : settingsDir_(std::move(settingsDir)) {}

Desktop::~Desktop() = default;

Program& Desktop::AddProgram(std::string exeName) {
  const std::uint32_t pid = processes_.Add(exeName, {}, true);
  messages_.AddQueue(pid);
  programs_.push_back(std::make_unique<Program>(*this, pid, std::move(exeName)));
  return *programs_.back();
}

Program* Desktop::FindProgram(std::uint32_t pid) {
  for (const auto& p : programs_)
    if (p->Pid() == pid) return p.get();
  return nullptr;
}

std::uint32_t Desktop::AddProcess(std::string exeName, std::string path) {
  return processes_.Add(std::move(exeName), std::move(path), false);
}

Hwnd Desktop::CreateWindow(std::uint32_t pid, const WindowSpec& desc, MessageHandler handler, Hwnd parent) {
  return windows_.Create(pid, desc, std::move(handler), parent, 0);
}

bool Desktop::Terminate(std::uint32_t pid, std::uint32_t actor) {
  if (!processes_.IsRunning(pid)) return false;
  processes_.MarkEnded(pid);
  if (MessageQueue* q = messages_.QueueOf(pid)) q->End();
  windows_.DestroyAllOf(pid, actor);
  input_.RemoveListenersOf(pid);
  kernel_.AbandonMutexesOf(pid);
  effects_.Add(actor, ProcessEndEffect{pid});
  return true;
}

void Desktop::RunFor(std::int64_t ms) {
  RunUntil([] { return false; }, ms);
}

bool Desktop::RunUntil(const std::function<bool()>& done, std::int64_t maxMs) {
  const std::int64_t end = clock_.Ms() + maxMs;
  for (;;) {
    messages_.PumpAll();
    if (done()) return true;
    // A handler may have posted to a program pumped before it.
    if (messages_.AnyWaiting()) continue;
    if (clock_.Ms() >= end) return false;
    std::int64_t next = end;
    for (std::optional<std::int64_t> t : {clock_.NextEventTime(), messages_.NextTimerDue()})
      if (t && *t < next) next = *t;
    clock_.AdvanceTo(std::max(next, clock_.Ms()));
  }
}

void Desktop::SetSettingsDir(std::string dir) {
  settingsDir_ = std::move(dir);
  for (const auto& p : programs_) p->SetSettingsDir(settingsDir_);
}

}  // namespace platform::sim
