// A command dialog's OK (its checks, the checks the token's layout asks for,
// the fields and WriteToken) against WriteToken alone for the same fields, in
// one run: the engine's share of building a token.
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/NoHost.h"
#include "editor/commands/FlowDialogs.h"
#include "platform/sim/SimDesktop.h"

namespace {

void RepeatOk(benchmark::State& state) {
  bench::OffscreenApp();
  platform::sim::Desktop desktop;
  bench::NoHost host;
  forms::Context context{desktop.AddProgram("LoomEdit"), host};
  editor::commands::TDoRepeat dlg(context);
  dlg.StartRepeat.SetChecked(true);
  dlg.Count.SetText("10");
  dlg.CStart.SetText("-5");
  dlg.CStep.SetText("2");
  for (auto _ : state) {
    dlg.OkButtonClick();
    benchmark::DoNotOptimize(dlg.TokenText);
  }
  if (dlg.TokenText != "<REP3:01:-00005:000002:0010:0:01:>") state.SkipWithError("wrong token");
}
BENCHMARK(RepeatOk);

void RepeatWriteTokenAlone(benchmark::State& state) {
  using namespace foundation;
  for (auto _ : state) {
    TokenFields f = BlankToken(TokenId::Rep3);
    f.SetInt("kind", 1);
    f.SetInt("start", -5);
    f.SetInt("step", 2);
    f.SetInt("count", 10);
    f.SetInt("placeCounter", 0);
    f.SetInt("counterVariable", 1);
    std::optional<std::string> token = WriteToken(f);
    benchmark::DoNotOptimize(token);
  }
}
BENCHMARK(RepeatWriteTokenAlone);

}  // namespace
