// Repeat, delay, pause and speed: each dialog's state → its token, or the
// message and the control focused, in the order the dialog checks.
#include "DialogFixture.h"
#include "editor/commands/FlowDialogs.h"

namespace editor::commands::testing {
namespace {

using Repeat = Case<TDoRepeat>;

// The fields of a REP3 token are the kind in two digits, start and step in six characters each,
// the number in four, a 0 or 1 for using a counter variable, that variable in two digits, and a
// text. A minus sign takes one of the six places, so "-5" becomes -00005. Kind 06 reuses the
// fields: start holds the comparison, step the variable's type and number its index.
std::vector<Repeat> RepeatCases() {
  // Takes strings, not numbers, so that malformed input such as "1x" can be typed. It checks no
  // radio and relies on a default opening that starts a counted repeat.
  auto start = [](std::string count, std::string from, std::string step) {
    return [=](TDoRepeat& d) {
      d.Count.SetText(count);
      d.CStart.SetText(from);
      d.CStep.SetText(step);
    };
  };
  // The entry is a position in the mixed list T1, N1, D1, T2 and so on, counted from 0. Divided by
  // 3 it gives the variable number less one, and the remainder gives the type: 19 is 6 remainder
  // 1, so N7, and 5 is 1 remainder 2, so D2.
  auto until = [](int entry, forms::RadioButton TDoRepeat::*cmp, std::string value) {
    return [=](TDoRepeat& d) {
      d.RepeatUntil.SetChecked(true);
      d.VarList.SetItemIndex(entry);
      (d.*cmp).SetChecked(true);
      d.CondValue.SetText(value);
    };
  };
  // The limits follow from the field widths: 9999 for the count, 999999 and -99999 for start and
  // step, the sign costing a digit. The type of the chosen variable decides how an until value is
  // read: " 12 " is trimmed for N7, " a b " keeps its blanks for T7, and "1.5" suits D2 but not
  // N1.
  return {
      {"defaults", {}, "<REP3:01:000001:000001:0010:0:01:>"},
      {"negative start", start("10", "-5", "1"), "<REP3:01:-00005:000001:0010:0:01:>"},
      {"counter in N3",
       [](TDoRepeat& d) {
         // The list counts from 0 and the token from 1, so item 2 is written as 03. The field
         // before it turns to 1 only because PlaceVar is checked.
         d.PlaceVar.SetChecked(true);
         d.CounterVar.SetItemIndex(2);
       },
       "<REP3:01:000001:000001:0010:1:03:>"},
      {"count 0", start("0", "1", "1"), "", "Value must be greater than zero.", At(&TDoRepeat::Count)},
      // Only the leading number counts, but "1e1" is no 1 and "0x10" no 0.
      {"count 12 and a word", start("12 times", "1", "1"), "<REP3:01:000001:000001:0012:0:01:>"},
      {"count 1e1", start("1e1", "1", "1"), "", "Value must be greater than zero.", At(&TDoRepeat::Count)},
      {"count 0x10", start("0x10", "1", "1"), "", "Value must be greater than zero.", At(&TDoRepeat::Count)},
      {"count 2.5", start("2.5", "1", "1"), "", "Value must be greater than zero.", At(&TDoRepeat::Count)},
      {"count over four digits", start("10000", "1", "1"), "", "Value must be no larger than 9999.",
       At(&TDoRepeat::Count)},
      {"start not a number", start("5", "1x", "1"), "", "Invalid start counter specified.  Please Correct.",
       At(&TDoRepeat::CStart)},
      {"start wider than six", start("5", "1000000", "1"), "", "Value must be no larger than 999999.",
       At(&TDoRepeat::CStart)},
      {"step wider than six", start("5", "1", "-100000"), "", "Value must be no smaller than -99999.",
       At(&TDoRepeat::CStep)},
      {"step not a number", start("5", "1", ""), "", "Invalid step counter specified.  Please Correct.",
       At(&TDoRepeat::CStep)},
      {"counter variable unchosen",
       [](TDoRepeat& d) {
         d.PlaceVar.SetChecked(true);
         d.CounterVar.SetItemIndex(-1);
       },
       "", "No variable name selected. Please correct.", At(&TDoRepeat::CounterVar)},
      {"prompt", [](TDoRepeat& d) { d.PromptRepeat.SetChecked(true); }, "<REP3:02:000001:000001:0000:0:01:>"},
      {"end", [](TDoRepeat& d) { d.EndRepeat.SetChecked(true); }, "<ENDREP>"},
      {"counter width 3",
       [](TDoRepeat& d) {
         d.RepeatCounter.SetChecked(true);
         d.CounterWidth.SetText("3");
       },
       "<III>"},
      {"counter width 5",
       [](TDoRepeat& d) {
         // Widths 5 and 0 sit just outside the accepted range of 1 to 4, one on each side.
         d.RepeatCounter.SetChecked(true);
         d.CounterWidth.SetText("5");
       },
       "", "Width must be between 1 and 4.", At(&TDoRepeat::CounterWidth)},
      {"counter width 0",
       [](TDoRepeat& d) {
         d.RepeatCounter.SetChecked(true);
         d.CounterWidth.SetText("0");
       },
       "", "Width must be between 1 and 4.", At(&TDoRepeat::CounterWidth)},
      {"with variable N4",
       [](TDoRepeat& d) {
         // The variable goes into the number field, where a counted repeat has its count: item 3
         // is written as 0004.
         d.VarRepeat.SetChecked(true);
         d.RepVar.SetItemIndex(3);
       },
       "<REP3:05:000001:000001:0004:0:01:>"},
      {"with no variable",
       [](TDoRepeat& d) {
         d.VarRepeat.SetChecked(true);
         d.RepVar.SetItemIndex(-1);
       },
       "", "No variable name selected. Please correct.", At(&TDoRepeat::RepVar)},
      // N7 is entry 19 of T1, N1, D1, T2 …
      {"until N7 <= 12", until(19, &TDoRepeat::LessEqual, " 12 "), "<REP3:06:000006:000002:0007:0:01:12>"},
      {"until T7 keeps blanks", until(18, &TDoRepeat::Equal, " a b "), "<REP3:06:000001:000001:0007:0:01: a b >"},
      {"until D2 decimal", until(5, &TDoRepeat::GreaterThan, "1.5"), "<REP3:06:000004:000003:0002:0:01:1.5>"},
      {"until N1 not an integer", until(1, &TDoRepeat::Equal, "1.5"), "",
       "Invalid integer comparison value entered. Please correct.", At(&TDoRepeat::CondValue)},
      {"until D1 not a decimal", until(2, &TDoRepeat::Equal, "x"), "",
       "Invalid decimal comparison value entered. Please correct.", At(&TDoRepeat::CondValue)},
      {"until without value", until(0, &TDoRepeat::Equal, ""), "",
       "No conditional value has been entered. Please correct.", At(&TDoRepeat::CondValue)},
      {"until without comparison",
       [](TDoRepeat& d) {
         d.RepeatUntil.SetChecked(true);
         // Clearing the one checked button leaves no comparison at all. Equal gets the focus,
         // standing for the whole group.
         d.Equal.SetChecked(false);
         d.CondValue.SetText("1");
       },
       "", "No comparison value has been selected. Please correct.", At(&TDoRepeat::Equal)},
      {"until without variable",
       [](TDoRepeat& d) {
         d.RepeatUntil.SetChecked(true);
         d.VarList.SetItemIndex(-1);
       },
       "", "No variable name selected. Please correct.", At(&TDoRepeat::VarList)},
      {"folder full path into T2",
       [](TDoRepeat& d) {
         d.RepeatFolder.SetChecked(true);
         // The text variable goes into the number field, item 1 giving 0002. The 000002 in the
         // start field is the choice of full paths, and the folder name is trimmed before it is
         // written.
         d.FileVar.SetItemIndex(1);
         d.FolderName.SetText("  /home/me  ");
       },
       "<REP3:07:000002:000001:0002:0:01:/home/me>"},
      {"folder name only",
       [](TDoRepeat& d) {
         d.RepeatFolder.SetChecked(true);
         d.FileVar.SetItemIndex(0);
         // The choice of names alone changes the start field from 000002 to 000001 and nothing
         // else in the token's layout.
         d.FileOnly.SetChecked(true);
         d.FolderName.SetText("/tmp");
       },
       "<REP3:07:000001:000001:0001:0:01:/tmp>"},
      {"folder empty",
       [](TDoRepeat& d) {
         d.RepeatFolder.SetChecked(true);
         d.FileVar.SetItemIndex(0);
         // Trimming comes before the check, so a name of blanks counts as no name.
         d.FolderName.SetText("   ");
       },
       "", "No folder name has been entered. Please correct.", At(&TDoRepeat::FolderName)},
  };
}

using FlowDialogsTest = DialogTest;

TEST_F(FlowDialogsTest, RepeatTable) { RunTable<TDoRepeat>(RepeatCases()); }
TEST_F(FlowDialogsTest, RepeatFieldLimits) { Limits<TDoRepeat>(RepeatCases()); }

// Checks the fields an opener can read instead of parsing the token. N7 <= 12 is spread over
// RepeatStep 2 for the type, RepeatNumber 7 for the index and RepeatStart 6 for the comparison,
// with the value trimmed in RepeatText.
TEST_F(FlowDialogsTest, RepeatUntilWritesItsResultFields) {
  Run<TDoRepeat>(
      DefaultOpen<TDoRepeat>,
      [](TDoRepeat& d) {
        d.RepeatUntil.SetChecked(true);
        d.VarList.SetItemIndex(19);
        d.LessEqual.SetChecked(true);
        d.CondValue.SetText(" 12 ");
      },
      {},
      [](TDoRepeat& d) {
        EXPECT_EQ(d.RepeatKind, 6);
        EXPECT_EQ(d.RepeatStep, 2);
        EXPECT_EQ(d.RepeatNumber, 7);
        EXPECT_EQ(d.RepeatStart, 6);
        EXPECT_EQ(d.RepeatText, "12");
      });
}

TEST_F(FlowDialogsTest, RepeatPresetsSelectTheOpenersVariables) {
  // The script editor presets the choice and the list positions, not the lists.
  Run<TDoRepeat>(
      [](TDoRepeat& d) {
        d.RepeatUntil.SetChecked(true);
        // Type 2 and index 7 name N7, which the dialog has to turn into its list position, (7 - 1)
        // * 3 + (2 - 1) = 19. If the selection were not made from these two fields, the unchanged
        // OK could not write 000002 and 0007.
        d.RepeatStep = 2;  // N
        d.VarIndex = 7;
        d.LessThan.SetChecked(true);
        d.CondValue.SetText("3");
      },
      {}, {}, [](TDoRepeat& d) { EXPECT_EQ(d.TokenText, "<REP3:06:000003:000002:0007:0:01:3>"); });
  Run<TDoRepeat>(
      [](TDoRepeat& d) {
        // Without the defaults nothing fills the edits, so the opener sets the count, start and
        // step as well.
        d.StartRepeat.SetChecked(true);
        d.Count.SetText("2");
        d.CStart.SetText("1");
        d.CStep.SetText("1");
        d.PlaceVar.SetChecked(true);
        // Here VarIndex counts from 0, so 4 comes out as 05. In the until preset above it is the
        // variable's own number, and 7 comes out as 0007.
        d.VarIndex = 4;
      },
      {}, {}, [](TDoRepeat& d) { EXPECT_EQ(d.TokenText, "<REP3:01:000001:000001:0002:1:05:>"); });
}

using Delay = Case<TDoDelay2>;

std::vector<Delay> DelayCases() {
  // The radio goes first because the choice governs how many characters the edit takes. Text set
  // before it would be met by the limit of the mode the dialog opened in.
  auto in = [](forms::RadioButton TDoDelay2::*radio, std::string value) {
    return [=](TDoDelay2& d) {
      (d.*radio).SetChecked(true);
      d.Seconds.SetText(value);
    };
  };
  // All three modes type into the same edit, so one target serves every refusal. The explicit
  // return type turns the edit's address into the forms::Control pointer that the other targets
  // yield.
  auto seconds = [](TDoDelay2& d) -> forms::Control* { return &d.Seconds; };
  // Shared by the plain and the timed delay in seconds. Milliseconds have messages and limits of
  // their own.
  const std::string upTo60 = "Value must be greater than zero and no larger than 60.";
  // Seconds are rounded to two decimals and judged by what would be written: 0.005 becomes 00.01
  // and passes, while 0.004 would become 00.00 and is refused. The upper end is 60 itself, with
  // 60.01 already too much. Exponents, "inf" and a decimal comma are not taken as numbers, even
  // where the value would lie in range, as with 1e1.
  return {
      {"5 s", in(&TDoDelay2::DelSecs, "5"), "<DELAY:05.00>"},
      {"12.5 s", in(&TDoDelay2::DelSecs, "12.5"), "<DELAY:12.50>"},
      {"60 s", in(&TDoDelay2::DelSecs, "60"), "<DELAY:60.00>"},
      {"0.005 s", in(&TDoDelay2::DelSecs, "0.005"), "<DELAY:00.01>"},
      {"60.01 s", in(&TDoDelay2::DelSecs, "60.01"), "", upTo60, seconds},
      {"1e1 s", in(&TDoDelay2::DelSecs, "1e1"), "", upTo60, seconds},
      {"inf s", in(&TDoDelay2::DelSecs, "inf"), "", upTo60, seconds},
      {"1,5 s", in(&TDoDelay2::DelSecs, "1,5"), "", upTo60, seconds},
      {"1e3 ms", in(&TDoDelay2::DelMilli, "1e3"), "", "Value must be greater than zero.", seconds},
      {"0.004 s would be no delay", in(&TDoDelay2::DelSecs, "0.004"), "", upTo60, seconds},
      {"0 s", in(&TDoDelay2::DelSecs, "0"), "", upTo60, seconds},
      {"50 ms", in(&TDoDelay2::DelMilli, "50"), "<MSD:0050>"},
      {"9999 ms", in(&TDoDelay2::DelMilli, "9999"), "<MSD:9999>"},
      // The edit takes four characters in this mode; a pasted wider value still
      // meets the check, whose message names the first number refused.
      {"10000 ms",
       [](TDoDelay2& d) {
         d.DelMilli.SetChecked(true);
         // A length of 0 lifts the limit, so all five characters get in. It has to follow the
         // radio, whose choice sets the limit.
         d.Seconds.SetMaxLength(0);
         d.Seconds.SetText("10000");
       },
       "", "Value must be less than 10000.", seconds},
      {"0 ms", in(&TDoDelay2::DelMilli, "0"), "", "Value must be greater than zero.", seconds},
      {"timed 5", in(&TDoDelay2::TimedDel, "5"), "<TDELAY:05>"},
      {"timed 60", in(&TDoDelay2::TimedDel, "60"), "<TDELAY:60>"},
      {"timed 61", in(&TDoDelay2::TimedDel, "61"), "", upTo60, seconds},
  };
}

// Starts from the defaults with seconds chosen. Both the table and the limits run get this same
// opening, and each case then checks the radio it needs.
void PaletteOpen(TDoDelay2& d) {
  d.UseDefaults = true;
  d.DelSecs.SetChecked(true);
}

TEST_F(FlowDialogsTest, DelayTable) { RunTable<TDoDelay2>(DelayCases(), PaletteOpen); }
TEST_F(FlowDialogsTest, DelayFieldLimits) { Limits<TDoDelay2>(DelayCases(), PaletteOpen); }

using Pause = Case<TDoPausePos>;

std::vector<Pause> PauseCases() {
  // Checks no radio, so these cases rely on a default opening that asks for the pause with a
  // position and a message.
  auto at = [](std::string top, std::string left, std::string text) {
    return [=](TDoPausePos& d) {
      d.TopCoord.SetText(top);
      d.LeftCoord.SetText(left);
      d.PauseMessage.SetText(text);
    };
  };
  // Each coordinate is padded to three digits, 5 to 005 and 40 to 040. The trimmed message follows
  // the second one with no separator, so that fixed width is what shows where the message begins.
  // A negative coordinate gets the same message as one that is no number.
  return {
      {"basic", [](TDoPausePos& d) { d.BasicPause.SetChecked(true); }, "<PAUSE>"},
      {"complex", at("5", "40", " Hello "), "<PAUSE:005,040Hello>"},
      {"top negative", at("-1", "40", "x"), "", "Invalid Top Window Coordinate entered.  Please correct.",
       At(&TDoPausePos::TopCoord)},
      {"left not a number", at("1", "4x", "x"), "", "Invalid Left Window Coordinate entered.  Please correct.",
       At(&TDoPausePos::LeftCoord)},
  };
}

TEST_F(FlowDialogsTest, PauseTable) { RunTable<TDoPausePos>(PauseCases()); }
TEST_F(FlowDialogsTest, PauseFieldLimits) { Limits<TDoPausePos>(PauseCases()); }

TEST_F(FlowDialogsTest, PauseLayoutFollowsTheChoice) {
  Run<TDoPausePos>(DefaultOpen<TDoPausePos>, [](TDoPausePos& d) {
    EXPECT_EQ(d.ClientHeight(), 242);
    EXPECT_EQ(d.OkButton.Top(), 215);
    EXPECT_TRUE(d.LocationGroup.Visible());
    // The basic pause has neither position nor message, so the window shrinks from 242 to 93. The
    // OK button has to move up with it, from 215 to 65, or it would lie below the new bottom edge.
    d.BasicPause.SetChecked(true);
    EXPECT_EQ(d.ClientHeight(), 93);
    EXPECT_EQ(d.OkButton.Top(), 65);
    EXPECT_FALSE(d.LocationGroup.Visible());
    EXPECT_FALSE(d.MessageGroup.Enabled());
  });
}

using Speed = Case<TDoSpeed>;

std::vector<Speed> SpeedCases() {
  // Sets the radio before the value, since the same edit serves whole delays for keyboard and
  // mouse and a decimal factor for the macro.
  auto in = [](forms::RadioButton TDoSpeed::*radio, std::string value) {
    return [=](TDoSpeed& d) {
      (d.*radio).SetChecked(true);
      d.Count.SetText(value);
    };
  };
  auto count = [](TDoSpeed& d) -> forms::Control* { return &d.Count; };
  // Keyboard and mouse values are written as four digits, the macro factor as two digits and two
  // decimals, which caps it at 99.99. Zero is accepted for the factor. Text that is not a plain
  // decimal, such as "nan", "0x10", "1e1" or nothing at all, gets the same message as a negative
  // value instead of being read as 0.
  return {
      {"keyboard 0", in(&TDoSpeed::KeyboardSpeed, "0"), "<SPKEY:0000>"},
      {"mouse 25", in(&TDoSpeed::MouseSpeed, "25"), "<SPMSE:0025>"},
      {"macro 1.5", in(&TDoSpeed::MacroSpeed, "1.5"), "<SPEED:01.50>"},
      {"keyboard negative", in(&TDoSpeed::KeyboardSpeed, "-1"), "", "Value must be zero or greater.", count},
      {"macro 100", in(&TDoSpeed::MacroSpeed, "100"), "", "Value must be no larger than 99.99.", count},
      {"macro 0 is no speed", in(&TDoSpeed::MacroSpeed, "0"), "<SPEED:00.00>"},
      {"macro nan", in(&TDoSpeed::MacroSpeed, "nan"), "", "Value must be zero or greater.", count},
      {"macro empty", in(&TDoSpeed::MacroSpeed, ""), "", "Value must be zero or greater.", count},
      {"macro 0x10", in(&TDoSpeed::MacroSpeed, "0x10"), "", "Value must be zero or greater.", count},
      {"macro 1e1", in(&TDoSpeed::MacroSpeed, "1e1"), "", "Value must be zero or greater.", count},
      // Below the smallest step the factor would be written as no speed at all.
      // (The edit takes four characters.)
      {"macro .001", in(&TDoSpeed::MacroSpeed, ".001"), "", "Value must be zero or no smaller than 0.01.", count},
      {"macro .005", in(&TDoSpeed::MacroSpeed, ".005"), "<SPEED:00.01>"},
  };
}

TEST_F(FlowDialogsTest, SpeedTable) { RunTable<TDoSpeed>(SpeedCases()); }
TEST_F(FlowDialogsTest, SpeedFieldLimits) { Limits<TDoSpeed>(SpeedCases()); }

// The macro speed fills SpeedFactor and leaves SpeedDelay at 0, so a reader has to look at
// SpeedKind first to know which of the two counts.
TEST_F(FlowDialogsTest, SpeedResultFields) {
  Run<TDoSpeed>(
      DefaultOpen<TDoSpeed>,
      [](TDoSpeed& d) {
        d.MacroSpeed.SetChecked(true);
        // The caption must change as soon as the radio is set, before anything is typed.
        EXPECT_EQ(d.CountLabel.Caption(), "Playback Factor");
        d.Count.SetText("2.5");
      },
      {},
      [](TDoSpeed& d) {
        EXPECT_EQ(d.SpeedKind, 3);
        EXPECT_EQ(d.SpeedDelay, 0);
        EXPECT_DOUBLE_EQ(d.SpeedFactor, 2.5);
      });
}

}  // namespace
}  // namespace editor::commands::testing
