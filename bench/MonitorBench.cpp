// The in-process share of a hot key's latency: a Ctrl+Alt+H press by the user
// on the simulated desktop until the first key of its one-character macro
// has gone out (the hook library's engine sees the keys, posts the hot key,
// LoomRun chooses the macro and the player types it), against one direct
// KeybdEvent call. The ratio HotKey / Direct is what the tray program adds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/NoHost.h"
#include "foundation/MacroRec.h"
#include "foundation/Settings.h"
#include "hook/HotKeyCodes.h"
#include "monitor/MainWin.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/MacroFileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

namespace vk = platform::vk;

using bench::NoHost;

std::string MacroFile() {
  foundation::TMacroRec r;
  r.Nickname = "Hello";
  r.Activation = static_cast<foundation::TActivationCode>(hook::HotKeyCodeOf({'H', true, true, false, false, 0}));
  r.Scope = foundation::scGlobal;
  r.Active = 1;
  r.IconName = "MAIN";
  r.Script = "h";
  return testsupport::MacroFileBytes({r});
}

struct World {
  testsupport::TempFolder folder;
  platform::sim::Desktop desktop{folder.Path()};
  platform::sim::Program& run = desktop.AddProgram("LOOMRUN.EXE");
  NoHost host;
  std::unique_ptr<monitor::TMainWin> main;

  World() {
    platform::WindowSpec spec;
    spec.Title = "Untitled - Notepad";
    spec.Visible = true;
    spec.Bounds = {100, 50, 600, 450};
    desktop.CreateWindow(desktop.AddProcess("notepad.exe"), spec);
    folder.Write("MACROS.KLX", MacroFile());
    run.Profile().WriteString("Misc", "Current File", folder.File("MACROS.KLX"), foundation::kSettingsFile);
    run.Profile().WriteString("Misc", "Start Editor", "No", foundation::kSettingsFile);
    main = std::make_unique<monitor::TMainWin>(run, host, folder.Path(), std::vector<std::string>{"LoomRun"});
    if (main->Start() != monitor::TMainWin::TStart::Running) std::abort();
    desktop.RunFor(6000);  // past the start-up plays
  }
};

void BM_HotKeyToFirstKey(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    const std::size_t before = w.desktop.Effects().All().size();
    w.desktop.UserKey(vk::CONTROL, true);
    w.desktop.UserKey(vk::MENU, true);
    w.desktop.UserKey('H', true);
    w.desktop.RunUntil([&] {
      const auto& all = w.desktop.Effects().All();
      for (std::size_t i = before; i < all.size(); ++i)
        if (std::holds_alternative<platform::sim::KeyEffect>(all[i].What)) return true;
      return false;
    }, 1000);
    state.PauseTiming();
    w.desktop.UserKey('H', false);
    w.desktop.UserKey(vk::MENU, false);
    w.desktop.UserKey(vk::CONTROL, false);
    w.desktop.RunFor(100);  // the marker's confirmation
    w.desktop.Effects().Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HotKeyToFirstKey);

void BM_DirectKeybdEvent(benchmark::State& state) {
  World w;
  for (auto _ : state) {
    w.run.Input().KeybdEvent('H', 0x23, 0);
    state.PauseTiming();
    w.run.Input().KeybdEvent('H', 0x23, platform::KEYEVENTF_KEYUP);
    w.desktop.RunFor(1);
    w.desktop.Effects().Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DirectKeybdEvent);

}  // namespace
