#pragma once
// A timer on the program's desktop clock: it ticks through the program's
// message queue, so under the simulated desktop it fires on virtual time
// whenever the program pumps its messages.
#include <cstdint>

#include "forms/Context.h"
#include "forms/Types.h"

namespace forms {

class Timer {
 public:
  // Like the timers the forms were designed with: 1000 ms and running unless
  // told otherwise.
  explicit Timer(Owner owner, std::uint32_t intervalMs = 1000, bool enabled = true);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  std::uint32_t Interval() const { return interval_; }
  // A new interval restarts a running timer; 0 stops the ticks.
  void SetInterval(std::uint32_t ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  Event OnTimer;

 private:
  friend class Context;
  void Update();
  void Fire();

  Context& context_;
  std::uintptr_t id_;
  std::uint32_t interval_;
  bool enabled_;
};

}  // namespace forms
