// "Import Macros" of a 500-record keyboard-macro file (.KQ2) into a new
// macro file, which has room for 495 beside its five system macros: the
// dialog opens the file, the 495 are chosen and OK appends them (each
// converted, the count pushed, the record written, LoomRun told), against
// reading the same file (its records listed and decoded). Each run of the
// import starts again from the new file.
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/NoHost.h"
#include "bench/OffscreenApp.h"
#include "editor/main/ImportExport.h"
#include "editor/main/MainLink.h"
#include "editor/main/ProgramCache.h"
#include "foundation/FileBytes.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"

namespace {

using namespace foundation;

constexpr int kRecords = 500;
constexpr int kFit = 495;

struct Editor final : editor::MainLink {
  std::string folder = (std::filesystem::temp_directory_path() / "keyloom-bench-import").string();
  std::string macros = folder + "/NEW.KLX";
  std::string import = folder + "/OLD.KQ2";
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  bench::NoHost host;
  forms::Context context{program, host};
  TScreenMetrics screen{};
  std::unique_ptr<TProgramContext> ctx;
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  std::unique_ptr<TMacroStore> store;
  QPixmap icon{32, 32};
  editor::ProgramCache installed{[](const char*) { return std::optional<std::string>("/nonexistent"); }};
  TMacroRec cur;
  int posted = 0;

  Editor() {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/Icons");
    std::ofstream out(import, std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= kRecords; ++n) {
      TKeyquillRec k;
      k.Nickname = "Keyboard macro " + std::to_string(n);
      k.Title = "Untitled - Notepad";
      k.Activation = acNone;
      k.Scope = scGlobal;
      k.Active = 1;
      k.ClipboardFlag = n % 2;
      k.Script = std::string(400, static_cast<char>('a' + n % 26));
      const auto b = k.Encode();
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    out.close();
    ctx = std::make_unique<TProgramContext>(program.Profile(), folder, screen);
    ctx->SaveAllowed = true;
    ctx->Settings.CurrentFile = macros;
    store = std::make_unique<TMacroStore>(*ctx, *glob, *klx, program.Clock(), TStoreRole::Editor);
    Reset();
  }
  ~Editor() override { std::filesystem::remove_all(folder); }

  // A new macro file: its five system macros only.
  void Reset() {
    std::filesystem::remove(macros);
    store->LoadMacroFile(macros);
  }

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
  const hook::TGlobData& Table() override { return *glob; }
  TMacroRec& CurrentMacro() override { return cur; }
  void SetSecWind(platform::Hwnd, bool) override {}
  void NewMacro() override {}
  // The main window's append: the count raised and pushed, then the record.
  bool AppendNewMacro() override {
    const int count = MacroCount();
    glob->Set(hook::gd::MacroCount, count + 1);
    klx->KlxUpNumKeys(*glob);
    PostToPlayer(TRunCommand::ReadGroup, hook::ggMacroCount);
    return store->PutMacroRec(-1, cur, true);
  }
  void SetMacroActivation(int, std::uint16_t) override {}
  void SelectMacro(int) override {}
  void SetHotKeys() override {}
};

void BM_ImportKeyquillFile(benchmark::State& state) {
  bench::OffscreenApp();
  Editor e;
  for (auto _ : state) {
    editor::TMyImport dialog(e.context, e);
    dialog.OpenImportFile(e.import);
    dialog.SelectAll.Click();
    for (int row = kFit; row < kRecords; ++row) dialog.ListBox1.SetSelected(row, false);
    dialog.OkClick();
    state.PauseTiming();
    const bool all = e.MacroCount() == 5 + kFit;
    e.Reset();
    state.ResumeTiming();
    if (!all) {
      state.SkipWithError("not every macro was imported");
      break;
    }
  }
}
BENCHMARK(BM_ImportKeyquillFile)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7);

void BM_ReadKeyquillFile(benchmark::State& state) {
  bench::OffscreenApp();
  Editor e;
  for (auto _ : state) {
    const std::optional<std::string> bytes = ReadFileBytes(e.import);
    const editor::ImportListing listing = editor::ListImportFile(*bytes, editor::ImportFileType::Kq2);
    std::size_t script = 0;
    for (const editor::ImportEntry& entry : listing.Entries)
      script += TKeyquillRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes->data()) +
                                     static_cast<std::size_t>(entry.Record - 1) * kKeyquillRecSize)
                    .Script.size();
    benchmark::DoNotOptimize(script);
    if (listing.Entries.size() != kRecords) state.SkipWithError("not every record was read");
  }
}
BENCHMARK(BM_ReadKeyquillFile)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(7);

}  // namespace
