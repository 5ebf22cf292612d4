/*
 * Drives a tray icon component on a simulated desktop and checks it from two sides: the state the
 * component reports, and the changes the tray recorded. The icon is in the tray while the
 * component is active, so the tests switch it on and then count which calls led to an added,
 * modified or deleted icon.
 */
#include "foundation/TaskIcon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimDesktop.h"

namespace foundation {
namespace {

using platform::sim::TrayChange;
using platform::sim::TrayEffect;

class TaskIconTest : public ::testing::Test {
 protected:
  std::vector<TrayEffect> Changes() { return desktop.Effects().Of<TrayEffect>(); }

  platform::sim::Desktop desktop;
  // The program belongs to the desktop and is held by reference, so desktop must be declared
  // first.
  platform::sim::Program& program = desktop.AddProgram("LOOMRUN.EXE");
};

TEST_F(TaskIconTest, LongTipIsCutAndTheSameTipAgainLeavesTheTrayAlone) {
  TTaskIcon icon(program);
  icon.SetIcon("run.ico");
  icon.SetActive(true);
  const std::string tip70(70, 'x');
  icon.SetToolTip(tip70);
  // The 70 characters were already cut to 63, so this text and the long one after it both equal
  // the tip on show and cause no change.
  icon.SetToolTip(tip70.substr(0, 63));
  icon.SetToolTip(tip70);

  const auto changes = Changes();
  // One for the added icon and one for the first tip.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[1].Change, TrayChange::Modified);
  EXPECT_EQ(changes[1].Icon.Tip, tip70.substr(0, 63));
  EXPECT_EQ(icon.ToolTip(), tip70.substr(0, 63));
  EXPECT_EQ(desktop.Tray().Find(icon.Handle(), 0)->Picture, "run.ico");
}

TEST_F(TaskIconTest, ActiveTwiceAddsOnceAndTheIconGoesWithTheComponent) {
  {
    TTaskIcon icon(program);
    icon.SetActive(true);
    icon.SetActive(true);
    EXPECT_EQ(desktop.Tray().Icons().size(), 1u);
  }
  // The block has ended, and destroying the component took the icon away without a call to
  // SetActive(false).
  EXPECT_TRUE(desktop.Tray().Icons().empty());
  const auto changes = Changes();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].Change, TrayChange::Added);
  EXPECT_EQ(changes[1].Change, TrayChange::Deleted);
}

TEST_F(TaskIconTest, RefusedAddLeavesItInactive) {
  TTaskIcon icon(program);
  desktop.Tray().SetRefusing(true);
  icon.SetActive(true);
  EXPECT_FALSE(icon.Active());
  // The refusal must not stick: the same component can be switched on later.
  desktop.Tray().SetRefusing(false);
  icon.SetActive(true);
  EXPECT_TRUE(icon.Active());
}

TEST_F(TaskIconTest, ClicksFireTheirEventsOnlyForTheirOwnId) {
  TTaskIcon icon(program);
  icon.SetTaskIconID(7);
  std::vector<std::string> heard;
  icon.OnClick = [&] { heard.push_back("click"); };
  icon.OnDblClick = [&] { heard.push_back("double"); };
  icon.OnRightClick = [&](int x, int y) { heard.push_back("right " + std::to_string(x) + "," + std::to_string(y)); };
  icon.SetActive(true);
  desktop.UserMove(300, 200);

  // Another component's identifier on the same window fires nothing.
  program.Windows().PostMessage(icon.Handle(), platform::WM_USER, 8, platform::WM_LBUTTONUP);
  EXPECT_TRUE(desktop.Tray().Click(icon.Handle(), 7, platform::WM_LBUTTONUP));
  EXPECT_TRUE(desktop.Tray().Click(icon.Handle(), 7, platform::WM_LBUTTONDBLCLK));
  EXPECT_TRUE(desktop.Tray().Click(icon.Handle(), 7, platform::WM_RBUTTONUP));
  // The clicks wait as messages in the program's queue, and the handlers run here.
  program.Windows().ProcessMessages();

  EXPECT_EQ(heard, (std::vector<std::string>{"click", "double", "right 300,200"}));
}

TEST_F(TaskIconTest, NewIdWhileShownMovesTheIconToIt) {
  TTaskIcon icon(program);
  icon.SetActive(true);
  icon.SetTaskIconID(3);
  ASSERT_EQ(desktop.Tray().Icons().size(), 1u);
  EXPECT_EQ(desktop.Tray().Icons()[0].Id, 3u);
  icon.SetActive(false);
  // An icon left behind under the old identifier would still be listed.
  EXPECT_TRUE(desktop.Tray().Icons().empty());
}

}  // namespace
}  // namespace foundation
