// Window controls and waits: state → token or message and focus.
#include "DialogFixture.h"
#include "editor/commands/WindowDialogs.h"

namespace editor::commands::testing {
namespace {

using WindowDialogsTest = DialogTest;

std::vector<Case<TDoSystemCommand>> SystemCases() {
  auto cmd = [](forms::RadioButton TDoSystemCommand::*radio, std::string title) {
    return [=](TDoSystemCommand& d) {
      (d.*radio).SetChecked(true);
      if (title.empty()) d.CurrentWin.SetChecked(true);
      else d.WinTitle.SetText(title);
    };
  };
  return {
      {"shut down the current window", cmd(&TDoSystemCommand::DoShutDown, ""), "<WSHUT:\"CURRENT\">"},
      {"maximize Notepad", cmd(&TDoSystemCommand::DoMaximize, " Notepad "), "<WMAX:Notepad>"},
      {"minimize", cmd(&TDoSystemCommand::DoMinimize, "a"), "<WMIN:a>"},
      {"restore", cmd(&TDoSystemCommand::DoRestore, "a"), "<WRES:a>"},
      {"close", cmd(&TDoSystemCommand::DoClose, "a"), "<WCLS:a>"},
      {"hide", cmd(&TDoSystemCommand::DoHide, "a"), "<WHIDE:a>"},
      {"show", cmd(&TDoSystemCommand::DoShow, "a"), "<WSHOW:a>"},
      {"no title", cmd(&TDoSystemCommand::DoShow, "   "), "", "No Window title specified.  Please correct",
       At(&TDoSystemCommand::WinTitle)},
  };
}

TEST_F(WindowDialogsTest, SystemCommandTable) {
  RunTable<TDoSystemCommand>(SystemCases());
  Limits<TDoSystemCommand>(SystemCases());
}

TEST_F(WindowDialogsTest, ATitleHoldingTheCloseIsRefusedEvenBesideTheCurrentWindowChoice) {
  const Outcome got = Run<TDoSystemCommand>(DefaultOpen<TDoSystemCommand>,
                                            [](TDoSystemCommand& d) { d.WinTitle.SetText("a > b"); },
                                            At(&TDoSystemCommand::WinTitle));
  EXPECT_EQ(got.Message, "Text may not contain the character \">\".  Please correct.");
  EXPECT_TRUE(got.FocusOnTarget);
  // With the current window chosen the title is not used, so it is not in the way.
  EXPECT_EQ(Run<TDoSystemCommand>(DefaultOpen<TDoSystemCommand>,
                                  [](TDoSystemCommand& d) {
                                    d.WinTitle.SetText("a > b");
                                    d.CurrentWin.SetChecked(true);
                                  })
                .Token,
            "<WMAX:\"CURRENT\">");
}

std::vector<Case<TDoWaitWin>> WaitCases() {
  auto wait = [](forms::RadioButton TDoWaitWin::*radio, std::string minutes) {
    return [=](TDoWaitWin& d) {
      (d.*radio).SetChecked(true);
      if (minutes.empty()) d.WaitIndef.SetChecked(true);
      else d.WaitMin.SetText(minutes);
    };
  };
  auto with = [](auto first, auto then) {
    return [=](TDoWaitWin& d) {
      first(d);
      then(d);
    };
  };
  auto elapse = [](std::string m, std::string s) {
    return [=](TDoWaitWin& d) {
      d.WaitTime.SetChecked(true);
      d.Minutes.SetText(m);
      d.Seconds.SetText(s);
    };
  };
  return {
      {"title, 5 minutes", with(wait(&TDoWaitWin::WaitTitle, "5"), [](TDoWaitWin& d) { d.WinTitle.SetText("Untitled"); }),
       "<WAITWIN:005:Untitled>"},
      {"lose focus", with(wait(&TDoWaitWin::WaitLose, "1"), [](TDoWaitWin& d) { d.WinTitle.SetText(" x "); }),
       "<WAITWLF:001:x>"},
      {"program", with(wait(&TDoWaitWin::WaitProg, ""), [](TDoWaitWin& d) { d.ProgName.SetText("xterm"); }),
       "<WAITPROG:000:xterm>"},
      {"Enter, indefinitely", wait(&TDoWaitWin::WaitKey, ""), "<WAITKEY:000:50>"},
      {"F1", with(wait(&TDoWaitWin::WaitKey, "2"), [](TDoWaitWin& d) { d.TheKey.SetItemIndex(36); }),
       "<WAITKEY:002:36>"},
      {"A", with(wait(&TDoWaitWin::WaitKey, "2"), [](TDoWaitWin& d) { d.TheKey.SetItemIndex(0); }), "<WAITKEY:002:00>"},
      {"text, case-sensitive",
       with(wait(&TDoWaitWin::WaitText, ""),
            [](TDoWaitWin& d) {
              d.TheText.SetText("done");
              d.CaseSense.SetChecked(true);
            }),
       "<WAITTXTY:000:done>"},
      {"text", with(wait(&TDoWaitWin::WaitText, "3"), [](TDoWaitWin& d) { d.TheText.SetText("done"); }),
       "<WAITTXTN:003:done>"},
      {"left click", wait(&TDoWaitWin::WaitLeft, ""), "<WAITLM:000>"},
      {"right click", wait(&TDoWaitWin::WaitRight, "7"), "<WAITRM:007>"},
      {"middle click", wait(&TDoWaitWin::WaitMiddle, "1"), "<WAITMM:001>"},
      // The hidden limit is not checked for the playback wait.
      {"playback with 0 left in the limit", wait(&TDoWaitWin::WaitPlayBack, "0"), "<WAITPB>"},
      {"2 min 30 s", elapse("2", "30"), "<WAITTIME:00000150>"},
      {"0 s", elapse("0", "0"), "<WAITTIME:00000000>"},
      {"59 s", elapse("0", "59"), "<WAITTIME:00000059>"},
      {"60 s", elapse("0", "60"), "", "Invalid Seconds specified.", At(&TDoWaitWin::Seconds)},
      {"minutes not a number", elapse("x", "1"), "", "Invalid Minutes specified.", At(&TDoWaitWin::Minutes)},
      {"limit 0", wait(&TDoWaitWin::WaitLeft, "0"), "", "Value must be greater than zero.", At(&TDoWaitWin::WaitMin)},
      {"no title", wait(&TDoWaitWin::WaitTitle, "1"), "", "No entry made for Window Title.  Please correct.",
       At(&TDoWaitWin::WinTitle)},
      {"no program", wait(&TDoWaitWin::WaitProg, "1"), "", "No entry made for program name.  Please correct.",
       At(&TDoWaitWin::ProgName)},
      {"no text", wait(&TDoWaitWin::WaitText, "1"), "", "No text entered.  Please correct.", At(&TDoWaitWin::TheText)},
      {"no key", with(wait(&TDoWaitWin::WaitKey, "1"), [](TDoWaitWin& d) { d.TheKey.SetItemIndex(-1); }), "",
       "No key selected.  Please correct.", At(&TDoWaitWin::TheKey)},
  };
}

void PaletteOpen(TDoWaitWin& d) {
  d.UseDefaults = true;
  d.WaitTitle.SetChecked(true);
}

TEST_F(WindowDialogsTest, WaitTable) {
  RunTable<TDoWaitWin>(WaitCases(), PaletteOpen);
  Limits<TDoWaitWin>(WaitCases(), PaletteOpen);
}

TEST_F(WindowDialogsTest, WaitPresetsPutTheSubjectWhereTheOptionShowsIt) {
  Run<TDoWaitWin>(
      [](TDoWaitWin& d) {
        d.WaitText.SetChecked(true);
        d.WaitIndef.SetChecked(true);
        d.Subject = "ready";
        d.CaseSensitive = 1;
      },
      {}, {},
      [](TDoWaitWin& d) {
        EXPECT_EQ(d.TokenText, "<WAITTXTY:000:ready>");
        EXPECT_EQ(d.Kind, 5);
        EXPECT_EQ(d.Subject, "ready");
        EXPECT_EQ(d.CaseSensitive, 1);
      });
}

TEST_F(WindowDialogsTest, WaitLayoutFollowsTheOption) {
  Run<TDoWaitWin>(PaletteOpen, [](TDoWaitWin& d) {
    EXPECT_EQ(d.OkButton.Top(), 301);
    EXPECT_EQ(d.TimePanel.Top(), 248);
    EXPECT_TRUE(d.TitlePanel.Visible());
    d.WaitLeft.SetChecked(true);
    EXPECT_EQ(d.OkButton.Top(), 260);
    EXPECT_EQ(d.TimePanel.Top(), 207);
    d.WaitPlayBack.SetChecked(true);
    EXPECT_EQ(d.ClientHeight(), 207 + 23);
    EXPECT_FALSE(d.TimePanel.Visible());
    d.WaitTime.SetChecked(true);
    EXPECT_TRUE(d.ElapsePanel.Visible());
    EXPECT_EQ(d.OkButton.Top(), 248);
  });
}

}  // namespace
}  // namespace editor::commands::testing
