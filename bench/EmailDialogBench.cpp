// The e-mail dialog's OK (its checks, the token built from the dialog's
// state) and its reading of a token back into the controls, each against
// WriteToken or ReadToken alone on the same token, in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/NoHost.h"
#include "bench/OffscreenApp.h"
#include "editor/commands/EmailDialogs.h"
#include "platform/sim/SimDesktop.h"

namespace {


const std::string kToken = std::string("<EMAIL:RYR1TOZed|z@q;Ann Smith|ann@example.com;Dave|dave@example.com;") +
                           "\x01" + "CCcarol@example.com;Gone|gone@x;\x01" + "S1Hello\r\nWorld\x01" + "Report\x01" +
                           "A2/a b/c.zip;/d.txt;\x01>";

// A dialog over a small address book, reopened from kToken (the program's
// QApplication comes first).
struct Fixture {
  Fixture() : context{desktop.AddProgram("LoomEdit"), host}, dlg(context) {
    book = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/bench-klemail.txt";
    std::ofstream(book, std::ios::binary)
        << "Ann Smith|ann@example.com\r\nBob|bob@example.com\r\ncarol@example.com\r\nDave|dave@example.com\r\n";
    dlg.Book.File = book;
    dlg.PresetFromToken(Fields());
  }
  ~Fixture() { std::remove(book.c_str()); }
  static foundation::TokenFields Fields() {
    return foundation::ReadToken(kToken, 0, foundation::MatchToken(kToken, 0));
  }
  platform::sim::Desktop desktop;
  bench::NoHost host;
  forms::Context context;
  editor::commands::TDoTheEmail dlg;
  std::string book;
};

void EmailOk(benchmark::State& state) {
  bench::OffscreenApp();
  Fixture f;
  for (auto _ : state) {
    f.dlg.OkButtonClick();
    benchmark::DoNotOptimize(f.dlg.TokenText);
  }
  if (f.dlg.TokenText != kToken) state.SkipWithError("wrong token");
}
BENCHMARK(EmailOk)->Unit(benchmark::kMicrosecond);

void EmailWriteTokenAlone(benchmark::State& state) {
  const foundation::TokenFields fields = Fixture::Fields();
  for (auto _ : state) {
    std::optional<std::string> token = foundation::WriteToken(fields);
    benchmark::DoNotOptimize(token);
  }
}
BENCHMARK(EmailWriteTokenAlone)->Unit(benchmark::kMicrosecond);

// The token into the controls with the address book in hand: the fields,
// the dialog's state, the controls and their layout.
void EmailReadBack(benchmark::State& state) {
  bench::OffscreenApp();
  Fixture f;
  for (auto _ : state) {
    const foundation::TokenMatch m = foundation::MatchToken(kToken, 0);
    f.dlg.SetState(editor::commands::ReadEmail(foundation::ReadToken(kToken, 0, m), f.dlg.AddressLines));
    f.dlg.EnableDisable();
    benchmark::DoNotOptimize(f.dlg.ToAddress);
  }
}
BENCHMARK(EmailReadBack)->Unit(benchmark::kMicrosecond);

// The same as the dialog reopens a line: the address book read from its
// file first (every reopening reads it, so the token's entries meet the
// book as it is now).
void EmailReadBackWithBookFile(benchmark::State& state) {
  bench::OffscreenApp();
  Fixture f;
  for (auto _ : state) {
    const foundation::TokenMatch m = foundation::MatchToken(kToken, 0);
    f.dlg.PresetFromToken(foundation::ReadToken(kToken, 0, m));
    benchmark::DoNotOptimize(f.dlg.ToAddress);
  }
}
BENCHMARK(EmailReadBackWithBookFile)->Unit(benchmark::kMicrosecond);

void EmailBookFileAlone(benchmark::State& state) {
  bench::OffscreenApp();
  Fixture f;
  for (auto _ : state) benchmark::DoNotOptimize(foundation::ReadAddressBook(f.book));
}
BENCHMARK(EmailBookFileAlone)->Unit(benchmark::kMicrosecond);

void EmailReadTokenAlone(benchmark::State& state) {
  for (auto _ : state) {
    const foundation::TokenMatch m = foundation::MatchToken(kToken, 0);
    foundation::TokenFields fields = foundation::ReadToken(kToken, 0, m);
    benchmark::DoNotOptimize(fields);
  }
}
BENCHMARK(EmailReadTokenAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
