// Loading the settings file, against reading the same file into memory once:
// the ratio is what the load adds to the disk. Two files: the one a first
// start writes (every section the programs keep, at its defaults) and the
// same grown to 1 MB by sections of other programs' entries in front of ours.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"
#include "platform/ProfileFile.h"

namespace {

using namespace foundation;

struct Files {
  std::string folder = (std::filesystem::temp_directory_path() / "keyloom-bench-settings").string();
  std::string written = folder + "/written";
  std::string large = folder + "/large";

  Files() {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(written);
    std::filesystem::create_directories(large);
    platform::ProfileFile profile(written);
    const TScreenMetrics screen = base::ScreenMetricsOf(1920, 1080);
    TProgramContext ctx(profile, folder, screen);
    ctx.SaveAllowed = true;
    SaveSettings(ctx);
    SaveFloatingMenuSettings(ctx);
    const std::string ours = Read(written + "/KLOOM.INI");
    std::string big;
    for (int section = 0; big.size() + ours.size() < (1u << 20); ++section) {
      big += "[Other Program " + std::to_string(section) + "]\r\n";
      for (int key = 0; key < 20; ++key)
        big += "Entry " + std::to_string(key) + "=a value of some forty characters or so\r\n";
    }
    std::ofstream(large + "/KLOOM.INI", std::ios::binary) << big << ours;
  }
  ~Files() { std::filesystem::remove_all(folder); }

  static std::string Read(const std::string& path) {
    std::string data;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return data;
  }
  const std::string& Folder(int which) const { return which == 0 ? written : large; }
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

void LoadSettingsFile(benchmark::State& state) {
  const std::string& dir = TheFiles().Folder(static_cast<int>(state.range(0)));
  platform::ProfileFile profile(dir);
  const TScreenMetrics screen = base::ScreenMetricsOf(1920, 1080);
  for (auto _ : state) {
    TProgramContext ctx(profile, dir, screen);
    LoadSettings(ctx);
    benchmark::DoNotOptimize(ctx.Settings.CaptureSpeed);
  }
  state.SetLabel(state.range(0) == 0 ? "as written" : "1 MB");
}
BENCHMARK(LoadSettingsFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void ReadFileOnce(benchmark::State& state) {
  const std::string path = TheFiles().Folder(static_cast<int>(state.range(0))) + "/KLOOM.INI";
  for (auto _ : state) benchmark::DoNotOptimize(Files::Read(path));
  state.SetLabel(state.range(0) == 0 ? "as written" : "1 MB");
}
BENCHMARK(ReadFileOnce)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
