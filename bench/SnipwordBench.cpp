// Snipword matching on the typing path: 100,000 typed characters through the
// hook library's decisions and the tray program's Snipword matcher with 500
// Snipwords defined, against the same stream with no Snipwords (the library
// then reports no typing at all). The ratio of the two is the price of
// Snipwords per key.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hook/EventEngine.h"
#include "hook/GlobData.h"
#include "hook/SnipwordMatch.h"

namespace {

using namespace hook;

constexpr int kChars = 100000;

std::vector<TEngineEvent> TypedStream() {
  std::mt19937 random(7);
  std::vector<TEngineEvent> events;
  events.reserve(2 * kChars);
  for (int i = 0; i < kChars; ++i) {
    // Words of two to nine letters with a blank between.
    const bool blank = random() % 6 == 0;
    const auto c = static_cast<std::uint8_t>(blank ? ' ' : 'a' + random() % 26);
    TEngineEvent down;
    down.Kind = TEngineEvent::KeyDown;
    down.Vk = blank ? 0x20 : static_cast<std::uint8_t>(c - 32);
    down.Char = c;
    down.Window = 7;
    TEngineEvent up = down;
    up.Kind = TEngineEvent::KeyUp;
    up.Char = 0;
    events.push_back(down);
    events.push_back(up);
  }
  return events;
}

std::vector<TSnipwordEntry> Snipwords() {
  std::mt19937 random(11);
  std::vector<TSnipwordEntry> entries;
  for (int n = 1; n <= kMaxMacros; ++n) {
    std::string word;
    const int length = 3 + static_cast<int>(random() % 6);
    for (int i = 0; i < length; ++i) word += static_cast<char>('a' + random() % 26);
    entries.push_back({n, word, static_cast<std::uint16_t>(1 + n % 3), 0, 1, ""});
  }
  return entries;
}

void Stream(benchmark::State& state, bool withSnipwords) {
  auto table = std::make_unique<TGlobData>();
  table->Set(gd::PlayerWindow, 100);
  table->Set(gd::MacroCount, withSnipwords ? kMaxMacros : 0);
  table->Set(gd::SnipwordsExist, withSnipwords ? 1 : 0);
  const std::vector<TEngineEvent> events = TypedStream();
  TSnipwordMatcher matcher;
  if (withSnipwords) matcher.SetEntries(Snipwords());
  std::size_t played = 0;
  const auto testIt = [&] {
    const std::vector<int> found = matcher.Matches();
    if (found.empty()) return false;
    ++played;
    matcher.Clear();
    return true;
  };
  for (auto _ : state) {
    TEngineState engine;
    for (const TEngineEvent& e : events) {
      const TDecision d = DecideEvent(table->Data(), e, engine);
      for (const TPost& p : d)
        if (p.Msg == lmSnipwordChar) matcher.Feed(p.WParam, static_cast<std::uint8_t>(p.LParam), testIt);
    }
  }
  benchmark::DoNotOptimize(played);
  state.SetItemsProcessed(state.iterations() * kChars);
}

void BM_TypingWithoutSnipwords(benchmark::State& state) { Stream(state, false); }
void BM_TypingWith500Snipwords(benchmark::State& state) { Stream(state, true); }
BENCHMARK(BM_TypingWithoutSnipwords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingWith500Snipwords)->Unit(benchmark::kMillisecond);

}  // namespace
