// The player's own cost: a 5000-character script of text, named keys,
// variable references and mouse moves played on the simulated desktop with
// every delay off, against the same input events sent directly in a loop.
// The ratio Play / Direct is the walk's overhead; bytes_per_second gives the
// time per script byte.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "bench/NoHost.h"
#include "forms/Context.h"
#include "foundation/ProgramContext.h"
#include "platform/sim/SimDesktop.h"
#include "player/Player.h"
#include "tests/support/TempFolder.h"

namespace {

using bench::NoHost;  // nothing in the script opens a window

std::string Script() {
  const std::string chunk =
      "Dear Sir, thank you for your order of 12 items.<TAB>%T1%<ENTER><MMS:00100,00200>"
      "Total: %N2% units<SHIFT><HOME><MMP:00010,-0005><BACKSPACE>";
  std::string script;
  while (script.size() + chunk.size() <= 5000) script += chunk;
  script.append(5000 - script.size(), 'x');
  return script;
}

struct World {
  platform::sim::Desktop desktop;
  platform::sim::Program& run = desktop.AddProgram("LOOMRUN.EXE");
  NoHost host;
  forms::Context forms{run, host};
  foundation::TProgramContext program{run.Profile(), "/tmp", forms.Screen()};
  player::TPlayer player{forms, program};
  World() {
    player.State.TextVariables[1] = "Mr Smith";
    player.State.IntegerVariables[2] = 42;
  }
};

void BM_PlayScript(benchmark::State& state) {
  World w;
  const std::string script = Script();
  for (auto _ : state) {
    w.player.DoMacro(script);
    w.desktop.Effects().Clear();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_PlayScript);

// The same events, sent as they were recorded from one play.
void BM_SendDirectly(benchmark::State& state) {
  World w;
  const std::string script = Script();
  w.player.DoMacro(script);
  const std::vector<platform::sim::Effect> recorded = w.desktop.Effects().All();
  w.desktop.Effects().Clear();
  platform::InputService& input = w.run.Input();
  for (auto _ : state) {
    for (const platform::sim::Effect& e : recorded) {
      if (const auto* k = std::get_if<platform::sim::KeyEffect>(&e.What)) {
        if (k->Vk == platform::vk::PACKET) {
          if (!k->Up()) input.TypeChar(k->Char);
        } else {
          input.KeybdEvent(k->Vk, k->Scan, k->Flags);
        }
      } else if (const auto* m = std::get_if<platform::sim::MouseEffect>(&e.What)) {
        input.MouseEvent(m->Flags, m->Dx, m->Dy, m->Data);
      }
    }
    w.desktop.Effects().Clear();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * script.size()));
}
BENCHMARK(BM_SendDirectly);

// A file loop over a 100,000-line delimited file, whose body plays nothing,
// against reading the same file line by line with std::getline. The ratio
// FileLoop / ReadLines is what the loop costs per record over plain reading.
constexpr int kFileLines = 100000;

class LoopFile {
 public:
  LoopFile() {
    std::ofstream out(path_, std::ios::binary);
    for (int i = 0; i < kFileLines; ++i)
      out << "\"" << i << "\",\"Smith, John\",\"12 Main Street\",\"Springfield\",\"" << i * 7 << "\"\r\n";
  }
  const std::string& Path() const { return path_; }

 private:
  testsupport::TempFolder folder_;
  std::string path_ = folder_.File("data.csv");
};

const LoopFile& TheLoopFile() {
  static const LoopFile file;
  return file;
}

void BM_FileLoop(benchmark::State& state) {
  World w;
  const std::string script = "<ADFBEG:001:000001:000000:" + TheLoopFile().Path() + "><ADFEND>";
  for (auto _ : state) w.player.DoMacro(script);
  if (w.player.State.TextVariables[1] != std::to_string(kFileLines - 1)) state.SkipWithError("records missed");
  state.SetItemsProcessed(state.iterations() * kFileLines);
}
BENCHMARK(BM_FileLoop)->Unit(benchmark::kMillisecond);

void BM_ReadLines(benchmark::State& state) {
  for (auto _ : state) {
    std::ifstream in(TheLoopFile().Path(), std::ios::binary);
    std::string line;
    std::size_t lines = 0;
    while (std::getline(in, line)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * kFileLines);
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A repeat block of 10,000 passes (the count from N1, the pass number into
// N2) whose body does integer arithmetic on variables and branches on a
// comparison; against the same arithmetic written in C++. The ratio
// RepeatScript / RepeatInCpp is what a pass of the interpreter costs over
// the work itself; per_pass gives the time of one pass.
constexpr int kPasses = 10000;
const char* const kRepeatScript =
    "<REP3:05:000000:000000:0001:1:02:>"
    "<NMVAR:01:03:1:0000003:1:0000002>"       // N3 := N3 + N2
    "<NMVAR:03:04:1:0000002:0:0000002>"       // N4 := N2 * 2
    "<IFVAR:2:04:4:10000>"                    // N4 > 10000
    "<NMVAR:02:05:1:0000005:0:0000001>"       // N5 := N5 - 1
    "<ELSE><NMVAR:01:05:1:0000005:0:0000001>"  // N5 := N5 + 1
    "<ENDIF><ENDREP>";

void BM_RepeatScript(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    w.player.State.IntegerVariables[1] = kPasses;
    w.player.State.IntegerVariables[3] = w.player.State.IntegerVariables[5] = 0;
    w.player.DoMacro(kRepeatScript);
    benchmark::DoNotOptimize(w.player.State.IntegerVariables[5]);
  }
  if (w.player.State.IntegerVariables[3] != kPasses * (kPasses + 1) / 2) state.SkipWithError("wrong sum");
  state.counters["per_pass"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPasses, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_RepeatScript);

void BM_RepeatInCpp(benchmark::State& state) {
  for (auto _ : state) {
    std::int32_t n3 = 0, n4 = 0, n5 = 0;
    for (std::int32_t n2 = 1; n2 <= kPasses; ++n2) {
      benchmark::DoNotOptimize(n2);
      n3 += n2;
      n4 = n2 * 2;
      if (n4 > 10000) n5 -= 1;
      else n5 += 1;
      benchmark::DoNotOptimize(n3);
      benchmark::DoNotOptimize(n5);
    }
    benchmark::DoNotOptimize(n4);
  }
  state.counters["per_pass"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPasses, benchmark::Counter::kIsRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_RepeatInCpp);

}  // namespace
