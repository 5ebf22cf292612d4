/*
 * Takes each time from the kernel clock that suits it: ticks and elapsed time from clocks that
 * setting the date does not move, local time from the real-time clock.
 */
#include "platform/x11/X11Clock.h"

#include <time.h>

#include <cerrno>

#include "base/DateTime.h"

namespace platform::x11 {

std::uint32_t TickNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  // Keeps the low 32 bits: the tick wraps to 0 after 4294967296 ms, about 49.7 days.
  return static_cast<std::uint32_t>(ms);
}

double X11Clock::Now() { return NowWithOffset().Local; }

ClockService::ZonedTime X11Clock::NowWithOffset() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  ::localtime_r(&ts.tv_sec, &local);
  // tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2.
  return {base::EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)),
          static_cast<std::int32_t>(local.tm_gmtoff)};
}

std::int64_t X11Clock::ElapsedMs() {
  // CLOCK_BOOTTIME: CLOCK_MONOTONIC with the time the machine slept.
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void X11Clock::Sleep(std::uint32_t ms) {
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep refuses a nanosecond part of a full second.
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // A signal cuts nanosleep short; sleep the rest.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace platform::x11
