// The hot-key picker's list for a file of 500 macros (use counts over the
// activation table, 721 rows, drawn by the owner) against a plain Qt list
// filled with 721 strings, in one run: what the counts and the rows cost.
#include <QApplication>
#include <QListWidget>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "bench/NoHost.h"
#include "bench/OffscreenApp.h"
#include "editor/activation/HotKeyPicker.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroRec.h"
#include "hook/GlobData.h"
#include "platform/sim/SimDesktop.h"

namespace {

// 500 macros: most on hot keys spread over the codes, every tenth a Snipword.
std::unique_ptr<hook::TGlobData> FiveHundredMacros() {
  auto glob = std::make_unique<hook::TGlobData>();
  glob->Set(hook::gd::MacroCount, hook::kMaxMacros);
  for (int n = 1; n <= hook::kMaxMacros; ++n) {
    const int activation = n % 10 == 0 ? foundation::acSnipword : (n * 7) % hook::kHotKeyCodeCount;
    glob->Set(hook::gd::MacroActivation, n, static_cast<std::uint16_t>(activation));
    glob->Set(hook::gd::MacroScope, n, static_cast<std::int16_t>(n % 3 == 0 ? foundation::scWindow : foundation::scGlobal));
  }
  return glob;
}

void PickerList(benchmark::State& state) {
  bench::OffscreenApp();
  platform::sim::Desktop desktop;
  bench::NoHost host;
  forms::Context context{desktop.AddProgram("LoomEdit"), host};
  forms::Form form(context);
  forms::ListBox list(form, {0, 0, 400, 300});
  editor::activation::SetKeyListDrawing(list);
  const auto glob = FiveHundredMacros();
  for (auto _ : state) {
    editor::activation::FillKeyList(list, *glob);
    benchmark::DoNotOptimize(list.Count());
  }
  if (list.Count() != hook::kHotKeyCodeCount) state.SkipWithError("wrong row count");
}
BENCHMARK(PickerList)->Unit(benchmark::kMicrosecond);

void PlainQtList(benchmark::State& state) {
  bench::OffscreenApp();
  QListWidget list;
  QStringList rows;
  for (const auto& name : foundation::HotKeyNames()) rows << QString::fromStdString(name.Str() + "  (Not in Use)");
  for (auto _ : state) {
    list.clear();
    list.addItems(rows);
    benchmark::DoNotOptimize(list.count());
  }
}
BENCHMARK(PlainQtList)->Unit(benchmark::kMicrosecond);

}  // namespace
