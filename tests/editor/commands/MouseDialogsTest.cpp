// The mouse dialog: moves (typed, variable, to the caret), button commands,
// wheel turns, the layout of each, the mouse locator's start on the simulated
// desktop, and the mouse lines made and reopened through their bridge.
#include "DialogFixture.h"
#include "editor/commands/Bridges.h"
#include "editor/commands/MouseDialogs.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

using Radio = forms::RadioButton TDoMouse::*;

// A move: the movement, then each axis as a typed text or, with a number
// from 1, a variable (-1: "Variable" with none chosen).
struct Move {
  // Rows fill the fields by position, so their order is part of how the tables read. Move{} means
  // to the screen at 0,0, both typed.
  Radio Movement = &TDoMouse::ToScreen;
  std::string X = "0", Y = "0";
  int XVar = 0, YVar = 0;
  void operator()(TDoMouse& d) const {
    d.MouseMove.SetChecked(true);
    (d.*Movement).SetChecked(true);
    // Both texts are set even when a variable is used, which lets a row leave an empty edit under
    // a variable and show that it is ignored.
    d.XPos.SetText(X);
    d.YPos.SetText(Y);
    (XVar ? d.Var1 : d.Value1).SetChecked(true);
    (YVar ? d.Var2 : d.Value2).SetChecked(true);
    // Variables count from 1 and the list from 0, so 3 selects index 2 and should come out as
    // 0003N. Both 0 and -1 select nothing, but -1 is non-zero and so has checked the "Variable"
    // button above, which is the refused case.
    d.XVar.SetItemIndex(XVar > 0 ? XVar - 1 : -1);
    d.YVar.SetItemIndex(YVar > 0 ? YVar - 1 : -1);
  }
};

std::function<void(TDoMouse&)> Command(Radio radio, std::string clicks = "1") {
  return [=](TDoMouse& d) {
    (d.*radio).SetChecked(true);
    d.NumClicks.SetText(clicks);
  };
}

class MouseDialogsTest : public DialogTest {};

TEST_F(MouseDialogsTest, MoveTable) {
  const std::string badX = "Invalid X Position specified.  Please correct.";
  const std::string badY = "Invalid Y Position specified.  Please correct.";
  const std::string noVar = "No integer variable has been selected. Please correct.";
  // A position fills five characters: 120 becomes 00120, and -10 becomes -0010, its sign taking
  // one place, which fits -9999 as the furthest step back. A variable is four digits and N. The
  // screen and window moves refuse a negative number that the move from the last position takes,
  // and the caret move checks neither axis.
  const std::vector<Case<TDoMouse>> cases = {
      {"to the screen's origin", Move{}, "<MMS:00000,00000>"},
      {"relative to the window", Move{&TDoMouse::ToWindows, "120", "45"}, "<MMW:00120,00045>"},
      {"back from the last position by a variable", Move{&TDoMouse::ToPosition, "-10", "", 0, 3},
       "<MMP:-0010,0003N>"},
      {"both by variables", Move{&TDoMouse::ToScreen, "", "", 50, 1}, "<MMS:0050N,0001N>"},
      {"the widest position", Move{&TDoMouse::ToScreen, "30000", " 7 "}, "<MMS:30000,00007>"},
      {"the furthest step back", Move{&TDoMouse::ToPosition, "-9999", "-1"}, "<MMP:-9999,-0001>"},
      {"to the caret, whatever the edits hold", Move{&TDoMouse::ToCaret, "x", "-5", -1, 0}, "<MMC>"},
      {"past the widest", Move{&TDoMouse::ToScreen, "30001"}, "", badX, At(&TDoMouse::XPos)},
      {"left of the screen", Move{&TDoMouse::ToWindows, "-1"}, "", badX, At(&TDoMouse::XPos)},
      {"no number", Move{&TDoMouse::ToScreen, "12a"}, "", badX, At(&TDoMouse::XPos)},
      {"an empty position", Move{&TDoMouse::ToScreen, ""}, "", badX, At(&TDoMouse::XPos)},
      {"no X variable", Move{&TDoMouse::ToScreen, "0", "0", -1}, "", noVar, At(&TDoMouse::XVar)},
      {"a bad Y", Move{&TDoMouse::ToScreen, "5", "40000"}, "", badY, At(&TDoMouse::YPos)},
      {"no Y variable", Move{&TDoMouse::ToScreen, "5", "0", 0, -1}, "", noVar, At(&TDoMouse::YVar)},
      {"X is checked before Y", Move{&TDoMouse::ToScreen, "-1", "-1"}, "", badX, At(&TDoMouse::XPos)},
  };
  RunTable<TDoMouse>(cases);
}

TEST_F(MouseDialogsTest, ButtonAndWheelTable) {
  const std::string badClicks = "Invalid number of wheel clicks specified.  Please correct.";
  // Wheel clicks go into the token as three digits, 3 as 003, and 0, blanks and text that is no
  // number are refused. The button rows leave the "1" that Command types in the edit, and it does
  // not show in their tokens.
  const std::vector<Case<TDoMouse>> cases = {
      {"left click", Command(&TDoMouse::LeftClick), "<LCLK>"},
      {"left double click", Command(&TDoMouse::LeftDblClick), "<LDCLK>"},
      {"left down", Command(&TDoMouse::LeftDown), "<LDN>"},
      {"left up", Command(&TDoMouse::LeftUp), "<LUP>"},
      {"right click", Command(&TDoMouse::RightClick), "<RCLK>"},
      {"right double click", Command(&TDoMouse::RightDblClick), "<RDCLK>"},
      {"right down", Command(&TDoMouse::RightDown), "<RDN>"},
      {"right up", Command(&TDoMouse::RightUp), "<RUP>"},
      {"middle click", Command(&TDoMouse::MiddleClick), "<MCLK>"},
      {"middle double click", Command(&TDoMouse::MiddleDblClick), "<MDCLK>"},
      {"middle down", Command(&TDoMouse::MiddleDown), "<MDN>"},
      {"middle up", Command(&TDoMouse::MiddleUp), "<MUP>"},
      // A button command ignores the position and wheel edits, even invalid ones.
      {"a click with bad edits",
       [](TDoMouse& d) {
         // The right button is checked last because Move checks the mouse move; in the other order
         // OK would find the move chosen and its bad X.
         Move{&TDoMouse::ToScreen, "x", "-7"}(d);
         d.NumClicks.SetText("0");
         d.RightClick.SetChecked(true);
       },
       "<RCLK>"},
      {"three clicks backward", Command(&TDoMouse::WheelBackward, "3"), "<WBW:003>"},
      {"the most clicks forward", Command(&TDoMouse::WheelForward, "999"), "<WFW:999>"},
      {"no clicks", Command(&TDoMouse::WheelForward, "0"), "", badClicks, At(&TDoMouse::NumClicks)},
      {"clicks that are no number", Command(&TDoMouse::WheelBackward, "2x"), "", badClicks,
       At(&TDoMouse::NumClicks)},
      {"no clicks typed", Command(&TDoMouse::WheelBackward, " "), "", badClicks, At(&TDoMouse::NumClicks)},
  };
  RunTable<TDoMouse>(cases);
  Limits<TDoMouse>(cases);
}

TEST_F(MouseDialogsTest, DefaultsLayoutAndOutputs) {
  Run<TDoMouse>(
      DefaultOpen<TDoMouse>,
      [](TDoMouse& d) {
        EXPECT_TRUE(d.MouseMove.Checked());
        EXPECT_EQ(d.ActiveControl(), &d.MouseMove);
        EXPECT_TRUE(d.ToScreen.Checked());
        EXPECT_EQ(d.XPos.Text(), "0");
        EXPECT_EQ(d.NumClicks.Text(), "1");
        // Variable 50 in the move table is the last entry of this list.
        EXPECT_EQ(d.XVar.Count(), 50);
        EXPECT_EQ(d.ClientWidth(), 393);
        EXPECT_TRUE(d.Movement.Visible());
        EXPECT_TRUE(d.Launch.Visible());
        EXPECT_FALSE(d.Wheel.Visible());
        EXPECT_TRUE(d.XPos.Enabled());
        EXPECT_FALSE(d.XVar.Enabled());
        // From here the checks depend on the order of the clicks. Choosing a variable swaps the X
        // edit for the list, and the caret move then disables that list and the Y inputs as well.
        d.Var1.SetChecked(true);
        EXPECT_FALSE(d.XPos.Enabled());
        EXPECT_TRUE(d.XVar.Enabled());
        d.ToCaret.SetChecked(true);
        EXPECT_FALSE(d.XVar.Enabled());
        EXPECT_FALSE(d.Value2.Enabled());
        EXPECT_FALSE(d.YPos.Enabled());
        d.WheelForward.SetChecked(true);
        EXPECT_FALSE(d.Movement.Visible());
        EXPECT_TRUE(d.Wheel.Visible());
        EXPECT_FALSE(d.Launch.Visible());
        d.MiddleUp.SetChecked(true);
        // A button command shows neither panel, so the dialog shrinks from 393 to 200. The checks
        // below keep Cancel clear of Help and Help inside the narrower width.
        EXPECT_EQ(d.ClientWidth(), 200);
        EXPECT_FALSE(d.Wheel.Visible());
        EXPECT_LE(d.CancelButton.Left() + d.CancelButton.Width(), d.HelpButton.Left());
        EXPECT_LE(d.HelpButton.Left() + d.HelpButton.Width(), 200);
        // Leaves the dialog in the state whose outputs are checked after OK, since the button
        // command chosen above would give no position.
        Move{&TDoMouse::ToPosition, "-10", "", 0, 3}(d);
      },
      {}, [](TDoMouse& d) {
        EXPECT_EQ(d.Kind, 1);
        EXPECT_EQ(d.MoveKind, 3);
        EXPECT_FALSE(d.XIsVar);
        EXPECT_EQ(d.XValue, -10);
        // YValue then holds the variable's number, 3, and not a position, while XValue is the
        // typed number with its sign.
        EXPECT_TRUE(d.YIsVar);
        EXPECT_EQ(d.YValue, 3);
      });
  Run<TDoMouse>(DefaultOpen<TDoMouse>, Move{&TDoMouse::ToCaret, "12", "34"}, {}, [](TDoMouse& d) {
    EXPECT_EQ(d.MoveKind, 4);
    // The 12 and 34 typed in the edits are dropped: a caret move reports zero on both axes.
    EXPECT_EQ(d.XValue, 0);
    EXPECT_EQ(d.YValue, 0);
  });
  Run<TDoMouse>(DefaultOpen<TDoMouse>, Command(&TDoMouse::WheelBackward, "12"), {}, [](TDoMouse& d) {
    EXPECT_EQ(d.Kind, 15);
    EXPECT_EQ(d.WheelClicks, 12);
  });
  // Without defaults the opener's variables are selected.
  const Outcome got = Run<TDoMouse>(
      [](TDoMouse& d) {
        // The presets count variables from 1, so 7 gives 0007N. The opener sets no movement, yet
        // the token begins with MMS, so the screen is what the dialog falls back on.
        d.XVarPreset = 7;
        d.YVarPreset = 50;
        d.MouseMove.SetChecked(true);
        d.Var1.SetChecked(true);
        d.Var2.SetChecked(true);
      },
      {});
  EXPECT_EQ(got.Token, "<MMS:0007N,0050N>");
}

// The locator starts from the program folder with its argument; a missing
// one is said once for each try, and the dialog stays open.
TEST_F(MouseDialogsTest, LaunchStartsTheMouseLocatorOrSaysItIsMissing) {
  testsupport::TempFolder folder;
  auto launch = [&](TDoMouse& d) {
    d.ProgDir = folder.Path();
    // This opener takes the place of DefaultOpen, so it has to ask for the defaults itself; the
    // final token depends on them.
    d.UseDefaults = true;
  };
  Outcome got = Run<TDoMouse>(launch, [](TDoMouse& d) { d.Launch.Click(); });
  EXPECT_TRUE(got.Closed);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Launch Error");
  EXPECT_EQ(host.Messages()[0].Text, "\"" + folder.File("PTRSPOT") + "\" failed to launch.");
  EXPECT_TRUE(desktop.Effects().LaunchEffects().empty());

  // An empty file is enough here, because the simulated desktop records the launch request, and
  // that record is what the checks below read.
  folder.Write("PTRSPOT", "");
  got = Run<TDoMouse>(launch, [](TDoMouse& d) {
    d.Launch.Click();
    EXPECT_EQ(d.ModalResult(), forms::mrNone);
  });
  // The first run left one message behind, so this holds because the list is emptied between the
  // runs.
  EXPECT_TRUE(host.Messages().empty());
  const std::vector<platform::sim::LaunchEffect> launched = desktop.Effects().LaunchEffects();
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0].Request.Program, folder.File("PTRSPOT"));
  EXPECT_EQ(launched[0].Request.Args, std::vector<std::string>{"KLP"});
  EXPECT_EQ(got.Token, "<MMS:00000,00000>");
}

// Each mouse kind's new line starts with its command checked; the line's
// kind follows the command chosen; Modify shows the line's state again.
TEST_F(MouseDialogsTest, BridgeMakesAndReopensMouseLines) {
  struct Row {
    int Kind;
    Radio Preset;  // checked when the dialog opens for a new line
    std::function<void(TDoMouse&)> State;
    std::string Token;
    int LineKind;
    std::string Display;
  };
  const std::vector<Row> rows = {
      {24, &TDoMouse::MouseMove, Move{&TDoMouse::ToWindows, "120", "45"}, "<MMW:00120,00045>", 24,
       "Mouse Move Window 120,45"},
      {24, &TDoMouse::MouseMove, Move{&TDoMouse::ToPosition, "-10", "", 0, 3}, "<MMP:-0010,0003N>", 24,
       "Mouse Move Position -10,variable N3"},
      {24, &TDoMouse::MouseMove, Move{&TDoMouse::ToCaret}, "<MMC>", 24, "Mouse Move To Caret"},
      {25, &TDoMouse::LeftClick, {}, "<LCLK>", 25, "Mouse Left Button Click"},
      {26, &TDoMouse::RightClick, Command(&TDoMouse::RightDblClick), "<RDCLK>", 26,
       "Mouse Right Button Double Click"},
      {27, &TDoMouse::MiddleClick, {}, "<MCLK>", 27, "Mouse Middle Button Click"},
      {28, &TDoMouse::WheelForward, Command(&TDoMouse::WheelBackward, "3"), "<WBW:003>", 28,
       "Mouse Wheel 3 Clicks Backward"},
      // The kind follows the dialog: a "Mouse Left Button" line made a wheel turn.
      {25, &TDoMouse::LeftClick, Command(&TDoMouse::WheelForward, "2"), "<WFW:002>", 28,
       "Mouse Wheel 2 Clicks Forward"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Token);
    host.OnModal<TDoMouse>([&](TDoMouse& d) {
      // The command's own button is checked while the move settings keep their defaults, even for
      // a button or wheel kind, so a user who switches to a move starts from typed screen
      // coordinates.
      EXPECT_TRUE((d.*r.Preset).Checked());
      EXPECT_TRUE(d.ToScreen.Checked());
      EXPECT_TRUE(d.Value1.Checked());
      EXPECT_TRUE(d.Value2.Checked());
      if (r.State) r.State(d);
      d.OkButton.Click();
    });
    const std::optional<script::ScriptLine> made = RunBridge({context, nullptr, r.Kind, nullptr});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Kind, r.LineKind);
    EXPECT_EQ(made->Display, r.Display);
    EXPECT_EQ(script::GetText(*made), r.Token);

    std::string reopened;
    host.OnModal<TDoMouse>([&](TDoMouse& d) {
      d.OkButton.Click();
      // Read after the OK click, since that is what builds the token, and copied out because the
      // dialog is at hand only inside this handler.
      reopened = d.TokenText;
    });
    // The last row is why the kind comes from the line made: it started as 25 but became 28.
    const std::optional<script::ScriptLine> again = RunBridge({context, nullptr, made->Kind, &*made});
    ASSERT_TRUE(again);
    EXPECT_EQ(reopened, r.Token);
    EXPECT_TRUE(script::SameContent(*again, *made));

    host.OnModal<TDoMouse>([](TDoMouse& d) { d.CancelButton.Click(); });
    EXPECT_FALSE(RunBridge({context, nullptr, made->Kind, &*made}));
  }
}

}  // namespace
}  // namespace editor::commands::testing
