// The Quick Wizard's Finish for a kind-1 macro as the opener completes it
// (the record built from the pages' answers, the count raised and pushed to
// the hook library, the record appended, LoomRun's code posted) against
// appending the same record with PutMacroRec(-1) alone, both on a file of 499
// macros that each run brings back to 499.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "editor/wizard/WizBuild.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"

namespace {

using namespace foundation;

constexpr int kMacros = 499;

// The editor's store on a fresh 499-macro file.
struct Editor {
  std::string folder = (std::filesystem::temp_directory_path() / "keyloom-bench-wizbuild").string();
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  TScreenMetrics screen{};
  std::unique_ptr<TProgramContext> ctx;
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  std::unique_ptr<TMacroStore> store;
  int told = 0;

  Editor() {
    std::filesystem::create_directories(folder + "/Icons");
    const std::string file = folder + "/MACROS.KLX";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= kMacros; ++n) {
      TMacroRec r;
      r.Nickname = "Macro number " + std::to_string(n);
      r.Scope = scGlobal;
      r.Activation = static_cast<TActivationCode>(n % 721);
      r.Active = 1;
      r.IconName = "MAIN";
      r.Script = std::string(4000, 'x');
      const TMacroRecBytes b = r.Encode();
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    out.close();
    ctx = std::make_unique<TProgramContext>(program.Profile(), folder, screen);
    ctx->SaveAllowed = true;
    ctx->Settings.CurrentFile = file;
    store = std::make_unique<TMacroStore>(*ctx, *glob, *klx, program.Clock(), TStoreRole::Editor);
    store->Tell = [this](std::uint32_t, std::int32_t) { ++told; };
    store->LoadMacroFile(file);
  }
  ~Editor() { std::filesystem::remove_all(folder); }

  // Back to 499 macros, outside the timing; false (the run stopped) when
  // the record was not there.
  bool Undo(benchmark::State& state) {
    state.PauseTiming();
    const bool appended = glob->Get(hook::gd::MacroCount) == kMacros + 1 && store->RemoveMacroRec(kMacros + 1);
    glob->Set(hook::gd::MacroCount, kMacros);
    state.ResumeTiming();
    if (!appended) state.SkipWithError("the record was not appended");
    return appended;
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
  Editor e;
  editor::wizard::BuildContext context;
  const TMacroRec rec = editor::wizard::FinishUp(1, KindOneAnswers(), context).Macro;
  for (auto _ : state) {
    state.PauseTiming();
    e.glob->Set(hook::gd::MacroCount, kMacros + 1);
    state.ResumeTiming();
    if (!e.store->PutMacroRec(-1, rec, true)) {
      state.SkipWithError("append failed");
      break;
    }
    if (!e.Undo(state)) break;
  }
}
BENCHMARK(BM_PutMacroRecAlone)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(7);

}  // namespace
