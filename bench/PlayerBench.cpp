// The player's own cost: a 5000-character script of text, named keys,
// variable references and mouse moves played on the simulated desktop with
// every delay off, against the same input events sent directly in a loop.
// The ratio Play / Direct is the walk's overhead; bytes_per_second gives the
// time per script byte.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>
#include <vector>

#include "forms/Context.h"
#include "foundation/ProgramContext.h"
#include "platform/sim/SimDesktop.h"
#include "player/Player.h"

namespace {

// Nothing in the script opens a window.
class NoHost final : public forms::Host {
 public:
  forms::ModalResult ShowModal(forms::Form&) override { return forms::mrCancel; }
  forms::ModalResult MessageBox(const forms::MessageBoxRequest&, forms::Form*) override { return forms::mrOk; }
  std::optional<std::string> OpenFile(const forms::FileDialog&, forms::Form*) override { return {}; }
  std::optional<std::string> SaveFile(const forms::FileDialog&, forms::Form*) override { return {}; }
  std::optional<std::string> SelectFolder(const forms::FolderDialog&, forms::Form*) override { return {}; }
  std::optional<forms::FontSpec> ChooseFont(const forms::FontDialog&, forms::Form*) override { return {}; }
};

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

}  // namespace
