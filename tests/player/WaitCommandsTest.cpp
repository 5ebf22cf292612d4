#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "hook/HookEngine.h"
#include "tests/player/CommandFixture.h"

namespace player {
namespace {

namespace gd = hook::gd;
constexpr std::uint32_t kClick = platform::WM_USER + 14, kKey = platform::WM_USER + 15,
                        kPlaybackDone = platform::WM_USER + 17;

class WaitTest : public CommandFixture, public ::testing::Test {
 protected:
  WaitTest() {
    // Each message window waits 0.3 s before it shows: note when the
    // message was given.
    host.OnModal<TOnTopMessage>([this](TOnTopMessage& box) {
      Boxes.push_back(box.Caption() + ": " + box.TheMessage.Caption());
      ReportedAt.push_back(desktop.Ms() - 300);
      box.OkButton.Click();
    });
  }
  std::vector<std::int64_t> ReportedAt;
  // Plays the script and gives how long it took.
  std::int64_t Timed(std::string_view script) {
    const std::int64_t start = desktop.Ms();
    player.DoMacro(script);
    return desktop.Ms() - start;
  }
  hook::TGlobData Library() const {
    hook::TGlobData t;
    klx->KlxGetGlob(t);
    return t;
  }
};

TEST_F(WaitTest, AWindowWaitEndsWhenALaunchedProgramShowsItsWindow) {
  platform::sim::LaunchPlan plan;
  plan.WindowTitle = "Calculator";
  plan.WindowDelayMs = 2000;
  desktop.Processes().PlanLaunch("calc", plan);
  ASSERT_TRUE(run.Processes().Launch({"calc", {}, "", false, false}).Started());
  // The title is searched for in upper case, anywhere in the foreground title.
  EXPECT_EQ(Timed("<WAITWIN:000:lcul>x"), 2000);
  EXPECT_EQ(run.Windows().GetWindowText(player.State.LastActivatedWindow), "Calculator");
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(WaitTest, ATimeOutIsReportedAtTheFirstWholeSecondPastItAndStopsTheMacro) {
  const struct {
    const char* Script;
    const char* Box;
  } cases[] = {
      {"<WAITWIN:001:nothing>x",
       "Wait For Window Error: The Window Title of \"NOTHING\" did not appear within the specified time of 1 "
       "minutes.  Macro will abort."},
      {"<WAITWLF:001:notepad>x",
       "Wait For Window Error: The Window Title of \"NOTEPAD\" did not lose focus within the specified time of 1 "
       "minutes.  Macro will abort."},
      {"<WAITPROG:001:notepad>x",
       "Wait For Program To Terminate Error: The Program \"NOTEPAD\" did not terminate within the specified time of "
       "1 minutes.  Macro will abort."},
      {"<WAITLM:001>x",
       "Wait For Mouse Click Error: Left click did not occur within the specified time of 1 minutes.  Macro will "
       "abort."},
      {"<WAITKEY:001:37>x",
       "Wait For Key Press: The \"F2\" key was not pressed within the specified time of 1 minutes.  Macro will "
       "abort."},
      {"<WAITTXTN:001:Abc>x",
       "Wait For Text Error:  Text \"Abc\" was not typed within the specified time of 1 minutes.  Macro will abort."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Script);
    Boxes.clear();
    player.State.AbortFlag = false;
    // Time-outs count whole seconds of the time of day: start on one.
    desktop.Advance((1000 - base::TimeOfDayMs(desktop.Now()) % 1000) % 1000);
    const std::int64_t start = desktop.Ms();
    ReportedAt.clear();
    ASSERT_TRUE(player.PlayMacro(Macro("Waits", c.Script)));
    ASSERT_FALSE(ReportedAt.empty());
    EXPECT_EQ(ReportedAt[0] - start, 61000);
    // The play level that waited shows the abort at its next step.
    EXPECT_EQ(Boxes, (std::vector<std::string>{c.Box, "Macro Abort: Keyloom macro has been aborted."}));
    EXPECT_TRUE(player.State.AbortFlag);
    EXPECT_EQ(Typed(), "");
  }
}

TEST_F(WaitTest, FocusLossAndProgramEndWaitsFollowTheDesktop) {
  platform::WindowSpec spec;
  spec.Title = "Mail";
  spec.Visible = true;
  const std::uint32_t mail = desktop.AddProcess("thunderbird-bin");
  desktop.At(1500, [&] { desktop.CreateWindow(mail, spec); });
  EXPECT_EQ(Timed("<WAITWLF:000:NOTEPAD>"), 1500);
  EXPECT_EQ(run.Windows().GetWindowText(player.State.LastActivatedWindow), "Mail");

  desktop.After(3000, [&] { desktop.Terminate(mail); });
  EXPECT_EQ(Timed("<WAITPROG:000:Thunderbird>"), 3000);
}

TEST_F(WaitTest, ClickAndKeyWaitsEndOnlyOnTheirOwnNotification) {
  NotifyAt(1000, kClick, 1);  // left: not the awaited one
  NotifyAt(2000, kClick, 2);
  EXPECT_EQ(Timed("<WAITRM:000>"), 2000);

  const std::int64_t now = desktop.Ms();
  NotifyAt(now + 500, kKey, 112);  // F1
  NotifyAt(now + 1500, kKey, 113);  // F2
  EXPECT_EQ(Timed("<WAITKEY:000:37>"), 1500);
  // While a wait runs, its flag tells the hook library to notify; after, not.
  EXPECT_EQ(Library().Get(gd::WaitKey), 0);
  EXPECT_EQ(Library().Get(gd::WaitClick), 0);
}

TEST_F(WaitTest, TypedTextWaitEndsWhenTheLastCharactersTypedAreTheText) {
  std::vector<std::uint8_t> flagDuringWait;
  desktop.At(10, [&] { flagDuringWait.push_back(Library().Get(gd::WaitText)); });
  TypeAt(1000, "xxAB");
  TypeAt(2000, "\bBC");  // "xxABC": the last three are "ABC", typed in capitals
  EXPECT_EQ(Timed("<WAITTXTN:000:abc>"), 2000);
  EXPECT_EQ(flagDuringWait, std::vector<std::uint8_t>{1});
  EXPECT_EQ(Library().Get(gd::WaitText), 0);

  const std::int64_t now = desktop.Ms();
  TypeAt(now + 1000, "ABC");
  TypeAt(now + 2000, "abc");
  EXPECT_EQ(Timed("<WAITTXTY:000:abc>"), 2000);  // case counts
}

TEST_F(WaitTest, TheHookLibraryEndsTheTextAndPlaybackWaits) {
  hook::THookEngine engine(*klx, run);
  klx->KlxHookKeyboard();
  desktop.After(1000, [&] { desktop.UserType("xxab"); });
  desktop.After(2000, [&] { desktop.UserType("C"); });
  EXPECT_EQ(Timed("<WAITTXTN:000:abc>"), 2000);
  // The marker key comes through once the keys sent before it have.
  EXPECT_EQ(Timed("<WAITPB>"), 100);
  EXPECT_EQ(Library().Get(gd::WaitPlayback), 0);
}

TEST_F(WaitTest, AnAbortEndsAWaitButNotAPlaybackWait) {
  desktop.After(5000, [&] { player.RequestAbort(); });
  const std::int64_t start = desktop.Ms();
  player.DoMacro("<WAITWIN:000:never>x");
  EXPECT_EQ(ReportedAt, std::vector<std::int64_t>{start + 5000});
  EXPECT_EQ(Boxes, std::vector<std::string>{"Macro Abort: Keyloom macro has been aborted."});
  EXPECT_EQ(Typed(), "");

  player.State.AbortFlag = false;
  desktop.Effects().Clear();
  NotifyAt(desktop.Ms() + 700, kPlaybackDone, 0);
  EXPECT_EQ(Timed("<WAITPB>"), 700);
  EXPECT_EQ(Recorded(true), (std::vector<std::string>{"@" + std::to_string(desktop.Ms() - 600) + " D 2B/00",
                                                       "@" + std::to_string(desktop.Ms() - 600) + " U 2B/00"}));
  // Without the library's report the wait gives up after 30 seconds.
  EXPECT_EQ(Timed("<WAITPB>"), 30100);
  EXPECT_EQ(Library().Get(gd::WaitPlayback), 0);
}

}  // namespace
}  // namespace player
