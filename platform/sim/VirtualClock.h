#pragma once
// The desktop's virtual clock. Time moves only when a program sleeps or
// waits (see MessageSystem::Wait), or when the test advances it; the real clock is never read, so a
// thirty-second wait takes no real time. World events scheduled by the test
// run in time order as the clock passes them.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace platform::sim {

class VirtualClock {
 public:
  using Event = std::function<void()>;

  VirtualClock();

  // Milliseconds since the desktop started.
  std::int64_t Ms() const { return ms_; }
  // Date and time: days since 1899-12-30, to the millisecond.
  double Now() const;
  // How far the date-time clock is ahead of UTC, in seconds: the zone's
  // offset at this moment while zoned, otherwise none (a clock without a zone
  // never changes its offset; SetDateTime is a clock set by hand).
  std::int32_t UtcOffsetSeconds() const;
  // Milliseconds since the desktop started, wrapping after 49.7 days.
  std::uint32_t TickCount() const { return static_cast<std::uint32_t>(ms_); }
  // The date-time clock reads `value` from now on; ticks and events stay.
  void SetDateTime(double value);
  // The date-time clock reads the local time of the process's time zone (TZ)
  // from now on, `value` now: it moves on with the ticks and jumps as that
  // zone's clock does at a change of summer time. SetDateTime ends it.
  void SetZonedDateTime(double value);

  // Schedules `fn` at virtual time `ms` (since the start) or `ms` from now.
  // Events at the same time run in the order they were scheduled.
  void At(std::int64_t ms, Event fn);
  void After(std::int64_t ms, Event fn);
  std::optional<std::int64_t> NextEventTime() const;

  // Moves the clock to `ms`, running every event due on the way at its time.
  void AdvanceTo(std::int64_t ms);
  void AdvanceBy(std::int64_t ms) { AdvanceTo(ms_ + ms); }

 private:
  std::int64_t ms_ = 0;
  std::int64_t wallAtStartMs_ = 0;  // milliseconds since 1899-12-30 when ms_ was 0
  bool zoned_ = false;
  std::int64_t utcAtStartMs_ = 0;  // zoned: milliseconds since 1970 (UTC) when ms_ was 0
  std::uint64_t nextSeq_ = 0;
  std::map<std::pair<std::int64_t, std::uint64_t>, Event> events_;
};

}  // namespace platform::sim
