#pragma once
// Messages between windows: one queue per program with its timers and
// notifications, posting and sending (to our programs' windows and to
// foreign ones), registered message ids, dispatching, and the waits of every
// program on the virtual clock.
//
// All programs share one thread, so a program that waits does so inside a
// call, and the others run inside that wait: each program keeps a stack of
// what it is doing (running its code, sleeping, waiting for messages,
// pumping). While one program waits, every other program whose innermost
// state allows it has its queue dispatched, exactly as if it ran beside the
// waiter; a program further down the same call chain that is running code or
// sleeping cannot answer until the chain returns to it.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace platform::sim {

class EffectsLog;
class VirtualClock;
class WindowTable;

struct QueuedMessage {
  Hwnd Window = kNoWindow;
  std::uint32_t Msg = 0;
  WParam W = 0;
  LParam L = 0;
  std::function<void()> Notification;  // set: a listener's call, not a message
};

// One program's queue. Posted messages and notifications come out first in
// FIFO order, then a quit request, then a due timer. A timer that fell
// behind (the program slept through several intervals) fires once and keeps
// its original rhythm.
class MessageQueue {
 public:
  void Post(QueuedMessage m) {
    if (!ended_) posted_.push_back(std::move(m));
  }
  void PostQuit(int exitCode);
  bool SetTimer(Hwnd w, std::uintptr_t id, std::uint32_t intervalMs, std::int64_t now);
  bool KillTimer(Hwnd w, std::uintptr_t id);
  void KillTimersOf(Hwnd w);

  bool HasWaiting(std::int64_t now) const;
  std::optional<std::int64_t> NextTimerDue() const;
  std::optional<QueuedMessage> Take(std::int64_t now);

  bool QuitReceived() const { return quitReceived_; }
  void SetQuitReceived() { quitReceived_ = true; }
  // Asked before a WM_QUIT posted to a window ends the loop (WindowService::SetQuitQuery).
  std::function<bool()> QuitQuery;
  // The process ended: nothing waits and nothing more arrives.
  void End();
  bool Ended() const { return ended_; }

 private:
  struct Timer {
    Hwnd Window;
    std::uintptr_t Id;
    std::uint32_t Interval;
    std::int64_t Due;
    std::uint64_t Seq;
  };
  std::size_t EarliestTimer() const;  // timers_.size() when there is none

  std::deque<QueuedMessage> posted_;
  std::vector<Timer> timers_;
  std::uint64_t nextSeq_ = 0;
  std::optional<int> quitPending_;
  bool quitReceived_ = false, ended_ = false;
};

// What a program serves in its innermost state.
enum class Serving {
  Nothing,     // running its code, sleeping, or blocked in a wait that does not pump
  Sends,       // waiting for a message or for the answer to its own send
  Everything,  // pumping: idle in its loop, PumpUntil, a modal form, a timed kernel wait
};

enum class WaitEnd { Ready, TimedOut, Stuck };

class MessageSystem {
 public:
  MessageSystem(VirtualClock& clock, EffectsLog& effects, WindowTable& windows);

  MessageQueue& AddQueue(std::uint32_t pid) { return queues_[pid]; }
  MessageQueue* QueueOf(std::uint32_t pid);
  bool IsOurs(std::uint32_t pid) const { return queues_.count(pid) != 0; }

  // `from` is the sending process (0: the test's world). Messages to foreign
  // windows are recorded and handed to the window's handler at once, but
  // only those a foreign window understands (close, minimise, maximise,
  // restore); with no handler the window does what a default window would.
  bool Post(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp);
  LResult Send(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp);
  // A send to a program that cannot serve it now (it is further down this
  // call chain, running or sleeping) waits out the time-out and fails; the
  // plain Send above gives 0 at once then, since waiting could never help.
  bool SendTimeout(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp, std::uint32_t timeoutMs,
                   LResult* result);
  bool SendCopyData(std::uint32_t from, Hwnd w, Hwnd sender, std::uintptr_t tag, std::string_view bytes,
                    std::uint32_t timeoutMs, LResult* result);
  std::uint32_t Register(std::string_view name);
  // Runs `fn` on the next pump of program `pid` (listeners hear events so).
  void Notify(std::uint32_t pid, std::function<void()> fn);

  bool ProcessMessages(std::uint32_t pid);
  // Timers only for the program's own windows.
  bool SetTimer(std::uint32_t pid, Hwnd w, std::uintptr_t id, std::uint32_t intervalMs);
  bool KillTimer(std::uint32_t pid, Hwnd w, std::uintptr_t id);

  // Program `pid` (0: the test's world, which is never blocked) waits until
  // `ready` holds or `timeoutMs` passes, serving what `serving` says. Every
  // other program that can run dispatches its queue meanwhile; the clock
  // moves to the next world event or timer when nobody has anything to do.
  // An endless wait that nothing could end gives Stuck instead of hanging the
  // test: nothing scheduled and no timer, or only timers for an hour.
  WaitEnd Wait(std::uint32_t pid, Serving serving, const std::function<bool()>& ready, std::uint32_t timeoutMs);
  bool WaitMessage(std::uint32_t pid, std::uint32_t timeoutMs);
  bool PumpUntil(std::uint32_t pid, const std::function<bool()>& done, std::uint32_t timeoutMs);

  // Marks what program `pid` is doing for as long as the scope lives.
  class Scope {
   public:
    Scope(MessageSystem& m, std::uint32_t pid, Serving serving);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    MessageSystem& m_;
    std::uint32_t pid_;
  };
  // Whether program `pid` can serve `what` now.
  bool CanServe(std::uint32_t pid, Serving what) const;

 private:
  bool PostOne(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp);
  std::optional<LResult> Deliver(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp,
                                 std::uint32_t timeoutMs);
  bool ToForeign(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp, bool sent);
  // Dispatches the queue of every program that may run now; true when any had something.
  bool PumpRunnable();
  static bool Live(const MessageQueue& q) { return !q.Ended() && !q.QuitReceived(); }

  VirtualClock& clock_;
  EffectsLog& effects_;
  WindowTable& windows_;
  std::map<std::uint32_t, MessageQueue> queues_;
  std::map<std::uint32_t, std::vector<Serving>> states_;
  std::map<std::string, std::uint32_t> registered_;
};

// Listeners of one kind of event, each belonging to a program that hears it
// on its next pump. A listener removed before that pump hears nothing more.
template <class Event>
class ListenerList {
 public:
  using Fn = std::function<void(const Event&)>;
  explicit ListenerList(MessageSystem& messages) : messages_(messages) {}

  int Add(std::uint32_t pid, Fn fn) {
    entries_.push_back({next_, pid, std::make_shared<Fn>(std::move(fn))});
    return next_++;
  }
  void Remove(int id) { std::erase_if(entries_, [id](const Entry& e) { return e.Id == id; }); }
  void RemoveOf(std::uint32_t pid) { std::erase_if(entries_, [pid](const Entry& e) { return e.Pid == pid; }); }

  // `adjust` fits the event to each listening program (who it is mine for).
  void Publish(const Event& event, const std::function<void(Event&, std::uint32_t pid)>& adjust = {}) {
    for (const Entry& entry : entries_) {
      Event e = event;
      if (adjust) adjust(e, entry.Pid);
      std::weak_ptr<Fn> weak = entry.Call;
      messages_.Notify(entry.Pid, [weak, e] {
        if (std::shared_ptr<Fn> fn = weak.lock()) (*fn)(e);
      });
    }
  }

 private:
  struct Entry {
    int Id;
    std::uint32_t Pid;
    std::shared_ptr<Fn> Call;
  };
  MessageSystem& messages_;
  std::vector<Entry> entries_;
  int next_ = 1;
};

}  // namespace platform::sim
