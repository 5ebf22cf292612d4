// Reading every script of a full macro file (500 macros) into script lines
// and writing the lines back, against reading and decoding the same file:
// the ratio is what opening and saving a script adds to reading it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "editor/script/ScriptLines.h"
#include "foundation/MacroRec.h"

namespace {

using namespace foundation;

// A script of many families, as a recorded and edited macro holds them,
// repeated up to the record's 5000 characters.
std::string FullScript(int n) {
  const std::string piece = "Dear customer " + std::to_string(n) +
                            ",<ENTER><TAB>thanks<ALT:065><DELAY:00.50><WMAX:\"CURRENT\"><MMS:00100,0002N><LCLK>"
                            "<REP3:01:000001:000001:0005:1:03:><IFVAR:2:03:4:10>x<ELSE>y<ENDIF><ENDREP>"
                            "<NMVAR:01:02:1:0000003:2:0000010><MM/DD/YY{YF003}><hh:mm{N}><REM:checked>"
                            "<LAUNCHNO2:0512Term<LAUNCH:/usr/bin/xterm<PARAM>-e top><TVAR:01:01:hello>";
  std::string s;
  while (s.size() + piece.size() <= kMaxScriptLength) s += piece;
  return s;
}

struct FullFile {
  testsupport::TempFolder folder;
  std::string file = folder.File("FULL.KLX");

  FullFile() {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int n = 1; n <= kMaxMacros; ++n) {
      TMacroRec r;
      r.Nickname = "Macro number " + std::to_string(n);
      r.Script = FullScript(n);
      const TMacroRecBytes b = r.Encode();
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
  }
};

const FullFile& File() {
  static FullFile file;
  return file;
}

std::vector<TMacroRec> ReadFile() {
  std::ifstream in(File().file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<TMacroRec> recs;
  for (std::size_t at = 0; at + kMacroRecSize <= bytes.size(); at += kMacroRecSize)
    recs.push_back(TMacroRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)));
  return recs;
}

// Nine runs: their median, and the fastest and slowest for the range.
void MedianAndRange(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(9);
  b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
  b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

void BM_ReadMacroFile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadFile());
}
BENCHMARK(BM_ReadMacroFile)->Apply(MedianAndRange);

void BM_ReadMacroFileParseAndWriteEveryScript(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t written = 0;
    for (const TMacroRec& r : ReadFile()) {
      editor::script::ScriptList list;
      editor::script::BuildTheScript(list, r.Script, true);
      written += editor::script::ScriptText(list.Lines).size();
    }
    benchmark::DoNotOptimize(written);
  }
}
BENCHMARK(BM_ReadMacroFileParseAndWriteEveryScript)->Apply(MedianAndRange);

}  // namespace
