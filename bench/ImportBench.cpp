// "Import Macros" of a 500-record keyboard-macro file (.KQ2) into a new
// macro file, which has room for 495 beside its five system macros: the
// dialog opens the file, the 495 are chosen and OK appends them (each
// converted, the count pushed, the record written, LoomRun told), against
// reading the same file (its records listed and decoded). Each run of the
// import starts again from the new file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/EditorLink.h"
#include "bench/OffscreenApp.h"
#include "editor/main/ImportExport.h"
#include "foundation/FileBytes.h"

namespace {

using namespace foundation;

constexpr int kRecords = 500;
constexpr int kFit = 495;

struct Editor final : bench::EditorLink {
  std::string folder = (std::filesystem::temp_directory_path() / "keyloom-bench-import").string();
  std::string macros = folder + "/NEW.KLX";
  std::string import = folder + "/OLD.KQ2";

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
    OpenStore(folder, macros);
  }
  ~Editor() override { std::filesystem::remove_all(folder); }

  // A new macro file: its five system macros only.
  void Reset() {
    std::filesystem::remove(macros);
    store->LoadMacroFile(macros);
  }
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
