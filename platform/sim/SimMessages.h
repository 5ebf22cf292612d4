#pragma once
// Messages between windows: one queue per program with its timers, posting
// and sending (to our programs' windows and to foreign ones), registered
// message ids, dispatching and waiting for messages on the virtual clock.
#include <cstdint>
#include <deque>
#include <map>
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
};

// One program's queue. Posted messages come out first in FIFO order, then a
// quit request, then a due timer. A timer that fell behind (the program slept
// through several intervals) fires once and keeps its original rhythm.
class MessageQueue {
 public:
  void Post(const QueuedMessage& m) { posted_.push_back(m); }
  void PostQuit(int exitCode);
  bool SetTimer(Hwnd w, std::uintptr_t id, std::uint32_t intervalMs, std::int64_t now);
  bool KillTimer(Hwnd w, std::uintptr_t id);
  void KillTimersOf(Hwnd w);

  bool HasWaiting(std::int64_t now) const;
  std::optional<std::int64_t> NextTimerDue() const;
  std::optional<QueuedMessage> Take(std::int64_t now);

  bool QuitReceived() const { return quitReceived_; }
  void SetQuitReceived() { quitReceived_ = true; }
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

class MessageSystem {
 public:
  MessageSystem(VirtualClock& clock, EffectsLog& effects, WindowTable& windows);

  MessageQueue& AddQueue(std::uint32_t pid) { return queues_[pid]; }
  MessageQueue* QueueOf(std::uint32_t pid);

  // `from` is the sending process (0: the test's world). Messages to foreign
  // windows are recorded and handed to the window's handler at once; with no
  // handler a foreign window closes on WM_CLOSE, as a default window would.
  bool Post(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp);
  LResult Send(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp);
  std::uint32_t Register(std::string_view name);

  bool ProcessMessages(std::uint32_t pid);
  bool WaitMessage(std::uint32_t pid, std::uint32_t timeoutMs);
  // Timers only for the program's own windows.
  bool SetTimer(std::uint32_t pid, Hwnd w, std::uintptr_t id, std::uint32_t intervalMs);
  bool KillTimer(std::uint32_t pid, Hwnd w, std::uintptr_t id);

  // Every running program that has not quit: pump them all, tell whether any
  // has a message waiting, and when the next of their timers is due.
  void PumpAll();
  bool AnyWaiting() const;
  std::optional<std::int64_t> NextTimerDue() const;

 private:
  bool PostOne(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp);
  LResult SendOne(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp);
  LResult ToForeign(std::uint32_t from, Hwnd w, std::uint32_t msg, WParam wp, LParam lp, bool sent);
  static bool Live(const MessageQueue& q) { return !q.Ended() && !q.QuitReceived(); }

  VirtualClock& clock_;
  EffectsLog& effects_;
  WindowTable& windows_;
  std::map<std::uint32_t, MessageQueue> queues_;
  std::map<std::string, std::uint32_t> registered_;
};

}  // namespace platform::sim
