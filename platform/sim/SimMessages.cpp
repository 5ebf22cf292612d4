#include "platform/sim/SimMessages.h"

#include <algorithm>

#include "platform/KernelService.h"
#include "platform/WindowService.h"
#include "platform/sim/Effects.h"
#include "platform/sim/Names.h"
#include "platform/sim/SimWindows.h"
#include "platform/sim/VirtualClock.h"

namespace platform::sim {
namespace {
constexpr std::uint32_t kMinTimerInterval = 10;  // shorter intervals are raised to this, as on Windows
// An endless wait with nothing scheduled that only timers keep going is
// taken as stuck after this long.
constexpr std::int64_t kStuckAfterMs = 3600 * 1000;

// What a foreign window understands; everything else means nothing there.
bool ForeignUnderstands(std::uint32_t msg, WParam wp) {
  if (msg == WM_CLOSE) return true;
  return msg == WM_SYSCOMMAND && (wp == SC_CLOSE || wp == SC_MINIMIZE || wp == SC_MAXIMIZE || wp == SC_RESTORE);
}
}  // namespace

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
    QueuedMessage m = std::move(posted_.front());
    posted_.pop_front();
    return m;
  }
  if (quitPending_) {
    QueuedMessage m{kNoWindow, WM_QUIT, static_cast<WParam>(*quitPending_), 0, {}};
    quitPending_.reset();
    return m;
  }
  const std::size_t i = EarliestTimer();
  if (i == timers_.size() || timers_[i].Due > now) return std::nullopt;
  Timer& t = timers_[i];
  t.Due += static_cast<std::int64_t>(t.Interval) * ((now - t.Due) / t.Interval + 1);
  return QueuedMessage{t.Window, WM_TIMER, t.Id, 0, {}};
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

MessageSystem::Scope::Scope(MessageSystem& m, std::uint32_t pid, Serving serving) : m_(m), pid_(pid) {
  m_.states_[pid_].push_back(serving);
}

MessageSystem::Scope::~Scope() { m_.states_[pid_].pop_back(); }

bool MessageSystem::CanServe(std::uint32_t pid, Serving what) const {
  auto it = states_.find(pid);
  // A program doing nothing in particular sits in its message loop.
  if (it == states_.end() || it->second.empty()) return true;
  return it->second.back() >= what;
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
    q->Post({w, msg, wp, lp, {}});
    return true;
  }
  return ToForeign(from, w, msg, wp, lp, false);
}

LResult MessageSystem::Send(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
  if (w != kBroadcast) return Deliver(from, w, msg, wp, lp, 0).value_or(0);
  for (Hwnd top : std::vector<Hwnd>(windows_.ZOrder())) Deliver(from, top, msg, wp, lp, 0);
  return 0;
}

bool MessageSystem::SendTimeout(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp,
                                std::uint32_t timeoutMs, LResult* result) {
  if (w == kBroadcast) return false;
  std::optional<LResult> answer = Deliver(from, w, msg, wp, lp, timeoutMs);
  if (answer && result) *result = *answer;
  return answer.has_value();
}

bool MessageSystem::SendCopyData(std::uint32_t from, Hwnd w, Hwnd sender, std::uintptr_t tag, std::string_view bytes,
                                 std::uint32_t timeoutMs, LResult* result) {
  const WindowRec* r = windows_.Find(w);
  if (!r || !IsOurs(r->Pid) || bytes.size() > kMaxCopyDataBytes) return false;
  // The receiver gets its own copy, as if it had crossed between processes.
  const std::string copy(bytes);
  const CopyData data{tag, copy};
  return SendTimeout(from, w, WM_COPYDATA, sender, reinterpret_cast<LParam>(&data), timeoutMs, result);
}

std::optional<LResult> MessageSystem::Deliver(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp,
                                              std::uint32_t timeoutMs) {
  const WindowRec* r = windows_.Find(w);
  if (!r) return std::nullopt;
  const std::uint32_t to = r->Pid;
  const MessageQueue* q = QueueOf(to);
  if (!q) {
    if (!ToForeign(from, w, msg, wp, lp, true)) return std::nullopt;
    return LResult{0};
  }
  if (q->Ended()) return std::nullopt;
  if (to != from && !CanServe(to, Serving::Sends)) {
    // The receiver is blocked further down this call chain: on a real
    // desktop the sender would wait for it; here it can never answer.
    if (from != 0 && timeoutMs != 0) Wait(from, Serving::Sends, [] { return false; }, timeoutMs);
    return std::nullopt;
  }
  Scope running(*this, to, Serving::Nothing);
  return windows_.Call(w, msg, wp, lp);
}

bool MessageSystem::ToForeign(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp, bool sent) {
  if (!ForeignUnderstands(msg, wp)) return false;
  effects_.Add(from, MessageEffect{w, msg, wp, lp, sent});
  const WindowRec* r = windows_.Find(w);
  if (r->Handler) {
    windows_.Call(w, msg, wp, lp);
    return true;
  }
  const std::uint32_t pid = r->Pid;
  if (msg == WM_CLOSE || wp == SC_CLOSE) windows_.Destroy(w, pid);
  else if (wp == SC_MINIMIZE) windows_.Show(w, ShowCommand::Minimize, pid);
  else if (wp == SC_MAXIMIZE) windows_.Show(w, ShowCommand::Maximize, pid);
  else if (wp == SC_RESTORE) windows_.Show(w, ShowCommand::Restore, pid);
  return true;
}

std::uint32_t MessageSystem::Register(std::string_view name) {
  if (name.empty()) return 0;
  auto [it, added] =
      registered_.try_emplace(UpperName(name), kFirstRegisteredMessage + static_cast<std::uint32_t>(registered_.size()));
  return it->second;
}

void MessageSystem::Notify(std::uint32_t pid, std::function<void()> fn) {
  if (MessageQueue* q = QueueOf(pid)) q->Post({kNoWindow, WM_NULL, 0, 0, std::move(fn)});
}

bool MessageSystem::ProcessMessages(std::uint32_t pid) {
  MessageQueue* q = QueueOf(pid);
  if (!q) return false;
  Scope running(*this, pid, Serving::Nothing);
  while (std::optional<QueuedMessage> m = q->Take(clock_.Ms())) {
    if (m->Notification) {
      m->Notification();
      continue;
    }
    if (m->Msg == WM_QUIT) {
      // A copy: the query may replace itself.
      if (const auto query = q->QuitQuery; m->Window != kNoWindow && query && !query()) continue;
      q->SetQuitReceived();
      return false;
    }
    windows_.Call(m->Window, m->Msg, m->W, m->L);  // nothing happens for a window closed meanwhile
  }
  return Live(*q);
}

bool MessageSystem::PumpRunnable() {
  bool any = false;
  for (auto& [pid, q] : queues_)
    if (Live(q) && q.HasWaiting(clock_.Ms()) && CanServe(pid, Serving::Everything)) {
      ProcessMessages(pid);
      any = true;
    }
  return any;
}

WaitEnd MessageSystem::Wait(std::uint32_t pid, Serving serving, const std::function<bool()>& ready,
                            std::uint32_t timeoutMs) {
  std::optional<Scope> waiting;
  if (pid != 0) waiting.emplace(*this, pid, serving);
  const std::int64_t start = clock_.Ms();
  std::optional<std::int64_t> deadline;
  if (timeoutMs != kInfinite) deadline = start + timeoutMs;
  for (;;) {
    if (ready()) return WaitEnd::Ready;
    if (PumpRunnable()) continue;  // a handler may have made `ready` true or posted to another program
    const std::int64_t now = clock_.Ms();
    const std::optional<std::int64_t> event = clock_.NextEventTime();
    if (event && *event <= now) {  // scheduled for this very moment
      clock_.AdvanceTo(now);
      continue;
    }
    if (deadline && now >= *deadline) return WaitEnd::TimedOut;
    std::optional<std::int64_t> next = deadline;
    if (event && (!next || *event < *next)) next = event;
    // The waiter's own timers wake a wait for messages; the others' timers
    // wake the programs that may run. A timer already due whose program
    // cannot run is left for later, so it cannot spin the loop in place.
    for (const auto& [p, q] : queues_) {
      if (!Live(q) || (p != pid && !CanServe(p, Serving::Everything))) continue;
      const std::optional<std::int64_t> due = q.NextTimerDue();
      if (due && *due > now && (!next || *due < *next)) next = due;
    }
    if (!next || (!deadline && !event && now - start >= kStuckAfterMs)) return WaitEnd::Stuck;
    clock_.AdvanceTo(std::max(*next, now));
  }
}

bool MessageSystem::WaitMessage(std::uint32_t pid, std::uint32_t timeoutMs) {
  MessageQueue* q = QueueOf(pid);
  if (!q) return false;
  return Wait(pid, Serving::Sends, [&] { return q->HasWaiting(clock_.Ms()); }, timeoutMs) == WaitEnd::Ready;
}

bool MessageSystem::PumpUntil(std::uint32_t pid, const std::function<bool()>& done, std::uint32_t timeoutMs) {
  MessageQueue* q = QueueOf(pid);
  if (!q) return done();
  Wait(pid, Serving::Everything, [&] { return !Live(*q) || done(); }, timeoutMs);
  return done();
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

}  // namespace platform::sim
