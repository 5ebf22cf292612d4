#pragma once
// The editor's macro store on a fresh file of 499 macros (494 of 4000
// characters and the five system macros, which the load would otherwise add
// and so fill the file), for benchmarks that append a new macro: each run
// appends macro 500 and Undo brings the file back to 499, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/EditorLink.h"

namespace bench {

struct AppendStore : EditorLink {
  static constexpr int kMacros = 499;
  std::string folder;

  // `name`: the benchmark's own folder under the temporary folder.
  explicit AppendStore(const std::string& name)
      : folder((std::filesystem::temp_directory_path() / name).string()) {
    using namespace foundation;
    std::filesystem::create_directories(folder + "/Icons");
    const std::string file = folder + "/MACROS.KLX";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto& systemNames = SystemMacroNames(TStoreRole::Editor);
    const int users = kMacros - static_cast<int>(systemNames.size());
    for (int n = 1; n <= kMacros; ++n) {
      TMacroRec r;
      r.Active = 1;
      if (n <= users) {
        r.Nickname = "Macro number " + std::to_string(n);
        r.Scope = scGlobal;
        r.Activation = static_cast<TActivationCode>(n % 721);
        r.IconName = "MAIN";
        r.Script = std::string(4000, 'x');
      } else {
        const auto i = static_cast<std::size_t>(n - users - 1);
        r.Nickname = systemNames[i];
        r.Title = std::string(1, static_cast<char>('1' + i));
        r.Scope = scSystem;
        r.Activation = static_cast<TActivationCode>(kSystemMacroHotKeys[i]);
      }
      const TMacroRecBytes b = r.Encode();
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    out.close();
    OpenStore(folder, file);
    if (glob->Get(hook::gd::MacroCount) != kMacros) std::fprintf(stderr, "the store did not load the file as written\n");
  }
  AppendStore(const AppendStore&) = delete;
  AppendStore& operator=(const AppendStore&) = delete;
  ~AppendStore() override { std::filesystem::remove_all(folder); }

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
