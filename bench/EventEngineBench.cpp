// The hook library's decisions: a million key events through the decision
// routine with 500 macros on hot keys, typed as a user types (letters, a few
// with Shift, some hot keys with Ctrl+Alt).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "hook/EventEngine.h"
#include "hook/GlobData.h"
#include "hook/HotKeyCodes.h"
#include "platform/InputService.h"

namespace {

using namespace hook;

// Builds a table with every macro slot enabled. The table is heap-allocated and stays unchanged
// while events are decided.
std::unique_ptr<TGlobData> FullTable() {
  auto table = std::make_unique<TGlobData>();
  table->Set(gd::PlayerWindow, 100);
  table->Set(gd::MacroCount, kMaxMacros);
  for (int n = 1; n <= kMaxMacros; ++n) {
    // Multiples of 7 wrap at the code count: with 721 codes, macro 103 gets 721 % 721 = 0 and
    // macro 104 gets 7 again, so macros share codes.
    const int code = (n * 7) % kHotKeyCodeCount;
    table->Set(gd::MacroActivation, n, static_cast<std::uint16_t>(code));
    table->Set(gd::MacroEnabled, n, 1);
    table->Set(gd::HotKeyInUse, code, 1);
  }
  table->Set(gd::SnipwordsExist, 1);
  return table;
}

// Returns 2280 events: 2000 for letters, 200 for Shift, 80 for Ctrl and Alt. Each press has its
// release, so the list can be replayed end to end with no key left down.
std::vector<TEngineEvent> Typing() {
  namespace vk = platform::vk;
  std::vector<TEngineEvent> events;
  const auto key = [&](std::uint8_t k, bool down, std::uint8_t c = 0) {
    TEngineEvent e;
    e.Kind = down ? TEngineEvent::KeyDown : TEngineEvent::KeyUp;
    e.Vk = k;
    e.Char = down ? c : 0;
    e.Window = 7;
    events.push_back(e);
  };
  for (int i = 0; i < 1000; ++i) {
    const auto letter = static_cast<std::uint8_t>('A' + i % 26);
    if (i % 10 == 0) key(vk::SHIFT, true);
    // Multiples of 50 are also multiples of 10, so Shift is already down in these chords.
    if (i % 50 == 0) key(vk::CONTROL, true), key(vk::MENU, true);
    // Adding 32 turns an ASCII capital into its small letter, 65 'A' into 97 'a'.
    key(letter, true, static_cast<std::uint8_t>(i % 10 == 0 ? letter : letter + 32));
    key(letter, false);
    if (i % 50 == 0) key(vk::MENU, false), key(vk::CONTROL, false);
    if (i % 10 == 0) key(vk::SHIFT, false);
  }
  return events;
}

void BM_MillionKeyEvents(benchmark::State& state) {
  const auto table = FullTable();
  const std::vector<TEngineEvent> events = Typing();
  std::size_t posts = 0;
  for (auto _ : state) {
    // A million events end partway through the list, so each iteration needs a fresh state.
    TEngineState engine;
    for (std::size_t i = 0; i < 1000000; ++i) posts += DecideEvent(table->Data(), events[i % events.size()], engine).Count;
  }
  // Using the sum keeps the compiler from dropping the decisions.
  benchmark::DoNotOptimize(posts);
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_MillionKeyEvents)->Unit(benchmark::kMillisecond);

}  // namespace
