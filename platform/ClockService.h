#pragma once
// Clock: the date and time, the tick count, sleeps.
#include <cstdint>

namespace platform {

class ClockService {
 public:
  virtual ~ClockService() = default;
  // Local date and time: days since 1899-12-30, the fraction the time of day.
  virtual double Now() = 0;
  // The local date and time with how far the local clock is ahead of UTC,
  // in seconds (behind it below zero), read at one moment: a change of
  // summer time moves the offset, a clock set by hand does not. A clock that
  // knows no time zone keeps one offset.
  struct ZonedTime {
    double Local = 0;
    std::int32_t UtcOffsetSeconds = 0;
  };
  virtual ZonedTime NowWithOffset() { return {Now(), 0}; }
  // Milliseconds since the desktop started; wraps after 49.7 days.
  virtual std::uint32_t TickCount() = 0;
  // Milliseconds on a clock that never jumps (not at a change of summer time,
  // not when the date is set) and goes on while the machine sleeps; only the
  // difference of two readings means anything.
  virtual std::int64_t ElapsedMs() = 0;
  // Blocks this program: none of its messages is dispatched meanwhile (other
  // programs go on running). To stay responsive, wait with
  // WindowService::PumpUntil instead.
  virtual void Sleep(std::uint32_t ms) = 0;
};

}  // namespace platform
