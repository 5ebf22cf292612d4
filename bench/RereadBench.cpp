// LoomRun reading the macro file again after another program appended a
// macro to it, with the editor closed and with it open, in one run: the time
// from the append to the new macro's key in LoomRun's hot-key table, and the
// processor time LoomRun spends on each append (the wait after the key, in
// which it tells the editor, included). A file of 100 macros; the appends go
// in rounds, the editor closed, open, closed again, and each figure is the
// median of its rounds. Prints the medians and the ratios open/closed (the
// closed figure the median of both closed rounds).
//
// KEYLOOM_BENCH_LOOMRUN and KEYLOOM_BENCH_LOOMEDIT name another build's
// programs (a run against the build before a change). Needs an X server with
// a window manager: bench/run-reread-bench starts both under xvfb-run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Spawn.h"
#include "foundation/MacroRec.h"
#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "hook/HotKeyCodes.h"
#include "hook/SharedMaps.h"
#include "platform/sim/SimDesktop.h"
#include "platform/x11/X11Kernel.h"
#include "platform/x11/X11Runtime.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMacros = 100;
constexpr int kAppendsPerRound = 12;
// After the key: what LoomRun does then (the editor told) counts too.
constexpr int kAfterKeyMs = 400;

std::string TempDir() {
  char path[] = "/tmp/keyloom-bench-XXXXXX";
  return mkdtemp(path) ? path : "";
}

std::string Program(const char* variable, const char* built) {
  const char* other = std::getenv(variable);
  return other && *other ? other : built;
}

// Processor time of a process in seconds, from the scheduler's count of
// each of its threads.
double CpuSeconds(pid_t pid) {
  double seconds = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long ns = 0;
    if (schedstat >> ns) seconds += static_cast<double>(ns) / 1e9;
  }
  return seconds;
}

foundation::TMacroRec MacroOn(int code, std::string nickname) {
  foundation::TMacroRec m;
  m.Nickname = nickname;
  m.Activation = static_cast<foundation::TActivationCode>(code);
  m.Scope = foundation::scGlobal;
  m.Active = 1;
  m.Script = "typed by " + nickname;
  m.ScriptLength = static_cast<std::uint16_t>(m.Script.size());
  return m;
}

// A program that appends to the macro file as another pair's editor does,
// telling nobody here.
struct Appender {
  explicit Appender(const std::string& home) : ctx(program.Profile(), home, screen) {
    ctx.Settings.CurrentFile = home + "/KLOOM.KLX";
  }
  bool Append(const foundation::TMacroRec& m) {
    store.LoadMacroFile(ctx.Settings.CurrentFile.View());
    glob->Set(hook::gd::MacroCount, glob->Get(hook::gd::MacroCount) + 1);
    return store.PutMacroRec(-1, m);
  }
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  foundation::TScreenMetrics screen{};
  foundation::TProgramContext ctx;
  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  foundation::TMacroStore store{ctx, *glob, *klx, program.Clock(), foundation::TStoreRole::Editor};
};

struct Figures {
  std::vector<double> LiveMs, CpuMs;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int waited = 0; waited < 5000; waited += 10) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY")) {
    std::printf("bench_reread: skipped, no X display (run bench/run-reread-bench)\n");
    return 0;
  }
  const std::string home = TempDir(), config = TempDir(), runtime = TempDir();
  chmod(runtime.c_str(), 0700);
  {
    // LoomRun adds its five system macros: 100 in all.
    std::ofstream out(home + "/KLOOM.KLX", std::ios::binary);
    for (int n = 1; n <= kMacros - 5; ++n) {
      foundation::TMacroRec m = MacroOn(foundation::acNone, "Filler " + std::to_string(n));
      const auto bytes = m.Encode();
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  std::ofstream(config + "/KLOOM.INI") << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\n";
  setenv("KEYLOOM_HOME", home.c_str(), 1);
  setenv("KEYLOOM_CONFIG", config.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string loomRun = Program("KEYLOOM_BENCH_LOOMRUN", KEYLOOM_LOOMRUN);
  const std::string loomEdit = Program("KEYLOOM_BENCH_LOOMEDIT", KEYLOOM_LOOMEDIT);
  const pid_t run = bench::Spawn({loomRun, "/EN"});
  platform::x11::X11Kernel kernel(platform::x11::RuntimeFolder(), {});
  std::unique_ptr<hook::TGlobTable> table;
  for (int i = 0; i < 300 && !table; ++i) {
    table = hook::TGlobTable::Open(kernel);
    if (!table) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  if (run <= 0 || !table) {
    std::fprintf(stderr, "bench_reread: LoomRun did not start\n");
    End(run);
    return 1;
  }

  // A fresh key for each append: Ctrl+Shift and Ctrl+Alt+Shift with a letter.
  std::vector<int> codes;
  for (const bool alt : {false, true})
    for (char key = 'A'; key <= 'U'; ++key) codes.push_back(hook::HotKeyCodeOf({static_cast<std::uint16_t>(key), true, alt, true, false, 0}));
  std::size_t next = 0;
  Appender appender(home);
  bool lost = false;
  const auto round = [&](Figures& f) {
    for (int i = 0; i < kAppendsPerRound && next < codes.size(); ++i) {
      const int code = codes[next++];
      const double cpu = CpuSeconds(run);
      if (!appender.Append(MacroOn(code, "New " + std::to_string(code)))) {
        std::fprintf(stderr, "bench_reread: the append failed\n");
        lost = true;
        return;
      }
      const Clock::time_point appended = Clock::now();
      while (table->Get(hook::gd::HotKeyInUse, code) == 0 && Clock::now() - appended < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::microseconds(500));
      if (table->Get(hook::gd::HotKeyInUse, code) == 0) {
        std::fprintf(stderr, "bench_reread: LoomRun never took a new key\n");
        lost = true;
        return;
      }
      f.LiveMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - appended).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(kAfterKeyMs));
      f.CpuMs.push_back((CpuSeconds(run) - cpu) * 1000);
    }
  };

  Figures closed, open;
  round(closed);
  const pid_t edit = bench::Spawn({loomEdit, "KLED"});
  // The editor's start read the file and told LoomRun: that is over first.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  round(open);
  End(edit);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  round(closed);
  End(run);
  for (const std::string& dir : {home, config, runtime}) std::filesystem::remove_all(dir);
  if (lost) return 1;

  const double liveClosed = Median(closed.LiveMs), liveOpen = Median(open.LiveMs);
  const double cpuClosed = Median(closed.CpuMs), cpuOpen = Median(open.CpuMs);
  std::printf("re-read of %d macros after another program's append, %zu appends closed, %zu open:\n", kMacros,
              closed.LiveMs.size(), open.LiveMs.size());
  std::printf("  new key live: editor closed median %.1f ms, open %.1f ms; ratio open/closed %.2f\n", liveClosed,
              liveOpen, liveOpen / liveClosed);
  std::printf("  LoomRun CPU per append: editor closed median %.1f ms, open %.1f ms; ratio open/closed %.2f\n",
              cpuClosed, cpuOpen, cpuOpen / cpuClosed);
  return 0;
}
