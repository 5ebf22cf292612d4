// The number reading and formatting that every settings value and token field
// goes through.
#include <benchmark/benchmark.h>

#include "base/Number.h"

static void BM_ReadLenientInt(benchmark::State& state) {
  const char* texts[] = {"  620", "-0010", "$1F", "12ab", "99999"};
  std::int64_t sum = 0;
  for (auto _ : state)
    for (const char* t : texts) sum += base::ReadLenientInt(t);
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadLenientInt);

static void BM_ZeroPad(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(base::ZeroPad(-12.5, 6, 2));
}
BENCHMARK(BM_ZeroPad);
