// The direct editor's Save of a new macro as the Add route runs it (the
// page's checks and the script into `CurMacro`, the count raised and pushed
// to the hook library, the record appended, LoomRun's code posted) against
// appending the same record with PutMacroRec(-1) alone, both on a file of 499
// macros that each run brings back to 499.
#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/AppendStore.h"
#include "bench/OffscreenApp.h"
#include "editor/activation/ModHotKeys.h"
#include "editor/main/MainLink.h"
#include "editor/main/ProgramCache.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"

namespace {

using namespace foundation;

constexpr int kMacros = bench::AppendStore::kMacros;

// The editor's store on a fresh 499-macro file, and the little of the main
// window that the direct editor asks for.
struct Editor final : bench::AppendStore {
  Editor() : AppendStore("keyloom-bench-direct") {}
};

TMacroRec NewHotKeyMacro() {
  TMacroRec r = NewMacro();
  r.Activation = static_cast<TActivationCode>(HotKeyCodeOfName("Ctrl+Alt+H"));
  return r;
}

const std::string kScript = "Hello, world<ENTER>\tand a tab<TAB>";

void BM_DirectEditorSaveNewMacro(benchmark::State& state) {
  bench::OffscreenApp();
  Editor e;
  TMacroRec cur = NewHotKeyMacro();
  editor::activation::TModHotKeys form(e.context, e, cur);
  form.IsModify = 0;
  form.NickName.SetText("New macro");
  form.NewFormat.SetText(kScript);
  form.Global.SetChecked(true);
  for (auto _ : state) {
    form.Saved = 0;
    form.SaveButtonClick();
    if (form.Saved != 1) {
      state.SkipWithError("Save refused");
      break;
    }
    // The Add route's append: count raised and pushed, record written, LoomRun told.
    e.glob->Set(hook::gd::MacroCount, kMacros + 1);
    e.klx->KlxUpNumKeys(*e.glob);
    e.PostToPlayer(TRunCommand::ReadGroup, hook::ggMacroCount);
    if (!e.store->PutMacroRec(-1, cur, true)) {
      state.SkipWithError("append failed");
      break;
    }
    if (!e.Undo(state)) break;
  }
  if (cur.Script != "Hello, world<ENTER><TAB>and a tab<TAB>") state.SkipWithError("wrong script");
}
BENCHMARK(BM_DirectEditorSaveNewMacro)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(7);

void BM_PutMacroRecAlone(benchmark::State& state) {
  bench::OffscreenApp();
  Editor e;
  TMacroRec rec = NewHotKeyMacro();
  rec.Nickname = "New macro";
  rec.Script = "Hello, world<ENTER><TAB>and a tab<TAB>";
  rec.Active = 1;
  e.AppendAlone(state, rec);
}
BENCHMARK(BM_PutMacroRecAlone)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(7);

}  // namespace
