// The editor's main window on the simulated desktop, beside a stand-in for
// LoomRun's main window: its caption, LoomRun's handle from the command line,
// and the word LoomRun gets when the editor ends.
#include "editor/main/MainWin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "foundation/CommandCodes.h"
#include "foundation/Settings.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace editor {
namespace {

class EditorMainWinTest : public ::testing::Test {
 protected:
  EditorMainWinTest() {
    desktop.Clock().SetDateTime(base::EncodeDateTime(2026, 12, 14, 9, 5, 7));
    folder.Write("MY MACROS.KLX", "");
    Setting("Current File", folder.File("MY MACROS.KLX"));
  }
  void Setting(std::string_view key, std::string_view value) {
    edit.Profile().WriteString("Misc", key, value, foundation::kSettingsFile);
  }
  std::unique_ptr<TMainWin> Editor(std::vector<std::string> args = {"LoomEdit"}) {
    return std::make_unique<TMainWin>(context, folder.Path(), std::move(args));
  }

  testsupport::TempFolder folder;
  platform::sim::Desktop desktop{folder.Path()};
  platform::sim::Program& run = desktop.AddProgram("LoomRun");
  platform::sim::Program& edit = desktop.AddProgram("LoomEdit");
  forms::TestHost host;
  forms::Context context{edit, host};
  // LoomRun's main window: what the editor tells it.
  std::vector<std::pair<platform::WParam, platform::LParam>> told;
  platform::Hwnd player = run.Windows().CreateMessageWindow(
      "TLoomRunMain", [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
        if (msg == foundation::kCommandMessage) told.emplace_back(wp, lp);
        return platform::LResult{0};
      });
};

TEST_F(EditorMainWinTest, TheCaptionNamesTheMacroFileAndWithShowDateTheMomentItWasSet) {
  auto editor = Editor();
  editor->Show();
  EXPECT_EQ(editor->Caption(), "Keyloom Editor (MY MACROS)");
  EXPECT_EQ(run.Windows().FindWindow("", "Keyloom Editor (MY MACROS)"), editor->Handle());

  Setting("Show Date", "Yes");
  editor = Editor();
  editor->Show();
  EXPECT_EQ(editor->Caption(), "Keyloom Editor (MY MACROS)     12/14/2026  9:05:07 AM");
}

TEST_F(EditorMainWinTest, TheLastRhArgumentNamesLoomRunsWindow) {
  const struct {
    std::vector<std::string> Args;
    platform::Hwnd Player;
  } cases[] = {
      {{"LoomEdit"}, platform::kNoWindow},
      {{"LoomEdit", "KLED", "/RH1234"}, 1234},
      {{"LoomEdit", "/rh77", "/RH88"}, 88},
      {{"LoomEdit", "/RH88", "/RH"}, 88},  // nothing after it: ignored
      {{"LoomEdit", "/RH88", "/RHX"}, platform::kNoWindow},
      {{"LoomEdit", "/RH99999999999"}, platform::kNoWindow},
      {{"LoomEdit", "/R88"}, platform::kNoWindow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.back());
    EXPECT_EQ(Editor(c.Args)->PlayerWnd, c.Player);
  }
}

TEST_F(EditorMainWinTest, LoomRunsQuitEndsTheEditorWhichSaysSoAsItGoes) {
  auto editor = Editor({"LoomEdit", "KLED", "/RH" + std::to_string(player)});
  editor->Show();
  run.Windows().PostMessage(editor->Handle(), platform::WM_QUIT, 10, 0);
  EXPECT_EQ(editor->Run(), 0);
  EXPECT_TRUE(told.empty());
  editor.reset();
  desktop.RunFor(0);
  EXPECT_EQ(told, (std::vector<std::pair<platform::WParam, platform::LParam>>{
                      {static_cast<platform::WParam>(foundation::TRunCommand::EditorClosed), 0}}));
}

TEST_F(EditorMainWinTest, TheUsersCloseEndsTheProgram) {
  auto editor = Editor();
  editor->Show();
  editor->Close();
  EXPECT_TRUE(edit.Windows().PumpUntil([&] { return edit.Windows().QuitReceived(); }, 1000));
}

}  // namespace
}  // namespace editor
