// The display mode chosen in the editor is the mode the player switches to:
// both number the modes by the one list of the desktop.
#include "DialogFixture.h"
#include "editor/commands/SystemDialogs.h"
#include "platform/sim/SimDesktop.h"
#include "tests/player/CommandHostFixture.h"

namespace editor::commands::testing {
namespace {

using ScreenModeTest = DialogTest;

TEST_F(ScreenModeTest, TheChosenIndexPlaysTheModeItNames) {
  auto& sys = desktop.Devices().System;
  // Modes that differ only in their refresh rate: only the index tells them apart.
  sys.Modes = {{800, 600, 16, 60}, {800, 600, 16, 75}, {1024, 768, 24, 60}, {1024, 768, 24, 85}};
  platform::sim::Program& loomRun = desktop.AddProgram("LoomRun");
  forms::Context runContext{loomRun, host};
  testsupport::TempFolder dir;
  player::TestPlayer runner{loomRun, runContext, dir.Path()};
  player::TDeviceState state;
  for (int i = 0; i < static_cast<int>(sys.Modes.size()); ++i) {
    SCOPED_TRACE(i);
    std::string shown;
    const Outcome got = Run<TDoScreen>(DefaultOpen<TDoScreen>, [&](TDoScreen& d) {
      d.SettingBox.SetItemIndex(i);
      shown = d.SettingBox.Item(i);
    });
    ASSERT_TRUE(got.Closed);
    EXPECT_TRUE(player::RunSystemCommand(runner, state, got.Token, 0).has_value());
    EXPECT_EQ(sys.Current, sys.Modes[static_cast<std::size_t>(i)]);
    EXPECT_EQ(DisplayModeText(sys.Current), shown);
    EXPECT_TRUE(runner.Shown.empty());
  }
}

}  // namespace
}  // namespace editor::commands::testing
