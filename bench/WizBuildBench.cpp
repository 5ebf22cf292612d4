// The Quick Wizard's Finish for a kind-1 macro as the opener completes it
// (the record built from the pages' answers, the count raised and pushed to
// the hook library, the record appended, LoomRun's code posted) against
// appending the same record with PutMacroRec(-1) alone, both on a file of 499
// macros that each run brings back to 499.
#include <benchmark/benchmark.h>

#include <span>
#include <string>

#include "bench/AppendStore.h"
#include "bench/OffscreenApp.h"
#include "editor/wizard/WizBuild.h"
#include "foundation/HotKeys.h"

namespace {

using namespace foundation;

constexpr int kMacros = bench::AppendStore::kMacros;

// The editor's store, telling LoomRun through a counter.
struct Editor : bench::AppendStore {
  int told = 0;
  Editor() : AppendStore("keyloom-bench-wizbuild") {
    store->Tell = [this](std::uint32_t, std::int32_t) { ++told; };
  }
};

const std::string kText = "Hello, world<ENTER><TAB>and a tab<TAB>";
const int kHotKey = HotKeyCodeOfName("Ctrl+Alt+H");

editor::wizard::AnswerTable KindOneAnswers() {
  editor::wizard::AnswerTable a;
  a.Choose("P2HotKey").SetIndex("P3KeyList", kHotKey).Choose("P7Global").Choose("P9AddNo");
  a.SetText("P14MyMemo", kText).SetText("P10Nick", "New macro");
  return a;
}

void BM_WizardFinishKindOne(benchmark::State& state) {
  bench::OffscreenApp();  // the stand-in window's pictures need a GUI application
  Editor e;
  const editor::wizard::AnswerTable answers = KindOneAnswers();
  editor::wizard::BuildContext context;
  context.ReservedKeyRefused = [](int) { return false; };
  TMacroRec built;
  for (auto _ : state) {
    context.Macros = std::span(e.ctx->Settings.Macros).first(static_cast<std::size_t>(kMacros));
    context.Now = e.program.Clock().Now();
    const editor::wizard::WizBuild b = editor::wizard::FinishUp(1, answers, context);
    if (!b.Result.Saved) {
      state.SkipWithError("Finish refused");
      break;
    }
    // The opener's append: count raised and pushed, record written, LoomRun told.
    e.glob->Set(hook::gd::MacroCount, kMacros + 1);
    e.klx->KlxUpNumKeys(*e.glob);
    if (!e.store->PutMacroRec(-1, b.Macro, true)) {
      state.SkipWithError("append failed");
      break;
    }
    built = b.Macro;
    if (!e.Undo(state)) break;
  }
  if (built.Script != kText || built.Activation != kHotKey) state.SkipWithError("wrong macro");
}
BENCHMARK(BM_WizardFinishKindOne)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(7);

void BM_PutMacroRecAlone(benchmark::State& state) {
  bench::OffscreenApp();  // the stand-in window's pictures need a GUI application
  Editor e;
  editor::wizard::BuildContext context;
  const TMacroRec rec = editor::wizard::FinishUp(1, KindOneAnswers(), context).Macro;
  e.AppendAlone(state, rec);
}
BENCHMARK(BM_PutMacroRecAlone)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(7);

}  // namespace
