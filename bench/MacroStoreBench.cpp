// Loading a full macro file (500 macros, 2.58 MB) into the mirrors and
// pushing the hot-key table, against merely reading the same file into
// memory: the ratio of the two is what the store adds to the disk.
//
// Then the loops a user runs over every macro of that file (switching each
// on or off, filing each into a category as Remove Category does) and one
// change of one macro, against reading every macro: a write checks under
// the lock that it names the macro meant, and that check must cost no read
// of the whole file while nobody else wrote it, so that the loops of writes
// stay within a few times the loop of reads, not its square.
//
// Last, the look LoomRun takes at the file before each play, against the
// read of the macro alone, and what the other program does when it is told
// of a write.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"

namespace {

using namespace foundation;

struct FullFile {
  std::string folder = (std::filesystem::temp_directory_path() / "keyloom-bench-store").string();
  std::string file = folder + "/FULL.KLX";

  FullFile() {
    std::filesystem::create_directories(folder + "/Icons");
    std::ofstream(folder + "/Icons/own.ico") << "icon";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= kMaxMacros; ++n) {
      TMacroRec r;
      r.Nickname = "Macro number " + std::to_string(n);
      r.Title = n <= 5 ? std::string(1, static_cast<char>('0' + n)) : "Untitled - Notepad";
      r.Scope = n <= 5 ? scSystem : scGlobal;
      r.Activation = static_cast<TActivationCode>(n % 721);
      r.Active = 1;
      r.IconName = n % 3 == 0 ? "own.ico" : "MAIN";
      r.Script = std::string(4000, 'x');
      const TMacroRecBytes b = r.Encode();
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
  }
  ~FullFile() { std::filesystem::remove_all(folder); }
};

const FullFile& File() {
  static FullFile file;
  return file;
}

void BM_ReadFileIntoMemory(benchmark::State& state) {
  const std::string& file = File().file;
  std::vector<char> buffer;
  for (auto _ : state) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const auto size = static_cast<std::size_t>(::lseek(fd, 0, SEEK_END));
    buffer.resize(size);
    benchmark::DoNotOptimize(::pread(fd, buffer.data(), size, 0));
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_ReadFileIntoMemory)->Unit(benchmark::kMicrosecond);

void BM_LoadMacroFileAndPushHotKeys(benchmark::State& state) {
  const std::string& file = File().file;
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  TScreenMetrics screen{};
  TProgramContext ctx(program.Profile(), File().folder, screen);
  auto glob = std::make_unique<hook::TGlobData>();
  auto klx = hook::THookLibrary::Open(program.Kernel());
  TMacroStore store(ctx, *glob, *klx, program.Clock(), TStoreRole::Editor);
  int told = 0;
  store.Tell = [&](std::uint32_t, std::int32_t) { ++told; };
  for (auto _ : state) {
    store.LoadMacroFile(file, true);
    SetHotKeys(*glob, *klx);
  }
  benchmark::DoNotOptimize(told);
  if (glob->Get(hook::gd::MacroCount) != kMaxMacros) state.SkipWithError("the file did not load");
}
BENCHMARK(BM_LoadMacroFileAndPushHotKeys)->Unit(benchmark::kMicrosecond);

// The editor's store with the full file loaded, on a copy of the file of its
// own, so that its writes leave the file of the other benchmarks alone.
struct LoadedStore {
  std::string file = File().folder + "/WRITTEN.KLX";
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  TScreenMetrics screen{};
  TProgramContext ctx{program.Profile(), File().folder, screen};
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  TMacroStore store{ctx, *glob, *klx, program.Clock(), TStoreRole::Editor};

  explicit LoadedStore(benchmark::State& state) {
    std::filesystem::copy_file(File().file, file, std::filesystem::copy_options::overwrite_existing);
    ctx.Settings.CurrentFile = file;
    store.Tell = [](std::uint32_t, std::int32_t) {};
    store.LoadMacroFile(file);
    if (glob->Get(hook::gd::MacroCount) != kMaxMacros) state.SkipWithError("the file did not load");
  }
  ~LoadedStore() { std::filesystem::remove(file); }
};

void BM_ReadEveryMacro(benchmark::State& state) {
  LoadedStore s(state);
  TMacroRec rec;
  for (auto _ : state)
    for (int n = 1; n <= kMaxMacros; ++n) benchmark::DoNotOptimize(s.store.GetMacroRec(n, rec));
}
BENCHMARK(BM_ReadEveryMacro)->Unit(benchmark::kMillisecond);

void BM_SwitchEveryMacro(benchmark::State& state) {
  LoadedStore s(state);
  bool on = false;
  for (auto _ : state) {
    for (int n = 1; n <= kMaxMacros; ++n)
      if (!s.store.SetMacroActive(n, on)) {
        state.SkipWithError("a macro was not switched");
        return;
      }
    on = !on;
  }
}
BENCHMARK(BM_SwitchEveryMacro)->Unit(benchmark::kMillisecond);

// What filing a macro does: its record read, its category set, the record written.
void BM_FileEveryMacro(benchmark::State& state) {
  LoadedStore s(state);
  std::int32_t category = 1;
  TMacroRec rec;
  for (auto _ : state) {
    for (int n = 1; n <= kMaxMacros; ++n) {
      const bool read = s.store.GetMacroRec(n, rec);
      rec.Category = category;
      if (!read || !s.store.PutMacroRec(n, rec, true)) {
        state.SkipWithError("a macro was not filed");
        return;
      }
    }
    category = 3 - category;
  }
}
BENCHMARK(BM_FileEveryMacro)->Unit(benchmark::kMillisecond);

void BM_SwitchOneMacro(benchmark::State& state) {
  LoadedStore s(state);
  bool on = false;
  for (auto _ : state) {
    if (!s.store.SetMacroActive(kMaxMacros / 2, on)) {
      state.SkipWithError("the macro was not switched");
      return;
    }
    on = !on;
  }
}
BENCHMARK(BM_SwitchOneMacro)->Unit(benchmark::kMicrosecond);

void BM_WriteOneMacro(benchmark::State& state) {
  LoadedStore s(state);
  TMacroRec rec;
  if (!s.store.GetMacroRec(kMaxMacros / 2, rec)) state.SkipWithError("the macro was not read");
  for (auto _ : state) {
    rec.Category = 3 - rec.Category;
    if (!s.store.PutMacroRec(kMaxMacros / 2, rec, true)) {
      state.SkipWithError("the macro was not written");
      return;
    }
  }
}
BENCHMARK(BM_WriteOneMacro)->Unit(benchmark::kMicrosecond);

// What LoomRun's store does for each hot key, Snipword, click or schedule
// that plays: its macro read. Then the same with the look before it that
// tells whether the file moved since LoomRun read it (the count of writes
// and the file's identity, size and times): the ratio of the two is what
// that look adds to a play.
void BM_ReadOneMacro(benchmark::State& state) {
  LoadedStore s(state);
  TMacroRec rec;
  for (auto _ : state)
    if (!s.store.GetMacroRec(kMaxMacros / 2, rec)) return state.SkipWithError("the macro was not read");
}
BENCHMARK(BM_ReadOneMacro)->Unit(benchmark::kMicrosecond);

void BM_LookAtTheFileAndReadOneMacro(benchmark::State& state) {
  LoadedStore s(state);
  TMacroRec rec;
  for (auto _ : state)
    if (s.store.FileMoved() || !s.store.GetMacroRec(kMaxMacros / 2, rec))
      return state.SkipWithError("the macro was not read");
}
BENCHMARK(BM_LookAtTheFileAndReadOneMacro)->Unit(benchmark::kMicrosecond);

// One write of one macro, and the other program reading it where it is told
// to (code 20): the other program reads the whole file once to see that
// its numbers still name the file's records, against the write alone
// (BM_WriteOneMacro) and reading the file into memory.
void BM_WriteOneMacroAndTheOtherProgramReadsIt(benchmark::State& state) {
  LoadedStore s(state);
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomRun");
  TScreenMetrics screen{};
  TProgramContext ctx(program.Profile(), File().folder, screen);
  ctx.Settings.CurrentFile = s.file;
  auto glob = std::make_unique<hook::TGlobData>();
  auto klx = hook::THookLibrary::Open(program.Kernel());
  TMacroStore other(ctx, *glob, *klx, program.Clock(), TStoreRole::Tray);
  other.Tell = [](std::uint32_t, std::int32_t) {};
  other.LoadMacroFile(s.file);
  TMacroRec rec;
  if (!s.store.GetMacroRec(kMaxMacros / 2, rec)) state.SkipWithError("the macro was not read");
  for (auto _ : state) {
    rec.Category = 3 - rec.Category;
    if (!s.store.PutMacroRec(kMaxMacros / 2, rec, true) || !other.RereadMacroRec(kMaxMacros / 2) || other.ReadAgain()) {
      state.SkipWithError("the macro was not written and read");
      return;
    }
  }
}
BENCHMARK(BM_WriteOneMacroAndTheOtherProgramReadsIt)->Unit(benchmark::kMicrosecond);

}  // namespace
