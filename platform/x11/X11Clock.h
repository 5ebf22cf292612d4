#pragma once
// The clock of the real desktop.
#include <cstdint>

#include "platform/ClockService.h"

namespace platform::x11 {

// Milliseconds of CLOCK_MONOTONIC, cut to 32 bits: the scale of the local X
// server's timestamps, so event times and TickCount compare directly.
std::uint32_t TickNow();

class X11Clock final : public ClockService {
 public:
  double Now() override;
  ZonedTime NowWithOffset() override;
  std::uint32_t TickCount() override { return TickNow(); }
  std::int64_t ElapsedMs() override;
  void Sleep(std::uint32_t ms) override;
};

}  // namespace platform::x11
