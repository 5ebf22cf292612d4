// Clicks as the player makes them, on a real X server with a window manager
// that focuses on a click (openbox): a move and a left click each, through
// the input service, into two windows of another program (xev) in turn, so
// that every click brings the other window forward, against the same clicks
// into one window already in front. Reports clicks per second of each, the
// ratio, and the clicks whose press or release the window received
// elsewhere than where the click was sent (misplaced; 0 is right).
//
// Needs an X server with a window manager: bench/run-click-bench starts both
// under xvfb-run. Without a display it says so and does nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Spawn.h"
#include "platform/InputService.h"
#include "platform/x11/X11Input.h"

#include <X11/Xlib.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kClicks = 40;

std::uint32_t Ticks() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

struct TPoint {
  int X, Y;
  bool operator==(const TPoint&) const = default;
};

struct TLogger {
  std::string Log;
  TPoint Click;  // where the bench clicks in it
};

// An xev window at `x`,`y` (300 by 300) logging its buttons; false when it never came.
bool StartLogger(const std::string& log, const std::string& name, int x, int y) {
  const std::string geometry = "300x300+" + std::to_string(x) + "+" + std::to_string(y);
  if (bench::Spawn({"/bin/sh", "-c",
                    "exec stdbuf -oL xev -name '" + name + "' -geometry " + geometry + " -event button > '" + log +
                        "'"}) <= 0)
    return false;
  for (int i = 0; i < 100; ++i) {
    FILE* p = popen(("xdotool search --name '^" + name + "$' 2>/dev/null").c_str(), "r");
    char buffer[64] = {};
    const bool found = p && fgets(buffer, sizeof buffer, p) != nullptr;
    if (p) pclose(p);
    if (found) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// The place on the screen of each press and release the log holds.
std::vector<TPoint> Places(const std::string& log) {
  std::vector<TPoint> places;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find("root:(");
    TPoint p{};
    if (at != std::string::npos && std::sscanf(line.c_str() + at, "root:(%d,%d)", &p.X, &p.Y) == 2)
      places.push_back(p);
  }
  return places;
}

std::int32_t Absolute(int pixel, int extent) { return static_cast<std::int32_t>((std::int64_t{pixel} * 65536) / extent); }

void Run(benchmark::State& state, bool across) {
  auto input = platform::x11::X11Input::Open(Ticks, nullptr);
  if (!input) {
    state.SkipWithError("no X display with XTest, XInput 2.2 and XKB");
    return;
  }
  Display* dpy = XOpenDisplay(nullptr);
  const int width = DisplayWidth(dpy, DefaultScreen(dpy)), height = DisplayHeight(dpy, DefaultScreen(dpy));
  XCloseDisplay(dpy);
  const std::string tag = std::to_string(::getpid()) + (across ? "-across" : "-one");
  std::vector<TLogger> loggers = {{"/tmp/keyloom-click-bench-a-" + tag + ".log", {150, 250}},
                                  {"/tmp/keyloom-click-bench-b-" + tag + ".log", {600, 250}}};
  for (std::size_t i = 0; i < loggers.size(); ++i)
    if (!StartLogger(loggers[i].Log, "Click Bench " + std::to_string(i) + " " + tag, i == 0 ? 0 : 450, 100)) {
      state.SkipWithError("xev did not start (is it installed?)");
      return;
    }
  const auto click = [&](TPoint at) {
    input->MouseEvent(platform::MOUSEEVENTF_MOVE | platform::MOUSEEVENTF_ABSOLUTE, Absolute(at.X, width),
                      Absolute(at.Y, height), 0);
    input->MouseEvent(platform::MOUSEEVENTF_LEFTDOWN, 0, 0, 0);
    input->MouseEvent(platform::MOUSEEVENTF_LEFTUP, 0, 0, 0);
  };
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kClicks; ++i) click(loggers[across ? i % 2 : 0].Click);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["clicks/s"] = kClicks / seconds;
  }
  // Every press and release where its click was sent.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  int misplaced = 0, received = 0;
  for (;;) {
    misplaced = received = 0;
    for (const TLogger& l : loggers)
      for (const TPoint& p : Places(l.Log)) {
        ++received;
        misplaced += p == l.Click ? 0 : 1;
      }
    if (received >= 2 * kClicks || Clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  state.counters["misplaced"] = misplaced / 2.0;
  state.counters["lost"] = (2 * kClicks - received) / 2.0;
}

void BM_ClicksAcrossWindows(benchmark::State& state) { Run(state, true); }
void BM_ClicksInOneWindow(benchmark::State& state) { Run(state, false); }
BENCHMARK(BM_ClicksInOneWindow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClicksAcrossWindows)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
