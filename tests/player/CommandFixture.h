#pragma once
// The player fixture with what the commands on macros, the macro file, the
// hooks and the waits reach: the hook library with the program's image of
// its table, the macro store over a file of the temporary folder, the
// network lock, a message window that hands the hook library's wait
// notifications to the player, and a monitor that records what it is asked.
#include <memory>
#include <string>
#include <vector>

#include "foundation/MacroStore.h"
#include "foundation/NetLock.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "tests/player/PlayerFixture.h"
#include "tests/support/MacroFileBytes.h"

namespace player {

class RecordingMonitor : public TMonitorLink {
 public:
  std::vector<std::string> Calls;
  void ClearMenuTaskIcon() override { Calls.push_back("ClearMenuTaskIcon"); }
  void DoMenuTaskIcon() override { Calls.push_back("DoMenuTaskIcon"); }
  void ClearMenuOnTop() override { Calls.push_back("ClearMenuOnTop"); }
  void LoadUpFloaters() override { Calls.push_back("LoadUpFloaters"); }
  void ClearMouse() override { Calls.push_back("ClearMouse"); }
  void LoadUpMouse() override { Calls.push_back("LoadUpMouse"); }
  void GetSwapFile() override { Calls.push_back("GetSwapFile"); }
  void SetHotKeys() override { Calls.push_back("SetHotKeys"); }
  void CheckAndSetTime() override { Calls.push_back("CheckAndSetTime"); }
  void TellEditor(std::uint32_t code, std::int32_t arg) override {
    Calls.push_back("TellEditor " + std::to_string(code) + "/" + std::to_string(arg));
  }
  void TellSelf(std::uint32_t code, std::int32_t arg) override {
    Calls.push_back("TellSelf " + std::to_string(code) + "/" + std::to_string(arg));
  }
};

class CommandFixture : public PlayerFixture {
 protected:
  CommandFixture() {
    program.Settings.CurrentFile = folder.File("MACROS.KLX");
    player.Links = {&store, &lock, glob.get(), klx.get(), &monitor};
    platform::WindowSpec spec;
    spec.TopLevel = false;
    playerWindow = run.Windows().CreateWindow(
        spec, [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
          player.HookMessage(msg, wp, lp);
          return platform::LResult{0};
        });
    glob->Set(hook::gd::PlayerWindow, playerWindow);
    klx->KlxUpWindow(*glob);
  }

  // A macro file of these macros (after the five system macros, so the
  // first one given is macro 6), loaded by the store.
  void LoadMacros(const std::vector<foundation::TMacroRec>& macros) {
    std::vector<foundation::TMacroRec> all;
    const char digits[] = "12345";
    const foundation::TActivationCode keys[] = {262, 263, 264, 265, 261};
    for (int i = 0; i < 5; ++i) {
      foundation::TMacroRec s = Macro("System", "");
      s.Scope = foundation::scSystem;
      s.Activation = keys[i];
      s.Title = std::string_view(&digits[i], 1);
      all.push_back(s);
    }
    all.insert(all.end(), macros.begin(), macros.end());
    folder.Write("MACROS.KLX", testsupport::MacroFileBytes(all));
    store.LoadMacroFile(program.Settings.CurrentFile.View());
    monitor.Calls.clear();
  }
  static foundation::TMacroRec Macro(std::string_view nickname, std::string_view script,
                                     foundation::TActivationCode activation = foundation::acNone) {
    foundation::TMacroRec r;
    r.Nickname = nickname;
    r.Scope = foundation::scGlobal;
    r.Activation = activation;
    r.Active = 1;
    r.IconName = "MAIN";
    r.Script = std::string(script);
    return r;
  }
  // Plays the script and gives what it typed.
  std::string PlayTyped(std::string_view script) {
    const std::size_t before = Typed().size();
    player.DoMacro(script);
    return Typed().substr(before);
  }
  // Posts a notification of the hook library to the player at a virtual time.
  void NotifyAt(std::int64_t ms, std::uint32_t msg, platform::WParam wp, platform::LParam lp = 0) {
    desktop.At(ms, [=, this] { desktop.Messages().Post(0, playerWindow, msg, wp, lp); });
  }
  void TypeAt(std::int64_t ms, std::string_view chars) {
    for (const char c : chars) NotifyAt(ms, platform::WM_USER + 16, 0, static_cast<unsigned char>(c));
  }

  std::unique_ptr<hook::TGlobData> glob = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(run.Kernel());
  foundation::TMacroStore store{program, *glob, *klx, run.Clock(), foundation::TStoreRole::Tray};
  foundation::TNetLock lock{program, run.Windows(), run.Clock()};
  RecordingMonitor monitor;
  platform::Hwnd playerWindow = platform::kNoWindow;
};

}  // namespace player
