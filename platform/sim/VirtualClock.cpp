/*
 * Every reading derives from one millisecond counter: each date-time mode stores what its clock
 * read at counter zero and adds the counter, so advancing time never touches those origins. The
 * setter called last chooses the mode. Pending events sit in a map ordered by due time, and
 * advancing steps the counter to each before calling it.
 */
#include "platform/sim/VirtualClock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "base/DateTime.h"

namespace platform::sim {
namespace {
constexpr double kMsPerDay = 86400000.0;
}

VirtualClock::VirtualClock() { SetDateTime(base::EncodeDateTime(2026, 1, 5, 9, 0, 0, 0)); }

namespace {
// The zone's local time of a moment (milliseconds since 1970, UTC), and its
// whole seconds.
tm LocalOf(std::int64_t utcMs, time_t* seconds) {
  *seconds = static_cast<time_t>(utcMs >= 0 ? utcMs / 1000 : -((999 - utcMs) / 1000));
  tm local{};
  ::localtime_r(seconds, &local);
  return local;
}
}  // namespace

double VirtualClock::Now() const {
  if (!zoned_) return static_cast<double>(wallAtStartMs_ + ms_) / kMsPerDay;
  const std::int64_t utc = utcAtStartMs_ + ms_;
  time_t seconds = 0;
  const tm local = LocalOf(utc, &seconds);
  // Whole seconds are rounded down, so the remainder stays within 0 to 999 even before 1970: -1 ms
  // gives second -1 and 999 ms.
  return base::EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec, static_cast<int>(utc - static_cast<std::int64_t>(seconds) * 1000));
}

std::int32_t VirtualClock::UtcOffsetSeconds() const {
  if (!zoned_) return 0;
  time_t seconds = 0;
  return static_cast<std::int32_t>(LocalOf(utcAtStartMs_ + ms_, &seconds).tm_gmtoff);
}

void VirtualClock::SetDateTime(double value) {
  zoned_ = false;
  // Taking off the elapsed ticks makes the sum read the value now: 1.0 set at tick 5000 stores
  // 86395000.
  wallAtStartMs_ = std::llround(value * kMsPerDay) - ms_;
}

void VirtualClock::SetZonedDateTime(double value) {
  const base::DateParts p = base::DecodeDateTime(value);
  tm local{};
  local.tm_year = p.Year - 1900;
  local.tm_mon = p.Month - 1;
  local.tm_mday = p.Day;
  local.tm_hour = p.Hour;
  local.tm_min = p.Minute;
  local.tm_sec = p.Second;
  // Negative lets mktime decide from the zone's rules whether summer time applies.
  local.tm_isdst = -1;
  zoned_ = true;
  utcAtStartMs_ = static_cast<std::int64_t>(::mktime(&local)) * 1000 + p.Millisecond - ms_;
}

// The sequence number keeps keys unique, so emplace never drops an event sharing a time.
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
    // Taken out before it runs, so a nested advance cannot run it again.
    auto node = events_.extract(events_.begin());
    ms_ = std::max(ms_, node.key().first);
    node.mapped()();
  }
  ms_ = std::max(ms_, ms);
}

}  // namespace platform::sim
