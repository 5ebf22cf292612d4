// The player's waits. Every wait sleeps on the desktop's clock: the pumping
// ones dispatch the program's messages and then sleep until the next message
// or their end, the blocking ones sleep without dispatching. None spins.
#include <algorithm>
#include <cmath>

#include "player/Player.h"

namespace player {
namespace {

// Milliseconds of a wait given in seconds; nothing for no time or no number.
std::int64_t MsOf(double seconds) {
  const double ms = std::round(seconds * 1000.0);
  if (!(ms > 0)) return 0;
  return ms >= 9.2e18 ? INT64_MAX : static_cast<std::int64_t>(ms);
}

std::uint32_t Chunk(std::int64_t ms) {
  return static_cast<std::uint32_t>(std::min<std::int64_t>(ms, platform::kInfinite - 1));
}

}  // namespace

void TPlayer::PumpFor(std::int64_t ms) {
  auto& windows = platform_.Windows();
  auto& clock = platform_.Clock();
  // Elapsed time in 64 bits from the wrapping tick count, so that a wait
  // across the wrap or longer than 49 days ends on time.
  std::uint32_t last = clock.TickCount();
  std::int64_t elapsed = 0;
  bool pumping = true;
  for (;;) {
    if (pumping) pumping = windows.ProcessMessages();
    const std::uint32_t now = clock.TickCount();
    elapsed += static_cast<std::uint32_t>(now - last);
    last = now;
    if (elapsed >= ms) return;
    // Once the program was told to quit nothing more is dispatched, and a
    // wait for messages would return at once: sleep the rest.
    if (pumping) windows.WaitMessage(Chunk(ms - elapsed));
    else clock.Sleep(Chunk(ms - elapsed));
  }
}

void TPlayer::PauseFor(double seconds) {
  if (State.SpeedFactor == 0) return;
  PumpFor(MsOf(State.SpeedFactor * seconds));
}

void TPlayer::PauseForNoSpeed(double seconds) { PumpFor(MsOf(seconds)); }

void TPlayer::TimedPauseFor(double seconds) {
  if (State.SpeedFactor == 0) return;
  const double ms = std::trunc(State.SpeedFactor * seconds * 1000.0);
  if (ms > 0) WaitForTimer(ms >= 9.2e18 ? INT64_MAX : static_cast<std::int64_t>(ms));
}

void TPlayer::WaitForTimer(std::int64_t ms) {
  auto& clock = platform_.Clock();
  std::uint32_t last = clock.TickCount();
  std::int64_t elapsed = 0;
  while (elapsed < ms) {
    clock.Sleep(Chunk(ms - elapsed));
    const std::uint32_t now = clock.TickCount();
    elapsed += static_cast<std::uint32_t>(now - last);
    last = now;
  }
}

void TPlayer::KeyDelay(std::int32_t ms) {
  if (State.SpeedFactor == 0) return;
  const double target = std::trunc(ms * State.SpeedFactor);
  if (target > 0) PumpFor(target >= 9.2e18 ? INT64_MAX : static_cast<std::int64_t>(target));
}

void TPlayer::DoWave(std::string_view file, bool wait) {
  // A missing file plays nothing and is not reported; a sound the desktop
  // cannot play (no sound device) is, and the macro goes on without it.
  if (platform_.Media().PlaySoundFile(file, wait) == platform::SoundResult::Failed)
    ReportError("Error", "Sound file " + std::string(file) + " could not be played: no sound device.");
}

}  // namespace player
