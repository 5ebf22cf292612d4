// LoomEdit's start on a real X server: from the start of the process to its
// main window on screen with a 500-macro file listed, against a minimal Qt
// Widgets program (this one with --peer) showing a 500-row table, in the same
// run, alternating, several times. A window counts as shown once the window
// manager has it in its client list and it is viewable. Reports the median
// and range of each and the ratio of the medians (target <= 2).
//
// A LoomRun runs throughout, as it does for a user: the editor finds it and
// has nothing to warn of. Needs an X server with a window manager:
// bench/run-typing-bench starts both under xvfb-run.
#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Spawn.h"
#include "foundation/MacroRec.h"
#include "hook/HotKeyCodes.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMacros = 500;
constexpr int kRuns = 9;
constexpr const char* kPeerTitle = "Keyloom bench peer table";

int RunPeer(int argc, char** argv) {
  QApplication app(argc, argv);
  QTableWidget table(kMacros, 4);
  table.setHorizontalHeaderLabels({"Nickname", "Activation", "Scope", "Category"});
  for (int row = 0; row < kMacros; ++row) {
    table.setItem(row, 0, new QTableWidgetItem(QString("Macro %1").arg(row + 1)));
    table.setItem(row, 1, new QTableWidgetItem(QString("Ctrl+Alt+%1").arg(QChar('A' + row % 26))));
    table.setItem(row, 2, new QTableWidgetItem("Global"));
    table.setItem(row, 3, new QTableWidgetItem("None"));
  }
  table.verticalHeader()->hide();
  table.resize(600, 400);
  table.setWindowTitle(kPeerTitle);
  table.show();
  return app.exec();
}

std::string TempDir() {
  char path[] = "/tmp/keyloom-bench-XXXXXX";
  return mkdtemp(path) ? path : "";
}

using bench::Spawn;

void End(pid_t pid, int signal) {
  if (pid <= 0) return;
  kill(pid, signal);
  for (int waited = 0; waited < 5000; waited += 10) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A managed, viewable top-level window whose title starts with `prefix`.
bool Shown(Display* d, const std::string& prefix) {
  const Atom list = XInternAtom(d, "_NET_CLIENT_LIST", False);
  const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, DefaultRootWindow(d), list, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) != Success || !data)
    return false;
  const std::vector<Window> windows(reinterpret_cast<Window*>(data), reinterpret_cast<Window*>(data) + count);
  XFree(data);
  for (Window w : windows) {
    unsigned char* name = nullptr;
    unsigned long length = 0;
    if (XGetWindowProperty(d, w, netName, 0, 256, False, utf8, &type, &format, &length, &after, &name) != Success ||
        !name)
      continue;
    const std::string title(reinterpret_cast<char*>(name), length);
    XFree(name);
    if (title.rfind(prefix, 0) != 0) continue;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable) return true;
  }
  return false;
}

// Milliseconds from the start of `args` to its window shown; nothing when it
// never showed within 20 s.
std::optional<double> TimeToShown(Display* d, std::vector<std::string> args, const std::string& prefix) {
  const auto start = Clock::now();
  const pid_t pid = Spawn(std::move(args));
  if (pid <= 0) return std::nullopt;
  std::optional<double> ms;
  while (Clock::now() - start < std::chrono::seconds(20)) {
    if (Shown(d, prefix)) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  End(pid, SIGTERM);
  // Until the window manager has let go of the last one, a search would find it.
  while (Shown(d, prefix)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ms;
}

foundation::TMacroRec Filler(int n) {
  foundation::TMacroRec m;
  m.Nickname = "Filler macro " + std::to_string(n);
  m.Activation = n % 3 == 0 ? foundation::acNone
                            : static_cast<foundation::TActivationCode>(hook::HotKeyCodeOf(
                                  {static_cast<std::uint16_t>('A' + n % 26), true, n % 2 == 0, false, false, 0}));
  m.Scope = foundation::scGlobal;
  m.Active = 1;
  m.Script = "filler text " + std::to_string(n) + "<ENTER>";
  m.ScriptLength = static_cast<std::uint16_t>(m.Script.size());
  return m;
}

struct Spread {
  double Median = 0, Low = 0, High = 0;
};
Spread SpreadOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v.front(), v.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--peer") == 0) return RunPeer(argc, argv);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("bench_editor_start: skipped, no X display (run bench/run-typing-bench)\n");
    return 0;
  }
  Display* d = XOpenDisplay(nullptr);
  // A window listed may be gone by the time it is looked at: that is no error here.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  if (!d) {
    std::fprintf(stderr, "bench_editor_start: cannot open display %s\n", display);
    return 1;
  }
  const std::string home = TempDir(), config = TempDir(), runtime = TempDir();
  chmod(runtime.c_str(), 0700);
  {
    // LoomRun adds its five system macros to the file's: 500 in all.
    std::ofstream out(home + "/KLOOM.KLX", std::ios::binary);
    for (int n = 1; n <= kMacros - 5; ++n) {
      const auto bytes = Filler(n).Encode();
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  // An account that has been through the editor's first run: no "Sample
  // File" question or set-up stands in front of the window measured.
  std::ofstream(config + "/KLOOM.INI") << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\n";
  setenv("KEYLOOM_HOME", home.c_str(), 1);
  setenv("KEYLOOM_CONFIG", config.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  // It does not start an editor of its own ("/EN"): each start measured is ours.
  const pid_t loomRun = Spawn({KEYLOOM_LOOMRUN, "/EN"});
  std::this_thread::sleep_for(std::chrono::seconds(2));

  std::vector<double> editor, peer;
  for (int run = 0; run < kRuns; ++run) {
    if (auto ms = TimeToShown(d, {KEYLOOM_LOOMEDIT, "KLED"}, "Keyloom Editor (")) editor.push_back(*ms);
    if (auto ms = TimeToShown(d, {"/proc/self/exe", "--peer"}, kPeerTitle)) peer.push_back(*ms);
  }
  End(loomRun, SIGTERM);
  XCloseDisplay(d);
  for (const std::string& dir : {home, config, runtime}) std::filesystem::remove_all(dir);

  if (editor.size() != kRuns || peer.size() != kRuns) {
    std::fprintf(stderr, "bench_editor_start: a window never showed (LoomEdit %zu/%d, peer %zu/%d)\n", editor.size(),
                 kRuns, peer.size(), kRuns);
    return 1;
  }
  const Spread e = SpreadOf(editor), p = SpreadOf(peer);
  std::printf("editor start with %d macros: LoomEdit median %.1f ms (%.1f-%.1f), Qt table median %.1f ms (%.1f-%.1f); "
              "ratio %.2f (target <= 2), %d runs each\n",
              kMacros, e.Median, e.Low, e.High, p.Median, p.Low, p.High, e.Median / p.Median, kRuns);
  return 0;
}
