#pragma once
// The editor's main window on the simulated desktop, beside a stand-in for
// LoomRun's main window that records what the editor tells it: the fixture of
// the main window's tests and of the commands that run on its frame.
#include "editor/main/MainWin.h"
#include "editor/script/Scripting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "foundation/CommandCodes.h"
#include "foundation/HotKeys.h"
#include "foundation/MacroStore.h"
#include "foundation/NetLock.h"
#include "foundation/Settings.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/MacroFileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace editor {

using foundation::TMacroRec;
using Told = std::vector<std::pair<platform::WParam, platform::LParam>>;

// A host whose boxes let the desktop run while they are open, as a real
// modal box pumps the program's messages.
class PumpingHost : public forms::TestHost {
 public:
  std::function<void()> DuringBox;
  forms::ModalResult MessageBox(const forms::MessageBoxRequest& box, forms::Form* owner) override {
    if (DuringBox) DuringBox();
    return TestHost::MessageBox(box, owner);
  }
};

inline TMacroRec Macro(std::string_view nickname, int activation, std::string_view snipword = {}, bool active = true,
                foundation::TScopeCode scope = foundation::scGlobal) {
  TMacroRec r;
  r.Nickname = nickname;
  r.Activation = static_cast<foundation::TActivationCode>(activation);
  r.Snipword = snipword;
  r.Scope = scope;
  r.Active = active ? 1 : 0;
  r.IconName = "MAIN";
  return r;
}

inline int Key(std::string_view name) { return foundation::HotKeyCodeOfName(name); }

class EditorMainWinTest : public ::testing::Test {
 protected:
  EditorMainWinTest() {
    desktop.Clock().SetDateTime(base::EncodeDateTime(2026, 12, 14, 9, 5, 7));
    WriteMacros({});
    Setting("Misc", "Current File", folder.File("MY MACROS.KLX"));
    // An account that has been through its first run.
    Setting("Misc", "First Time", "No");
    Setting("Misc", "First Use", "No");
  }
  void Setting(std::string_view section, std::string_view key, std::string_view value) {
    edit.Profile().WriteString(section, key, value, foundation::kSettingsFile);
  }
  std::string Ini(std::string_view section, std::string_view key) {
    return edit.Profile().GetString(section, key, "-", 255, foundation::kSettingsFile);
  }
  // The file: the five system macros, then `macros` from number 6 on.
  void WriteMacros(const std::vector<TMacroRec>& macros) {
    std::vector<TMacroRec> all;
    for (int i = 0; i < 5; ++i) {
      TMacroRec r = Macro("", 262 + i, {}, true, foundation::scSystem);
      r.Title = std::string(1, static_cast<char>('1' + i));
      all.push_back(r);
    }
    all.insert(all.end(), macros.begin(), macros.end());
    testsupport::WriteMacroFile(folder.File("MY MACROS.KLX"), testsupport::MacroFileBytes(all));
  }
  TMacroRec Record(int n) {
    const std::string bytes = folder.Read("MY MACROS.KLX");
    return TMacroRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()) + foundation::MacroRecOffset(n));
  }
  std::size_t Records() { return folder.Read("MY MACROS.KLX").size() / foundation::kMacroRecSize; }
  std::vector<std::string> Args() { return {"LoomEdit", "KLED", "/RH" + std::to_string(player)}; }
  TMainWin& Start(std::vector<std::string> args = {}) {
    editor = std::make_unique<TMainWin>(context, folder.Path(), args.empty() ? Args() : std::move(args));
    EXPECT_EQ(editor->Start(), TMainWin::TStart::Running);
    editor->Show();
    return *editor;
  }
  // Installed as `make install` lays it out: the programs in bin/ and the
  // files they ship in share/keyloom-program beside it; gives that folder.
  std::string Installed() {
    std::filesystem::create_directories(folder.File("bin"));
    std::filesystem::create_directories(folder.File("share/keyloom-program"));
    desktop.Processes().SetExecutableDir(folder.File("bin"));
    return folder.File("share/keyloom-program");
  }
  std::vector<std::string> Column(int col) {
    std::vector<std::string> texts;
    for (int row = 1; row <= editor->List().Rows(); ++row) texts.push_back(editor->List().CellText(col, row));
    return texts;
  }
  // What LoomRun was told since the last call.
  Told Heard() {
    desktop.RunFor(0);
    return std::exchange(told, {});
  }
  static std::pair<platform::WParam, platform::LParam> Code(foundation::TRunCommand c, platform::LParam arg = 0) {
    return {static_cast<platform::WParam>(c), arg};
  }
  // The script editor, when it shows: `look` sees it, then its last line
  // moves up one and Save closes it.
  void MoveTheLastLineUpAndSave(std::function<void(script::TDoScripting&)> look = {}) {
    host.OnModal<script::TDoScripting>([look](script::TDoScripting& d) {
      if (look) look(d);
      const int last = d.Script.Count() - 1;
      d.Script.SetItemIndex(last);
      d.Script.SetSelected(last, true);
      d.ScriptClick();
      d.DoUpClick();
      d.OkButtonClick();
    });
  }
  // LoomRun's keyboard hook as it pushes it.
  void KeyboardHook(std::uint32_t handle) {
    hook::TGlobData g;
    g.Set(hook::gd::KeyboardHookHandle, handle);
    library->KlxUpKeyHook(g);
  }
  // The network lock of the macro file is free (network mode).
  bool LockFree() {
    const std::string bytes = folder.Read("MY MACROS.KLN");
    const auto rec = foundation::TSyncRec::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return rec && rec->State == foundation::ssFree;
  }
  void FromLoomRun(foundation::TEditorCommand code, platform::LParam arg) {
    run.Windows().PostMessage(editor->Handle(), foundation::kCommandMessage, static_cast<platform::WParam>(code), arg);
    desktop.RunFor(0);
  }

  testsupport::TempFolder folder;
  platform::sim::Desktop desktop{folder.Path()};
  platform::sim::Program& run = desktop.AddProgram("LoomRun");
  platform::sim::Program& edit = desktop.AddProgram("LoomEdit");
  PumpingHost host;
  forms::Context context{edit, host};
  Told told;
  platform::Hwnd player = run.Windows().CreateMessageWindow(
      "TLoomRunMain", [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
        if (msg == foundation::kCommandMessage) told.emplace_back(wp, lp);
        return platform::LResult{0};
      });
  // LoomRun's side of the hook library: what the editor pushed.
  std::unique_ptr<hook::THookLibrary> library = hook::THookLibrary::Open(run.Kernel());
  std::unique_ptr<TMainWin> editor;
};

}  // namespace editor
