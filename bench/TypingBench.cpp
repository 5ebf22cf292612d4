// Typing 2000 characters (mostly ASCII, 45 Windows-1252 letters) into a
// window of ours through the input service, against `xdotool type --delay 0`
// of the same text into the same window, in one run. The window is another
// process (this program started with --recorder) that writes every
// character it receives to a pipe; a run ends with the last character that
// arrives. Reports characters per second and the wrong, dropped and extra
// characters of each, and the ratio of the two speeds.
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
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "RecorderWindow.h"
#include "base/Text1252.h"
#include "platform/x11/X11Input.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The window process: shows the recorder, says "R" once it has the focus,
// then passes on every character it receives.
int RunRecorder(int argc, char** argv) {
  QApplication app(argc, argv);
  testing_x11::RecorderWindow window;
  if (!window.ShowFocused(10000)) return 1;
  std::fputc('R', stdout);
  std::fflush(stdout);
  std::size_t sent = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (window.Text.size() == sent) return;
    std::fwrite(window.Text.data() + sent, 1, window.Text.size() - sent, stdout);
    std::fflush(stdout);
    sent = window.Text.size();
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

struct Received {
  std::string Text;
  double Seconds = 0;
};

struct Peer {
  pid_t Pid = 0;
  int Fd = -1;
};
Peer g_recorder;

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

double g_oursRate = 0, g_peerRate = 0;
Errors g_oursErrors, g_peerErrors;

void Report(benchmark::State& state, const Received& r, const std::string& text, double* rate, Errors* errors) {
  *errors = Compare(text, r.Text);
  *rate = r.Seconds > 0 ? static_cast<double>(r.Text.size()) / r.Seconds : 0;
  state.SetIterationTime(r.Seconds);
  state.counters["chars_per_s"] = *rate;
  state.counters["wrong"] = errors->Wrong;
  state.counters["dropped"] = errors->Dropped;
  state.counters["extra"] = errors->Extra;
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
    const Clock::time_point start = Clock::now();
    testing_x11::TypeAsPlayer(*input, text);
    Report(state, Collect(start, text.size()), text, &g_oursRate, &g_oursErrors);
  }
}
BENCHMARK(BM_TypeKeyloom)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TypeXdotool(benchmark::State& state) {
  const std::string text = BenchText();
  const std::string utf8 = base::Cp1252ToUtf8(text);
  for (auto _ : state) {
    const char* argv[] = {"xdotool", "type", "--delay", "0", utf8.c_str(), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("xdotool is not installed");
      return;
    }
    Received r = Collect(start, text.size());
    waitpid(pid, nullptr, 0);
    Report(state, r, text, &g_peerRate, &g_peerErrors);
  }
}
BENCHMARK(BM_TypeXdotool)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

bool StartRecorder() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char self[] = "/proc/self/exe";
  char flag[] = "--recorder";
  char* argv[] = {self, flag, nullptr};
  const int rc = posix_spawn(&g_recorder.Pid, "/proc/self/exe", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) return false;
  g_recorder.Fd = fds[0];
  char ready = 0;
  pollfd p{g_recorder.Fd, POLLIN, 0};
  return poll(&p, 1, 15000) > 0 && read(g_recorder.Fd, &ready, 1) == 1 && ready == 'R';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--recorder") == 0) return RunRecorder(argc, argv);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("bench_typing: skipped, no X display (run bench/run-typing-bench)\n");
    return 0;
  }
  if (!StartRecorder()) {
    std::fprintf(stderr, "bench_typing: the recorder window did not get the focus\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kill(g_recorder.Pid, SIGTERM);
  waitpid(g_recorder.Pid, nullptr, 0);
  if (g_peerRate > 0)
    std::printf("typing: keyloom %.0f chars/s (wrong %d, dropped %d, extra %d), xdotool %.0f chars/s "
                "(wrong %d, dropped %d, extra %d); ratio %.2f\n",
                g_oursRate, g_oursErrors.Wrong, g_oursErrors.Dropped, g_oursErrors.Extra, g_peerRate,
                g_peerErrors.Wrong, g_peerErrors.Dropped, g_peerErrors.Extra, g_oursRate / g_peerRate);
  return 0;
}
