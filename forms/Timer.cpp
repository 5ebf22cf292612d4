#include "forms/Timer.h"

namespace forms {

Timer::Timer(Owner owner, std::uint32_t intervalMs, bool enabled)
    : context_(owner.Ctx()), id_(context_.AddTimer(*this)), interval_(intervalMs), enabled_(enabled) {
  Update();
}

Timer::~Timer() { context_.RemoveTimer(id_); }

void Timer::SetInterval(std::uint32_t ms) {
  interval_ = ms;
  Update();
}

void Timer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Update();
}

void Timer::Update() {
  if (enabled_ && interval_ > 0) context_.StartTimer(id_, interval_);
  else context_.StopTimer(id_);
}

void Timer::Fire() {
  // The handler may free the form that owns this timer: run a copy.
  Event handler = OnTimer;
  if (handler) handler();
}

}  // namespace forms
