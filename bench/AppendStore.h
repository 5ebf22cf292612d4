#pragma once
// The editor's macro store on a fresh file of 499 macros of 4000 characters,
// for benchmarks that append a new macro: each run appends macro 500 and
// Undo brings the file back to 499, outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"

namespace bench {

struct AppendStore {
  static constexpr int kMacros = 499;
  std::string folder;
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  foundation::TScreenMetrics screen{};
  std::unique_ptr<foundation::TProgramContext> ctx;
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  std::unique_ptr<foundation::TMacroStore> store;

  // `name`: the benchmark's own folder under the temporary folder.
  explicit AppendStore(const std::string& name)
      : folder((std::filesystem::temp_directory_path() / name).string()) {
    using namespace foundation;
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
    store->LoadMacroFile(file);
  }
  AppendStore(const AppendStore&) = delete;
  AppendStore& operator=(const AppendStore&) = delete;
  virtual ~AppendStore() { std::filesystem::remove_all(folder); }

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

  // The baseline: `rec` appended with PutMacroRec(-1) alone, once a run.
  void AppendAlone(benchmark::State& state, const foundation::TMacroRec& rec) {
    for (auto _ : state) {
      state.PauseTiming();
      glob->Set(hook::gd::MacroCount, kMacros + 1);
      state.ResumeTiming();
      if (!store->PutMacroRec(-1, rec, true)) {
        state.SkipWithError("append failed");
        break;
      }
      if (!Undo(state)) break;
    }
  }
};

}  // namespace bench
