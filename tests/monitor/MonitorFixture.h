#pragma once
// LoomRun on the simulated desktop, with the hook library and its engine in
// the same process: a temporary data and settings folder, a macro file, and
// Notepad in front. Boxes of the player's message window are kept as
// "caption: text".
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/Context.h"
#include "foundation/MacroRec.h"
#include "foundation/Settings.h"
#include "hook/EventEngine.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "hook/HotKeyCodes.h"
#include "monitor/MainWin.h"
#include "platform/sim/SimDesktop.h"
#include "player/RunTimeWindows.h"
#include "tests/support/MacroFileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace monitor {

inline foundation::TMacroRec Macro(std::string_view nickname, int activation, std::string_view script,
                                   foundation::TScopeCode scope = foundation::scGlobal, std::string_view title = {}) {
  foundation::TMacroRec r;
  r.Nickname = nickname;
  r.Activation = static_cast<foundation::TActivationCode>(activation);
  r.Scope = scope;
  r.Title = title;
  r.Active = 1;
  r.IconName = "MAIN";
  r.Script = std::string(script);
  return r;
}

// The hot-key code of a key with Ctrl and Alt held.
inline int CtrlAlt(char key) { return hook::HotKeyCodeOf({static_cast<std::uint16_t>(key), true, true, false, false, 0}); }

class MonitorFixture : public ::testing::Test {
 public:
  MonitorFixture() {
    host.OnModal<player::TOnTopMessage>([this](player::TOnTopMessage& box) {
      Boxes.push_back(box.Caption() + ": " + box.TheMessage.Caption());
      box.OkButton.Click();
    });
    desktop.SetScreenSize({1000, 800});
    Setting("Misc", "Start Editor", "No");
    Setting("Misc", "Current File", folder.File("MACROS.KLX"));
  }

  void Setting(std::string_view section, std::string_view key, std::string_view value) {
    run.Profile().WriteString(section, key, value, foundation::kSettingsFile);
  }

  // The macro file: the five system macros first, then `macros`.
  void WriteMacros(const std::vector<foundation::TMacroRec>& macros, std::string_view name = "MACROS.KLX") {
    std::vector<foundation::TMacroRec> all;
    const char* jobs = "12345";
    for (int i = 0; i < 5; ++i)
      all.push_back(Macro(std::string("System ") + jobs[i], 262 + i, "", foundation::scSystem,
                          std::string(1, jobs[i])));
    all.insert(all.end(), macros.begin(), macros.end());
    folder.Write(name, testsupport::MacroFileBytes(all));
  }
  // Installed as `make install` lays it out: the programs in bin/ and the
  // files they ship in share/keyloom-program beside it; gives that folder.
  std::string Installed() {
    std::filesystem::create_directories(folder.File("bin"));
    std::filesystem::create_directories(folder.File("share/keyloom-program"));
    desktop.Processes().SetExecutableDir(folder.File("bin"));
    return folder.File("share/keyloom-program");
  }
  // Macro n of `macros` given to WriteMacros is macro n + 5 of the file.
  static constexpr int kFirst = 6;

  TMainWin& Start(std::vector<std::string> args = {"LoomRun"}) {
    main = std::make_unique<TMainWin>(run, host, folder.Path(), std::move(args));
    EXPECT_EQ(main->Start(), TMainWin::TStart::Running);
    return *main;
  }

  platform::Hwnd Window(std::uint32_t pid, std::string title) {
    platform::WindowSpec spec;
    spec.Title = std::move(title);
    spec.Visible = true;
    spec.Bounds = {100, 50, 600, 450};
    return desktop.CreateWindow(pid, spec);
  }

  void PressCtrlAlt(char key) {
    desktop.UserKey(platform::vk::CONTROL, true);
    desktop.UserKey(platform::vk::MENU, true);
    desktop.UserKey(static_cast<std::uint8_t>(key), true);
    desktop.UserKey(static_cast<std::uint8_t>(key), false);
    desktop.UserKey(platform::vk::MENU, false);
    desktop.UserKey(platform::vk::CONTROL, false);
  }

  const std::string& Typed(platform::Hwnd w) { return desktop.Windows().Received(w).Text; }
  std::uint8_t LibraryInUse() { return main->Klx().Table().Get(hook::gd::MacroInUse); }

  testsupport::TempFolder folder;
  platform::sim::Desktop desktop{folder.Path()};
  platform::sim::Program& run = desktop.AddProgram("LOOMRUN.EXE");
  std::uint32_t notepadPid = desktop.AddProcess("notepad.exe");
  platform::Hwnd notepad = Window(notepadPid, "Untitled - Notepad");
  forms::TestHost host;
  std::unique_ptr<TMainWin> main;
  std::vector<std::string> Boxes;
};

}  // namespace monitor
