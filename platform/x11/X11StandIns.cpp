/*
 * Polls Qt's event queue in place of a real message wait: PumpUntil dispatches, sleeps two
 * milliseconds and asks again until its condition holds, the time runs out or quit_ is set.
 * WaitMessage is the same loop with a condition that never holds.
 */
#include "platform/x11/X11StandIns.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <thread>

#include "platform/x11/X11Clock.h"

namespace platform::x11 {

std::uint32_t StandInInput::LastInputTick() { return TickNow(); }

namespace {
void DispatchQt() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}
}  // namespace

bool StandInWindows::ProcessMessages() {
  DispatchQt();
  return !quit_;
}

bool StandInWindows::WaitMessage(std::uint32_t timeoutMs) {
  PumpUntil([] { return false; }, timeoutMs);
  return false;
}

bool StandInWindows::PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) {
  const std::uint32_t start = TickNow();
  while (!done()) {
    // Asks done() a last time, since the events just dispatched may have met the condition as the
    // time ran out.
    if (quit_ || (timeoutMs != kInfinite && TickNow() - start >= timeoutMs)) return done();
    DispatchQt();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace platform::x11
