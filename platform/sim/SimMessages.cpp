#include "platform/sim/SimMessages.h"

#include <algorithm>
#include <cctype>

#include "platform/sim/Effects.h"
#include "platform/sim/SimWindows.h"
#include "platform/sim/VirtualClock.h"

namespace platform::sim {
namespace {
constexpr std::uint32_t kMinTimerInterval = 10;  // shorter intervals are raised to this, as on Windows
}

void MessageQueue::PostQuit(int exitCode) {
  if (!ended_) quitPending_ = exitCode;
}

bool MessageQueue::SetTimer(Hwnd w, std::uintptr_t id, std::uint32_t intervalMs, std::int64_t now) {
  if (ended_) return false;
  KillTimer(w, id);
  const std::uint32_t interval = std::max(intervalMs, kMinTimerInterval);
  timers_.push_back({w, id, interval, now + interval, nextSeq_++});
  return true;
}

bool MessageQueue::KillTimer(Hwnd w, std::uintptr_t id) {
  return std::erase_if(timers_, [&](const Timer& t) { return t.Window == w && t.Id == id; }) > 0;
}

void MessageQueue::KillTimersOf(Hwnd w) {
  std::erase_if(timers_, [&](const Timer& t) { return t.Window == w; });
}

std::size_t MessageQueue::EarliestTimer() const {
  std::size_t best = timers_.size();
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    const Timer& t = timers_[i];
    if (best == timers_.size() || t.Due < timers_[best].Due || (t.Due == timers_[best].Due && t.Seq < timers_[best].Seq))
      best = i;
  }
  return best;
}

bool MessageQueue::HasWaiting(std::int64_t now) const {
  if (!posted_.empty() || quitPending_) return true;
  const std::size_t t = EarliestTimer();
  return t < timers_.size() && timers_[t].Due <= now;
}

std::optional<std::int64_t> MessageQueue::NextTimerDue() const {
  const std::size_t t = EarliestTimer();
  if (t == timers_.size()) return std::nullopt;
  return timers_[t].Due;
}

std::optional<QueuedMessage> MessageQueue::Take(std::int64_t now) {
  if (!posted_.empty()) {
    QueuedMessage m = posted_.front();
    posted_.pop_front();
    return m;
  }
  if (quitPending_) {
    QueuedMessage m{kNoWindow, WM_QUIT, static_cast<WParam>(*quitPending_), 0};
    quitPending_.reset();
    return m;
  }
  const std::size_t i = EarliestTimer();
  if (i == timers_.size() || timers_[i].Due > now) return std::nullopt;
  Timer& t = timers_[i];
  t.Due += static_cast<std::int64_t>(t.Interval) * ((now - t.Due) / t.Interval + 1);
  return QueuedMessage{t.Window, WM_TIMER, t.Id, 0};
}

void MessageQueue::End() {
  posted_.clear();
  timers_.clear();
  quitPending_.reset();
  ended_ = true;
}

MessageSystem::MessageSystem(VirtualClock& clock, EffectsLog& effects, WindowTable& windows)
    : clock_(clock), effects_(effects), windows_(windows) {
  windows_.OnDestroyed = [this](Hwnd w, std::uint32_t pid) {
    if (MessageQueue* q = QueueOf(pid)) q->KillTimersOf(w);
  };
}

MessageQueue* MessageSystem::QueueOf(std::uint32_t pid) {
  auto it = queues_.find(pid);
  return it == queues_.end() ? nullptr : &it->second;
}

bool MessageSystem::Post(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
  if (w != kBroadcast) return PostOne(from, w, msg, wp, lp);
  for (Hwnd top : std::vector<Hwnd>(windows_.ZOrder())) PostOne(from, top, msg, wp, lp);
  return true;
}

bool MessageSystem::PostOne(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
  const WindowRec* r = windows_.Find(w);
  if (!r) return false;
  if (MessageQueue* q = QueueOf(r->Pid)) {
    if (q->Ended()) return false;
    q->Post({w, msg, wp, lp});
    return true;
  }
  ToForeign(from, w, msg, wp, lp, false);
  return true;
}

LResult MessageSystem::Send(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
  if (w != kBroadcast) return SendOne(from, w, msg, wp, lp);
  for (Hwnd top : std::vector<Hwnd>(windows_.ZOrder())) SendOne(from, top, msg, wp, lp);
  return 0;
}

LResult MessageSystem::SendOne(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
  const WindowRec* r = windows_.Find(w);
  if (!r) return 0;
  if (QueueOf(r->Pid)) return windows_.Call(w, msg, wp, lp);
  return ToForeign(from, w, msg, wp, lp, true);
}

LResult MessageSystem::ToForeign(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp, bool sent) {
  effects_.Add(from, MessageEffect{w, msg, wp, lp, sent});
  const WindowRec* r = windows_.Find(w);
  if (r->Handler) return windows_.Call(w, msg, wp, lp);
  if (msg == WM_CLOSE) windows_.Destroy(w, r->Pid);
  return 0;
}

std::uint32_t MessageSystem::Register(std::string_view name) {
  if (name.empty()) return 0;
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto [it, added] = registered_.try_emplace(key, kFirstRegisteredMessage + static_cast<std::uint32_t>(registered_.size()));
  return it->second;
}

bool MessageSystem::ProcessMessages(std::uint32_t pid) {
  MessageQueue* q = QueueOf(pid);
  if (!q) return false;
  while (std::optional<QueuedMessage> m = q->Take(clock_.Ms())) {
    if (m->Msg == WM_QUIT) {
      q->SetQuitReceived();
      return false;
    }
    windows_.Call(m->Window, m->Msg, m->W, m->L);  // nothing happens for a window closed meanwhile
  }
  return Live(*q);
}

bool MessageSystem::WaitMessage(std::uint32_t pid, std::uint32_t timeoutMs) {
  MessageQueue* q = QueueOf(pid);
  if (!q) return false;
  return clock_.WaitFor([&] { return q->HasWaiting(clock_.Ms()); }, timeoutMs, [&] { return q->NextTimerDue(); }) ==
         VirtualClock::WaitEnd::Ready;
}

bool MessageSystem::SetTimer(std::uint32_t pid, Hwnd w, std::uintptr_t id, std::uint32_t intervalMs) {
  const WindowRec* r = windows_.Find(w);
  MessageQueue* q = QueueOf(pid);
  if (!r || r->Pid != pid || !q) return false;
  return q->SetTimer(w, id, intervalMs, clock_.Ms());
}

bool MessageSystem::KillTimer(std::uint32_t pid, Hwnd w, std::uintptr_t id) {
  MessageQueue* q = QueueOf(pid);
  return q && q->KillTimer(w, id);
}

void MessageSystem::PumpAll() {
  for (auto& [pid, q] : queues_)
    if (Live(q)) ProcessMessages(pid);
}

bool MessageSystem::AnyWaiting() const {
  for (const auto& [pid, q] : queues_)
    if (Live(q) && q.HasWaiting(clock_.Ms())) return true;
  return false;
}

std::optional<std::int64_t> MessageSystem::NextTimerDue() const {
  std::optional<std::int64_t> next;
  for (const auto& [pid, q] : queues_) {
    std::optional<std::int64_t> due = Live(q) ? q.NextTimerDue() : std::nullopt;
    if (due && (!next || *due < *next)) next = due;
  }
  return next;
}

}  // namespace platform::sim
