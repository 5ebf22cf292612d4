// Whole-process benchmarks on a real X server, each against its peer in the
// same run:
// - Typing 2000 characters (mostly ASCII, 45 Windows-1252 letters) into a
//   window of ours through the input service, and played by a running
//   LoomRun from a hot-key macro, against `xdotool type --delay 0` of the
//   same text into the same window. Reports characters per second, the time
//   to the first character, the wrong, dropped and extra characters of each,
//   the processor time of each for the text, and the ratios of the speeds
//   and of the processor times. Another build's LoomRun can be measured by
//   the same bench (bench/ab-typing-bench).
// - Typing 2000 characters the layout lacks through the input service,
//   beside the plain text's speed. It runs last: the window manager follows
//   its keymap changes long after.
// - Hot-key latency: from the XTest press of the hot key to the first key
//   its macro types arriving in the window, p50 and p99 over 200 presses,
//   against the floor: a minimal program (this one with --floor) that grabs
//   the key and answers with one XTest key. Also the presses that played
//   nothing, with the chord held 50 ms and with it released at once.
// - LoomRun idle for 60 s with 500 macros: resident memory and processor
//   time from /proc, against their budgets (40 MB, 0.5 s).
// The window is another process (this program started with --recorder)
// that writes every character (or, for the latency runs, every X key) it
// receives to a pipe; a run ends with the last character that arrives.
//
// Needs an X server with a window manager: bench/run-typing-bench starts
// both under xvfb-run. Without a display it says so and does nothing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <algorithm>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "RecorderWindow.h"
#include "base/Text1252.h"
#include "Spawn.h"
#include "foundation/MacroRec.h"
#include "hook/HotKeyCodes.h"
#include "platform/x11/X11Input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/x11/X11ErrorTrap.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The window process: shows the recorder, says "R" once it has the focus,
// then passes on every character it receives (with "keys": an "x" for every
// press of the X key, whatever modifiers are down).
int RunRecorder(int argc, char** argv) {
  const bool keys = argc > 2 && std::strcmp(argv[2], "keys") == 0;
  QApplication app(argc, argv);
  testing_x11::RecorderWindow window;
  if (!window.ShowFocused(10000)) return 1;
  std::fputc('R', stdout);
  std::fflush(stdout);
  std::size_t sent = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    std::string out;
    if (keys) {
      for (; sent < window.Keys.size(); ++sent)
        if (window.Keys[sent].QtKey == Qt::Key_X && !window.Keys[sent].Up) out += 'x';
    } else if (window.Text.size() > sent) {
      out = window.Text.substr(sent);
      sent = window.Text.size();
    }
    if (out.empty()) return;
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
  });
  timer.start(1);
  return app.exec();
}

// 2000 characters of words, blanks and signs with 45 accented letters spread
// through them.
std::string BenchText() {
  const char* words[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "Macro", "Keyloom",
                         "plays", "42", "keys,", "window.", "Hello", "World!", "(test)", "a-b", "x=y", "#7"};
  const char accented[] = "\xE9\xE8\xE0\xFC\xF6\xE4\xDF\xE7\xF1\xC9\xC4\xD6\xDC\xF8\xE5";
  std::string text;
  unsigned seed = 12345;
  while (text.size() < 2000) {
    seed = seed * 1103515245u + 12345u;
    text += words[(seed >> 16) % 20];
    text += ' ';
  }
  text.resize(2000);
  for (int i = 0; i < 45; ++i) text[static_cast<std::size_t>(i) * 44 + 7] = accented[i % 15];
  return text;
}

// 2000 characters the layout lacks, in turn: the 92 letters and signs of
// Windows-1252's upper half (`many`), or its 60 first accented letters.
std::string OffLayoutText(bool many) {
  std::string signs;
  for (int c = many ? 0xA1 : 0xC0; c <= 0xFF && (many || signs.size() < 60); ++c)
    if (c != 0xAD && c != 0xD7 && c != 0xF7) signs += static_cast<char>(c);
  std::string text;
  while (text.size() < 2000) text += signs;
  text.resize(2000);
  return text;
}

struct Received {
  std::string Text;
  double Seconds = 0;
  double FirstSeconds = 0;  // until the first character
};

struct Peer {
  pid_t Pid = 0;
  int Fd = -1;
};
Peer g_recorder;
Display* g_display = nullptr;

// Reads what the window receives until `want` characters came or none came
// for a while; the time runs from `start` to the last character.
Received Collect(Clock::time_point start, std::size_t want) {
  Received r;
  Clock::time_point last = start;
  while (r.Text.size() < want) {
    pollfd p{g_recorder.Fd, POLLIN, 0};
    if (poll(&p, 1, 1500) <= 0) break;
    char buf[4096];
    const ssize_t n = read(g_recorder.Fd, buf, sizeof buf);
    if (n <= 0) break;
    if (r.Text.empty()) r.FirstSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.Text.append(buf, static_cast<std::size_t>(n));
    last = Clock::now();
  }
  r.Seconds = std::chrono::duration<double>(last - start).count();
  return r;
}

// Wrong, dropped and extra characters: the edit distance split by kind.
struct Errors {
  int Wrong = 0, Dropped = 0, Extra = 0;
};
Errors Compare(const std::string& want, const std::string& got) {
  const std::size_t n = want.size(), m = got.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j)
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (want[i - 1] != got[j - 1])});
  Errors e;
  for (std::size_t i = n, j = m; i > 0 || j > 0;) {
    if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + (want[i - 1] != got[j - 1])) {
      e.Wrong += want[i - 1] != got[j - 1];
      --i, --j;
    } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
      ++e.Dropped, --i;
    } else {
      ++e.Extra, --j;
    }
  }
  return e;
}

double g_oursRate = 0, g_peerRate = 0, g_loomRunRate = 0, g_offLayoutRate[2] = {};
Errors g_oursErrors, g_peerErrors, g_loomRunErrors, g_offLayoutErrors[2];

void Report(benchmark::State& state, const Received& r, const std::string& text, double* rate, Errors* errors) {
  *errors = Compare(text, r.Text);
  *rate = r.Seconds > 0 ? static_cast<double>(r.Text.size()) / r.Seconds : 0;
  state.SetIterationTime(r.Seconds);
  state.counters["chars_per_s"] = *rate;
  state.counters["first_ms"] = r.FirstSeconds * 1000;
  state.counters["wrong"] = errors->Wrong;
  state.counters["dropped"] = errors->Dropped;
  state.counters["extra"] = errors->Extra;
}

// Waits until the window manager has handled what came before: it answers a
// request for a window's frame extents in turn with everything else. Every
// change of the keymap has the window manager reload its key bindings (for
// the text off the layout, a few for each letter it binds), which can leave
// it minutes behind after the text is in; a window mapped meanwhile is shown,
// and given the focus, only once it has caught up, and its work weighs on
// the next run's figures. A window manager that leaves the request
// unanswered once is not asked again.
bool WindowManagerCaughtUp(int timeoutMs = 60000) {
  static bool answers = true;
  if (!g_display || !answers) return false;
  const Window root = DefaultRootWindow(g_display);
  const Window probe = XCreateSimpleWindow(g_display, root, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(g_display, probe, PropertyChangeMask);
  const Atom extents = XInternAtom(g_display, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = XInternAtom(g_display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(g_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(g_display);
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  bool answered = false;
  while (!answered && Clock::now() < until) {
    XEvent e;
    while (!answered && XCheckTypedWindowEvent(g_display, probe, PropertyNotify, &e))
      answered = e.xproperty.atom == extents;
    if (answered) break;
    pollfd p{ConnectionNumber(g_display), POLLIN, 0};
    poll(&p, 1, 100);
  }
  XDestroyWindow(g_display, probe);
  XSync(g_display, False);
  answers = answered;
  return answered;
}

std::uint32_t Ticks() {
  using namespace std::chrono;
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void BM_TypeKeyloom(benchmark::State& state) {
  const std::string text = BenchText();
  auto input = platform::x11::X11Input::Open(Ticks, nullptr);
  if (!input) {
    state.SkipWithError("no X display with XTest, XInput 2.2 and XKB");
    return;
  }
  for (auto _ : state) {
    WindowManagerCaughtUp();
    const Clock::time_point start = Clock::now();
    testing_x11::TypeAsPlayer(*input, text);
    Report(state, Collect(start, text.size()), text, &g_oursRate, &g_oursErrors);
  }
}
BENCHMARK(BM_TypeKeyloom)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double g_peerTypingCpu = 0;

void BM_TypeXdotool(benchmark::State& state) {
  const std::string text = BenchText();
  const std::string utf8 = base::Cp1252ToUtf8(text);
  for (auto _ : state) {
    WindowManagerCaughtUp();
    const char* argv[] = {"xdotool", "type", "--delay", "0", utf8.c_str(), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("xdotool is not installed");
      return;
    }
    Received r = Collect(start, text.size());
    rusage usage{};
    wait4(pid, nullptr, 0, &usage);
    Report(state, r, text, &g_peerRate, &g_peerErrors);
    // Its processor time for the whole text, the peer of LoomRun's.
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    g_peerTypingCpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    state.counters["cpu_s"] = g_peerTypingCpu;
  }
}
BENCHMARK(BM_TypeXdotool)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A window's property of 32-bit values (window ids, a process id); empty
// when it has none or the window has gone.
std::vector<unsigned long> ValuesOf(Window w, const char* name) {
  std::vector<unsigned long> values;
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  platform::x11::ErrorTrap trap(g_display);
  if (XGetWindowProperty(g_display, w, XInternAtom(g_display, name, False), 0, 4096, False, AnyPropertyType, &type,
                         &format, &n, &after, &data) == Success &&
      data && format == 32) {
    const auto* first = reinterpret_cast<const unsigned long*>(data);
    values.assign(first, first + n);
  }
  if (data) XFree(data);
  return values;
}

// The windows the window manager manages for process `pid`.
std::vector<unsigned long> ManagedWindowsOf(pid_t pid) {
  std::vector<unsigned long> found;
  if (!g_display) return found;
  for (const unsigned long w : ValuesOf(DefaultRootWindow(g_display), "_NET_CLIENT_LIST")) {
    const std::vector<unsigned long> owner = ValuesOf(w, "_NET_WM_PID");
    if (!owner.empty() && static_cast<pid_t>(owner[0]) == pid) found.push_back(w);
  }
  return found;
}

void StopRecorder() {
  if (g_recorder.Pid <= 0) return;
  const std::vector<unsigned long> windows = ManagedWindowsOf(g_recorder.Pid);
  kill(g_recorder.Pid, SIGTERM);
  waitpid(g_recorder.Pid, nullptr, 0);
  close(g_recorder.Fd);
  g_recorder = {};
  // The next recorder may get the same window id from the server; should it
  // map its window before the window manager has let go of this one, the
  // window manager takes the new window for the old one and never shows it.
  const auto managed = [&windows] {
    for (const unsigned long w : ValuesOf(DefaultRootWindow(g_display), "_NET_CLIENT_LIST"))
      if (std::find(windows.begin(), windows.end(), w) != windows.end()) return true;
    return false;
  };
  for (int i = 0; i < 500 && !windows.empty() && managed(); ++i) usleep(10000);
}

bool StartRecorder(bool keys = false) {
  StopRecorder();
  if (!WindowManagerCaughtUp())
    std::fprintf(stderr, "bench_typing: the window manager did not answer within a minute\n");
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char self[] = "/proc/self/exe";
  char flag[] = "--recorder";
  char mode[] = "keys";
  char* argv[] = {self, flag, keys ? mode : nullptr, nullptr};
  const int rc = posix_spawn(&g_recorder.Pid, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) return false;
  g_recorder.Fd = fds[0];
  char ready = 0;
  pollfd p{g_recorder.Fd, POLLIN, 0};
  return poll(&p, 1, 15000) > 0 && read(g_recorder.Fd, &ready, 1) == 1 && ready == 'R';
}

// ---- LoomRun as a whole process ----------------------------------------------

constexpr int kPresses = 200;
constexpr int kMacros = 500;
constexpr int kIdleSeconds = 60;

struct LoomRunProcess {
  pid_t Pid = 0;
  std::string Home, Config, Runtime;
};
LoomRunProcess g_loomRun;
bool g_keysRecorder = false;

std::string TempDir() {
  char path[] = "/tmp/keyloom-bench-XXXXXX";
  return mkdtemp(path) ? path : "";
}

foundation::TMacroRec HotKeyMacro(const char* nickname, char key, std::string script) {
  foundation::TMacroRec m;
  m.Nickname = nickname;
  m.Activation = static_cast<foundation::TActivationCode>(hook::HotKeyCodeOf({static_cast<std::uint16_t>(key), true, true, false, false, 0}));
  m.Scope = foundation::scGlobal;
  m.Active = 1;
  m.Script = std::move(script);
  m.ScriptLength = static_cast<std::uint16_t>(m.Script.size());
  return m;
}

// Whether another client holds Ctrl+Alt+`key`: our own grab of it is refused.
bool HeldByAnother(KeySym key) {
  const KeyCode code = XKeysymToKeycode(g_display, key);
  platform::x11::ErrorTrap trap(g_display);
  XGrabKey(g_display, code, ControlMask | Mod1Mask, DefaultRootWindow(g_display), True, GrabModeAsync, GrabModeAsync);
  if (trap.Failed()) return true;
  XUngrabKey(g_display, code, ControlMask | Mod1Mask, DefaultRootWindow(g_display));
  XSync(g_display, False);
  return false;
}
bool WaitHeld(KeySym key) {
  for (int i = 0; i < 500; ++i) {
    if (HeldByAnother(key)) return true;
    usleep(20000);
  }
  return false;
}

using bench::Spawn;

// LoomRun with 500 macros: the typing macro on Ctrl+Alt+T, an "x" on
// Ctrl+Alt+L, 493 more that wait for nothing, and its five system macros.
bool StartLoomRun() {
  g_loomRun.Home = TempDir();
  g_loomRun.Config = TempDir();
  g_loomRun.Runtime = TempDir();
  chmod(g_loomRun.Runtime.c_str(), 0700);
  {
    std::ofstream out(g_loomRun.Home + "/KLOOM.KLX", std::ios::binary);
    std::vector<foundation::TMacroRec> macros = {HotKeyMacro("Typing", 'T', BenchText()), HotKeyMacro("Latency", 'L', "x")};
    // LoomRun adds its five system macros to the file's macros: 500 in all.
    for (int n = static_cast<int>(macros.size()) + 1; n <= kMacros - 5; ++n) {
      foundation::TMacroRec m = HotKeyMacro(("Filler " + std::to_string(n)).c_str(), 'A', "filler text " + std::to_string(n));
      m.Activation = foundation::acNone;
      macros.push_back(m);
    }
    for (const foundation::TMacroRec& m : macros) {
      const auto bytes = m.Encode();
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  }
  setenv("KEYLOOM_HOME", g_loomRun.Home.c_str(), 1);
  setenv("KEYLOOM_CONFIG", g_loomRun.Config.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", g_loomRun.Runtime.c_str(), 1);
  // The file types it registers at its first start go to folders of its own, not the user's.
  setenv("XDG_DATA_HOME", g_loomRun.Home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", g_loomRun.Config.c_str(), 1);
  // An account that has been through the editor's first run, and no editor
  // started ("/EN"): nothing of the editor takes the focus from the window
  // the keys are typed into, and nothing is left running after the run.
  std::ofstream(g_loomRun.Config + "/KLOOM.INI") << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\n";
  // KEYLOOM_BENCH_LOOMRUN: another build's LoomRun, measured by this same
  // bench (bench/ab-typing-bench).
  const char* other = std::getenv("KEYLOOM_BENCH_LOOMRUN");
  g_loomRun.Pid = Spawn({other && *other ? other : KEYLOOM_LOOMRUN, "/EN"});
  // Our probe of a key is a grab of it, which would make LoomRun's own grab
  // fail if both came at once: its start-up gets time to end first.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  return g_loomRun.Pid > 0 && WaitHeld(XK_l) && WaitHeld(XK_t);
}

void StopLoomRun() {
  if (g_loomRun.Pid <= 0) return;
  kill(g_loomRun.Pid, SIGKILL);
  waitpid(g_loomRun.Pid, nullptr, 0);
  for (const std::string& dir : {g_loomRun.Home, g_loomRun.Config, g_loomRun.Runtime})
    if (!dir.empty()) std::filesystem::remove_all(dir);
  g_loomRun = {};
}

// Ctrl+Alt+`key` through XTest; with `holdMs` the chord stays down that
// long, without it goes up at once (as `xdotool key` does). The time of the
// key's press.
Clock::time_point PressChord(KeySym key, bool down) {
  const KeyCode ctrl = XKeysymToKeycode(g_display, XK_Control_L), alt = XKeysymToKeycode(g_display, XK_Alt_L);
  const KeyCode k = XKeysymToKeycode(g_display, key);
  if (down) {
    XTestFakeKeyEvent(g_display, ctrl, True, 0);
    XTestFakeKeyEvent(g_display, alt, True, 0);
    XTestFakeKeyEvent(g_display, k, True, 0);
  } else {
    XTestFakeKeyEvent(g_display, k, False, 0);
    XTestFakeKeyEvent(g_display, alt, False, 0);
    XTestFakeKeyEvent(g_display, ctrl, False, 0);
  }
  XFlush(g_display);
  return Clock::now();
}

// Waits up to `ms` for the next "x" in the window; its arrival time.
std::optional<Clock::time_point> NextX(int ms) {
  pollfd p{g_recorder.Fd, POLLIN, 0};
  if (poll(&p, 1, ms) <= 0) return std::nullopt;
  char c = 0;
  if (read(g_recorder.Fd, &c, 1) != 1) return std::nullopt;
  return Clock::now();
}

void Drain() {
  while (NextX(150)) {
  }
}

struct Latency {
  double P50 = 0, P99 = 0;
  int MissedHeld = 0, MissedInstant = 0;
};
Latency g_oursLatency, g_floorLatency;

// 200 presses held 50 ms (timed) and 200 released at once (counted only).
void MeasurePresses(benchmark::State& state, Latency* out) {
  WindowManagerCaughtUp();
  std::vector<double> ms;
  Latency l;
  for (int i = 0; i < kPresses; ++i) {
    const Clock::time_point pressed = PressChord(XK_l, true);
    std::optional<Clock::time_point> typed = NextX(50);
    const Clock::time_point held = pressed + std::chrono::milliseconds(50);
    if (Clock::now() < held) std::this_thread::sleep_until(held);
    PressChord(XK_l, false);
    if (!typed) typed = NextX(1000);
    if (typed) ms.push_back(std::chrono::duration<double, std::milli>(*typed - pressed).count());
    else ++l.MissedHeld;
    Drain();
  }
  for (int i = 0; i < kPresses; ++i) {
    PressChord(XK_l, true);
    PressChord(XK_l, false);
    if (!NextX(1000)) ++l.MissedInstant;
    Drain();
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    l.P50 = ms[ms.size() / 2];
    l.P99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  }
  *out = l;
  state.SetIterationTime(l.P99 / 1000);
  state.counters["p50_ms"] = l.P50;
  state.counters["p99_ms"] = l.P99;
  state.counters["missed_held"] = l.MissedHeld;
  state.counters["missed_instant"] = l.MissedInstant;
}

bool LoomRunReady(benchmark::State& state, bool keys);

// Resident memory (kB) and processor time (s) of a process, from /proc.
struct Footprint {
  double RssMb = 0, CpuSeconds = 0;
};
Footprint FootprintOf(pid_t pid) {
  Footprint f;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) f.RssMb = std::atof(line.c_str() + 6) / 1024.0;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command's closing parenthesis; utime and stime are the 14th and 15th of the line.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  f.CpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  // The scheduler's own count, in nanoseconds for each thread, where the
  // kernel keeps it: clock ticks are a twentieth of a text's whole time. A
  // thread that ends between two readings takes its count with it.
  double scheduled = 0;
  bool counted = false;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    unsigned long long ns = 0;
    if (!(schedstat >> ns)) continue;
    scheduled += static_cast<double>(ns) / 1e9;
    counted = true;
  }
  if (counted) f.CpuSeconds = scheduled;
  return f;
}
double g_loomRunTypingCpu = 0;

void BM_TypeLoomRun(benchmark::State& state) {
  const std::string text = BenchText();
  if (!LoomRunReady(state, false)) return;
  for (auto _ : state) {
    WindowManagerCaughtUp();
    const double cpuBefore = FootprintOf(g_loomRun.Pid).CpuSeconds;
    const Clock::time_point start = PressChord(XK_t, true);
    PressChord(XK_t, false);
    Report(state, Collect(start, text.size()), text, &g_loomRunRate, &g_loomRunErrors);
    // LoomRun's processor time for the whole text (the quiet wait at the end costs it nothing).
    g_loomRunTypingCpu = FootprintOf(g_loomRun.Pid).CpuSeconds - cpuBefore;
    state.counters["cpu_s"] = g_loomRunTypingCpu;
  }
}

void BM_HotKeyLoomRun(benchmark::State& state) {
  if (!LoomRunReady(state, true)) return;
  for (auto _ : state) MeasurePresses(state, &g_oursLatency);
}

// The floor: a program that grabs Ctrl+Alt+L and answers each press with one
// XTest key, and nothing else (but letting go of the keyboard first).
int RunFloor() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  const KeyCode l = XKeysymToKeycode(d, XK_l), x = XKeysymToKeycode(d, XK_x);
  for (unsigned locks : {0u, unsigned{LockMask}, unsigned{Mod2Mask}, unsigned{LockMask | Mod2Mask}})
    XGrabKey(d, l, ControlMask | Mod1Mask | locks, DefaultRootWindow(d), True, GrabModeAsync, GrabModeAsync);
  XSync(d, False);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != KeyPress) continue;
    // The grab stays active while the key is down: let go, or the answer comes back here.
    XUngrabKeyboard(d, CurrentTime);
    XTestFakeKeyEvent(d, x, True, 0);
    XTestFakeKeyEvent(d, x, False, 0);
    XFlush(d);
  }
}

void BM_HotKeyFloor(benchmark::State& state) {
  StopLoomRun();
  if (!g_keysRecorder) g_keysRecorder = StartRecorder(true);
  const pid_t floor = Spawn({"/proc/self/exe", "--floor"});
  if (floor <= 0 || !WaitHeld(XK_l)) {
    state.SkipWithError("the floor program did not take its key");
    return;
  }
  for (auto _ : state) MeasurePresses(state, &g_floorLatency);
  kill(floor, SIGKILL);
  waitpid(floor, nullptr, 0);
}

Footprint g_idle;

void BM_IdleLoomRun(benchmark::State& state) {
  if (!LoomRunReady(state, true)) return;
  for (auto _ : state) {
    const Footprint before = FootprintOf(g_loomRun.Pid);
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    const Footprint after = FootprintOf(g_loomRun.Pid);
    g_idle = {after.RssMb, after.CpuSeconds - before.CpuSeconds};
    state.SetIterationTime(kIdleSeconds);
    state.counters["rss_mb"] = g_idle.RssMb;
    state.counters["cpu_s"] = g_idle.CpuSeconds;
  }
}

// In this order, on one LoomRun: typing into the text recorder, then the
// hot keys into the key recorder, the idle minute, and the floor last.
bool LoomRunReady(benchmark::State& state, bool keys) {
  if (keys && !g_keysRecorder) g_keysRecorder = StartRecorder(true);
  if (keys && !g_keysRecorder) {
    state.SkipWithError("the key recorder did not get the focus");
    return false;
  }
  if (g_loomRun.Pid > 0 || StartLoomRun()) return true;
  state.SkipWithError("LoomRun did not start or take its hot keys");
  StopLoomRun();
  return false;
}
BENCHMARK(BM_TypeLoomRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HotKeyLoomRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleLoomRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_HotKeyFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same length of characters the layout lacks, each typed on a spare
// keycode bound for it.
void BM_TypeKeyloomOffLayout(benchmark::State& state) {
  const bool many = state.range(0) != 0;
  const std::string text = OffLayoutText(many);
  auto input = platform::x11::X11Input::Open(Ticks, nullptr);
  if (!input) {
    state.SkipWithError("no X display with XTest, XInput 2.2 and XKB");
    return;
  }
  if (g_keysRecorder) {
    g_keysRecorder = false;
    if (!StartRecorder()) {
      state.SkipWithError("the text recorder did not get the focus");
      return;
    }
  }
  for (auto _ : state) {
    WindowManagerCaughtUp();
    const Clock::time_point start = Clock::now();
    testing_x11::TypeAsPlayer(*input, text);
    Report(state, Collect(start, text.size()), text, &g_offLayoutRate[many], &g_offLayoutErrors[many]);
  }
}
// Last: the window manager is long in following its keymap changes, and
// shows no new window meanwhile.
BENCHMARK(BM_TypeKeyloomOffLayout)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--recorder") == 0) return RunRecorder(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "--floor") == 0) return RunFloor();
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("bench_typing: skipped, no X display (run bench/run-typing-bench)\n");
    return 0;
  }
  g_display = XOpenDisplay(nullptr);
  if (!StartRecorder()) {
    std::fprintf(stderr, "bench_typing: the recorder window did not get the focus\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  StopLoomRun();
  StopRecorder();
  if (g_peerRate > 0 && g_loomRunRate > 0)
    std::printf("typing: LoomRun macro %.0f chars/s (wrong %d, dropped %d, extra %d), %.3f s processor time; ratio "
                "to xdotool %.2f, processor time %.2f of xdotool's\n",
                g_loomRunRate, g_loomRunErrors.Wrong, g_loomRunErrors.Dropped, g_loomRunErrors.Extra,
                g_loomRunTypingCpu, g_loomRunRate / g_peerRate,
                g_peerTypingCpu > 0 ? g_loomRunTypingCpu / g_peerTypingCpu : 0.0);
  if (g_oursLatency.P99 > 0 && g_floorLatency.P99 > 0)
    std::printf("hot key: LoomRun p50 %.2f ms, p99 %.2f ms; floor p50 %.2f ms, p99 %.2f ms; p99 ratio %.2f (target "
                "<= 2); played nothing: LoomRun %d/%d held, %d/%d released at once; floor %d/%d, %d/%d\n",
                g_oursLatency.P50, g_oursLatency.P99, g_floorLatency.P50, g_floorLatency.P99,
                g_oursLatency.P99 / g_floorLatency.P99, g_oursLatency.MissedHeld, kPresses,
                g_oursLatency.MissedInstant, kPresses, g_floorLatency.MissedHeld, kPresses,
                g_floorLatency.MissedInstant, kPresses);
  if (g_idle.RssMb > 0)
    std::printf("idle %d s with %d macros: LoomRun %.1f MB resident (%.2f of the 40 MB budget), %.2f s processor "
                "time (%.2f of the 0.5 s budget)\n",
                kIdleSeconds, kMacros, g_idle.RssMb, g_idle.RssMb / 40.0, g_idle.CpuSeconds, g_idle.CpuSeconds / 0.5);
  if (g_peerRate > 0)
    std::printf("typing: keyloom %.0f chars/s (wrong %d, dropped %d, extra %d), xdotool %.0f chars/s "
                "(wrong %d, dropped %d, extra %d); ratio %.2f\n",
                g_oursRate, g_oursErrors.Wrong, g_oursErrors.Dropped, g_oursErrors.Extra, g_peerRate,
                g_peerErrors.Wrong, g_peerErrors.Dropped, g_peerErrors.Extra, g_oursRate / g_peerRate);
  for (const bool many : {false, true})
    if (g_offLayoutRate[many] > 0 && g_oursRate > 0)
      std::printf("typing off the layout, %s: keyloom %.0f chars/s (wrong %d, dropped %d, extra %d) beside %.0f "
                  "chars/s of plain text; ratio %.2f\n",
                  many ? "92 different signs" : "60 different letters",
                  g_offLayoutRate[many], g_offLayoutErrors[many].Wrong, g_offLayoutErrors[many].Dropped,
                  g_offLayoutErrors[many].Extra, g_oursRate, g_offLayoutRate[many] / g_oursRate);
  return 0;
}
