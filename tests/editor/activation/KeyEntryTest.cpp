// Key entry through LoomRun's engine: the Add Macro dialog's key field gets
// every combination pressed while it has the focus, LoomRun plays none, and
// an editor that ends without a word gives LoomRun its hot keys back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/activation/AddMacro.h"
#include "editor/main/MainWin.h"
#include "foundation/CommandCodes.h"
#include "foundation/HotKeys.h"
#include "hook/EventEngine.h"
#include "hook/GlobData.h"
#include "hook/HookEngine.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/MacroFileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace editor::activation::testing {
namespace {

namespace vk = platform::vk;

class KeyEntryTest : public ::testing::Test {
 protected:
  KeyEntryTest() {
    foundation::TMacroRec macro = foundation::NewMacro();
    macro.Activation = static_cast<foundation::TActivationCode>(kKey);
    macro.Scope = foundation::scGlobal;
    macro.Active = 1;
    macro.IconName = "MAIN";
    folder.Write("MACROS.KLX", testsupport::MacroFileBytes({macro}));
    edit.Profile().WriteString("Misc", "Current File", folder.File("MACROS.KLX"), foundation::kSettingsFile);
    edit.Profile().WriteString("Misc", "First Time", "No", foundation::kSettingsFile);
    edit.Profile().WriteString("Misc", "First Use", "No", foundation::kSettingsFile);
    image->Set(hook::gd::PlayerWindow, player);
    klx->KlxUpWindow(*image);
    engine = std::make_unique<hook::THookEngine>(*klx, run);
    klx->KlxHookKeyboard();
  }
  void PressKey() {
    desktop.UserKey(vk::CONTROL, true);
    desktop.UserKey(vk::MENU, true);
    desktop.UserKey('K', true);
    desktop.UserKey('K', false);
    desktop.UserKey(vk::MENU, false);
    desktop.UserKey(vk::CONTROL, false);
    desktop.RunFor(10);
  }

  static inline const int kKey = foundation::HotKeyCodeOfName("Ctrl+Alt+K");
  testsupport::TempFolder folder;
  platform::sim::Desktop desktop{folder.Path()};
  platform::sim::Program& run = desktop.AddProgram("LoomRun");
  platform::sim::Program& edit = desktop.AddProgram("LoomEdit");
  forms::TestHost host;
  forms::Context context{edit, host};
  // LoomRun's window: the hot keys it was sent to play.
  std::vector<int> played;
  platform::Hwnd player = run.Windows().CreateMessageWindow(
      "TLoomRunMain", [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam) {
        if (msg == hook::lmHotKey) played.push_back(static_cast<int>(wp));
        return platform::LResult{0};
      });
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(run.Kernel());
  std::unique_ptr<hook::TGlobData> image = std::make_unique<hook::TGlobData>();
  std::unique_ptr<hook::THookEngine> engine;
};

TEST_F(KeyEntryTest, TheFieldGetsTheKeyAndAnEditorGoneGivesLoomRunItsHotKeysBack) {
  TMainWin editor(context, folder.Path(), {"LoomEdit", "KLED", "/RH" + std::to_string(player)});
  ASSERT_EQ(editor.Start(), TMainWin::TStart::Running);
  editor.Show();
  editor.SetHotKeys();
  // LoomRun takes the keys the table now names, as its window does when told.
  engine->Sync();
  PressKey();
  ASSERT_EQ(played, std::vector<int>{kKey}) << "LoomRun plays its hot key before the dialog opens";
  played.clear();

  host.OnModal<TAddNewHotKey>([&](TAddNewHotKey& d) {
    ASSERT_TRUE(d.HotKeyEntry.Focused());
    PressKey();
    edit.Windows().ProcessMessages();
    EXPECT_EQ(d.HotKeyEntry.Text(), "Ctrl+Alt+K");
    EXPECT_EQ(d.KeyList.ItemIndex(), kKey);
    EXPECT_TRUE(played.empty()) << "LoomRun played a key pressed into the field";
    // The editor ends without a word while the field holds the entry.
    desktop.Terminate(edit.Pid());
    // LoomRun hears the editor's windows go and takes its keys again before
    // the next press; a press before that reaches the focused window alone.
    desktop.RunFor(10);
    PressKey();
    EXPECT_EQ(played, std::vector<int>{kKey});
    d.AbortButton.Click();
  });
  editor.AddButton.Click();
}

}  // namespace
}  // namespace editor::activation::testing
