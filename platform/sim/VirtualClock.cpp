#include "platform/sim/VirtualClock.h"

#include <algorithm>
#include <cmath>

#include "base/DateTime.h"

namespace platform::sim {
namespace {
constexpr double kMsPerDay = 86400000.0;
}

VirtualClock::VirtualClock() { SetDateTime(base::EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)); }

double VirtualClock::Now() const { return static_cast<double>(wallAtStartMs_ + ms_) / kMsPerDay; }

void VirtualClock::SetDateTime(double value) { wallAtStartMs_ = std::llround(value * kMsPerDay) - ms_; }

void VirtualClock::At(std::int64_t ms, Event fn) { events_.emplace(std::make_pair(ms, nextSeq_++), std::move(fn)); }

void VirtualClock::After(std::int64_t ms, Event fn) { At(ms_ + ms, std::move(fn)); }

std::optional<std::int64_t> VirtualClock::NextEventTime() const {
  if (events_.empty()) return std::nullopt;
  return events_.begin()->first.first;
}

void VirtualClock::AdvanceTo(std::int64_t ms) {
  // An event may itself wait and move the clock further; the loop then goes
  // on from there and never moves time backwards.
  while (!events_.empty() && events_.begin()->first.first <= ms) {
    auto node = events_.extract(events_.begin());
    ms_ = std::max(ms_, node.key().first);
    node.mapped()();
  }
  ms_ = std::max(ms_, ms);
}

}  // namespace platform::sim
