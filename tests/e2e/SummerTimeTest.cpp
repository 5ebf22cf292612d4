// LoomRun alone on the real clock in a time zone of the test's own, whose
// summer time ends while LoomRun runs: the local clock goes back an hour
// (the C library reads the zone from TZ; no clock is faked).
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "E2EFixture.h"

namespace {

// A time zone one hour east of UTC whose summer time (two hours east) ends
// at `utc`: the local clock then goes back an hour. Empty on a day such a
// zone cannot name (29 February, 1 January).
std::string ZoneEndingSummerAt(std::time_t utc) {
  const std::time_t summer = utc + 7200;
  std::tm t{};
  ::gmtime_r(&summer, &t);
  // "Jn" counts the days of a year without 29 February.
  static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int day = kBefore[t.tm_mon] + t.tm_mday;
  if ((t.tm_mon == 1 && t.tm_mday == 29) || day == 1) return {};
  char zone[64];
  std::snprintf(zone, sizeof zone, "AAA-1BBB,J1/0,J%d/%02d:%02d:%02d", day, t.tm_hour, t.tm_min, t.tm_sec);
  return zone;
}

// LoomRun in a time zone whose summer time ends 40 seconds after its start:
// its every-minute macro plays a minute after the start all the same, the
// local clock gone back an hour meanwhile.
TEST_F(LoomRunE2E, AnEveryMinuteMacroPlaysOnAsSummerTimeEnds) {
  std::ofstream(config_.File("KLOOM.INI"), std::ios::app) << "[Scheduler]\nTimer Seconds=1\n";
  foundation::TMacroRec every = Activated("Every", foundation::acTimedMacro, "tick");
  every.SchedKind = foundation::skEveryMinutes;
  every.SchedMinutes = 1;
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), every});
  const std::time_t clockBack = std::time(nullptr) + 40;
  const std::string zone = ZoneEndingSummerAt(clockBack);
  if (zone.empty()) GTEST_SKIP() << "no such zone today";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with("TZ=")) env.emplace_back(*e);
  env.push_back("TZ=" + zone);
  const auto started = std::chrono::steady_clock::now();
  const auto seconds = [&] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  };
  StartReady({}, env);
  ASSERT_TRUE(Focused());
  if (std::time(nullptr) >= clockBack - 5) GTEST_SKIP() << "LoomRun took " << seconds() << " s to start";
  testing_x11::WaitFor([&] { return !recorder_->Text.empty(); }, 100000);
  EXPECT_GT(std::time(nullptr), clockBack);
  EXPECT_EQ(TextAfterwards("tick"), "tick") << "after " << seconds() << " s";
  EXPECT_LT(seconds(), 85);
}

}  // namespace
