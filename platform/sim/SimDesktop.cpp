/*
 * Joins the parts of the simulated world: a program is a process entry, a message queue and a
 * Program object under one pid, and window events are passed on to the subscribed listeners.
 * Running time means waiting on the message system.
 */
#include "platform/sim/SimDesktop.h"

#include <algorithm>

namespace platform::sim {

Desktop::Desktop(std::string settingsDir) : settingsDir_(std::move(settingsDir)) {
  windows_.OnEvent = [this](const WindowEvent& e) { windowListeners_.Publish(e); };
}

Desktop::~Desktop() = default;

Program& Desktop::AddProgram(std::string exeName) {
  const std::uint32_t pid = processes_.Add(exeName, {}, true);
  messages_.AddQueue(pid);
  programs_.push_back(std::make_unique<Program>(*this, pid, std::move(exeName)));
  return *programs_.back();
}

// Processes made by AddProcess are not in programs_, so their pids give nullptr.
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
  // The queue and the listeners go before the windows are destroyed, so the ended process is not
  // told of its own windows closing.
  if (MessageQueue* q = messages_.QueueOf(pid)) q->End();
  windowListeners_.RemoveOf(pid);
  processes_.RemoveListenersOf(pid);
  processes_.MarkEnded(pid);
  windows_.DestroyAllOf(pid, actor);
  input_.ProgramEnded(pid);
  kernel_.ProgramEnded(pid);
  tray_.ProgramEnded(pid);
  effects_.Add(actor, ProcessEndEffect{pid});
  return true;
}

void Desktop::RunFor(std::int64_t ms) {
  RunUntil([] { return false; }, ms);
}

bool Desktop::RunUntil(const std::function<bool()>& done, std::int64_t maxMs) {
  // A negative maxMs becomes 0, and a huge one stays just below kInfinite.
  const auto timeout = static_cast<std::uint32_t>(std::clamp<std::int64_t>(maxMs, 0, kInfinite - 1));
  return messages_.Wait(0, Serving::Everything, done, timeout) == WaitEnd::Ready;
}

void Desktop::SetSettingsDir(std::string dir) {
  settingsDir_ = std::move(dir);
  for (const auto& p : programs_) p->SetSettingsDir(settingsDir_);
}

}  // namespace platform::sim
