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
#include "bench/NoHost.h"
#include "bench/EditorLink.h"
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
struct Editor final : bench::AppendStore, editor::MainLink {
  bench::NoHost host;
  forms::Context context{program, host};
  QPixmap icon{32, 32};
  editor::ProgramCache installed{[](const char*) { return std::optional<std::string>("/nonexistent"); }};
  int posted = 0;

  Editor() : AppendStore("keyloom-bench-direct") {}

  TProgramContext& Program() override { return *ctx; }
  void PostToPlayer(TRunCommand, std::int32_t) override { ++posted; }
  void NetworkSettingsApplied(bool, bool) override {}
  void ShowMailLog() override {}
  TMacroStore& Store() override { return *store; }
  int MacroCount() override { return glob->Get(hook::gd::MacroCount); }
  bool FileInUse() override { return false; }
  void ReleaseSyncFile(int) override {}
  bool ListEmpty() override { return false; }
  int SelectedMacro() override { return 0; }
  void RefillList() override {}
  ListLayout CurrentLayout() override { return {}; }
  void AppearanceApplied(bool) override {}
  void SortApplied() override {}
  editor::ProgramCache& InstalledPrograms() override { return installed; }
  void DoWave(std::string_view) override {}
  const QPixmap& DefaultIcon(bool) override { return icon; }
  editor::IconChoice ChooseIcon(std::string_view) override { return {}; }
  // What Add Macro and the pickers ask of the window; the direct editor's
  // Save does not.
  const hook::TGlobData& Table() override { return *glob; }
  TMacroRec& CurrentMacro() override { return unused; }
  void SetSecWind(platform::Hwnd, bool) override {}
  void NewMacro() override {}
  bool AppendNewMacro() override { return false; }
  void SetMacroActivation(int, std::uint16_t) override {}
  void SelectMacro(int) override {}
  void SetHotKeys() override {}
  TMacroRec unused;
struct Editor final : bench::EditorLink {
  std::string folder = (std::filesystem::temp_directory_path() / "keyloom-bench-direct").string();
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
    OpenStore(folder, file);
  }
  ~Editor() override { std::filesystem::remove_all(folder); }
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
