// Window controls and waits: state → token or message and focus.
#include "DialogFixture.h"
#include "editor/commands/WindowDialogs.h"

namespace editor::commands::testing {
namespace {

using WindowDialogsTest = DialogTest;

// Each row pairs a label and a fill step with the expected token, or with an empty token, a
// message and the field that should get focus. The rows also fix how titles are treated: " Notepad
// " comes out as <WMAX:Notepad>, so outer spaces are dropped, and a title of three spaces counts
// as no title at all.
std::vector<Case<TDoSystemCommand>> SystemCases() {
  auto cmd = [](forms::RadioButton TDoSystemCommand::*radio, std::string title) {
    // The radio pointer and the title are captured by value because the step runs after both this
    // call and SystemCases have returned.
    return [=](TDoSystemCommand& d) {
      (d.*radio).SetChecked(true);
      // Only a truly empty title selects the current window. The "   " row therefore goes through
      // WinTitle and reaches the missing-title check instead of producing "CURRENT".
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

// A ">" ends a token, so a title containing one would close it early. The dialog has to refuse
// such a title when it would be written into the token, and ignore it when it would not.
TEST_F(WindowDialogsTest, ATitleHoldingTheCloseIsRefusedEvenBesideTheCurrentWindowChoice) {
  const Outcome got = Run<TDoSystemCommand>(DefaultOpen<TDoSystemCommand>,
                                            [](TDoSystemCommand& d) { d.WinTitle.SetText("a > b"); },
                                            At(&TDoSystemCommand::WinTitle));
  EXPECT_EQ(got.Message, "Text may not contain the character \">\".  Please correct.");
  EXPECT_TRUE(got.FocusOnTarget);
  // With the current window chosen the title is not used, so it is not in the way.
  EXPECT_EQ(Run<TDoSystemCommand>(DefaultOpen<TDoSystemCommand>,
                                  [](TDoSystemCommand& d) {
                                    // The bad title stays in the field while the current window is
                                    // chosen, so the expected token shows that the leftover text
                                    // is neither checked nor written. No command is picked here
                                    // either, which makes WMAX the command the default opening
                                    // starts with.
                                    d.WinTitle.SetText("a > b");
                                    d.CurrentWin.SetChecked(true);
                                  })
                .Token,
            "<WMAX:\"CURRENT\">");
}

// The limit in minutes is written as three digits, so "5" becomes 005, and an indefinite wait is
// written as 000. A typed 0 is refused with a message, which leaves 000 to mean indefinite only.
std::vector<Case<TDoWaitWin>> WaitCases() {
  auto wait = [](forms::RadioButton TDoWaitWin::*radio, std::string minutes) {
    return [=](TDoWaitWin& d) {
      (d.*radio).SetChecked(true);
      // An empty string stands for the indefinite choice; any other string, including the invalid
      // "0", is typed into WaitMin.
      if (minutes.empty()) d.WaitIndef.SetChecked(true);
      else d.WaitMin.SetText(minutes);
    };
  };
  // Joins two fill steps into one, run in the order given, so that a row picks its option first
  // and then fills the field belonging to it. The parameters are auto because every lambda has its
  // own type, and both steps are copied into the result.
  auto with = [](auto first, auto then) {
    return [=](TDoWaitWin& d) {
      first(d);
      then(d);
    };
  };
  // Fills the elapsed-time wait, which has its own two fields and does not use WaitMin. The token
  // carries total seconds in eight digits: 2 minutes and 30 seconds give 2 * 60 + 30 = 150,
  // written 00000150. Seconds run from 0 to 59, so 60 is refused rather than carried into the
  // minutes, while a total of zero is accepted.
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
              // The case choice shows in the token's name, not in its fields: WAITTXTY when
              // CaseSense is checked, and WAITTXTN in the next row, where it is left alone.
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

// Opens the wait dialog with an option already checked. Each row of WaitCases then checks its own
// option, so the title wait set here only matters as the starting state, which
// WaitLayoutFollowsTheOption measures first.
void PaletteOpen(TDoWaitWin& d) {
  d.UseDefaults = true;
  d.WaitTitle.SetChecked(true);
}

TEST_F(WindowDialogsTest, WaitTable) {
  RunTable<TDoWaitWin>(WaitCases(), PaletteOpen);
  Limits<TDoWaitWin>(WaitCases(), PaletteOpen);
}

// Works through the opener alone, with no fill step: what the caller stored before opening has to
// reach the right controls and come back unchanged in the result.
TEST_F(WindowDialogsTest, WaitPresetsPutTheSubjectWhereTheOptionShowsIt) {
  Run<TDoWaitWin>(
      [](TDoWaitWin& d) {
        d.WaitText.SetChecked(true);
        d.WaitIndef.SetChecked(true);
        // Subject is a single field shared by the options and used in both directions. With
        // WaitText checked it must land in the text field, which the token proves by carrying
        // "ready"; the 1 in CaseSensitive likewise has to turn into the Y of WAITTXTY.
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

// The checks run in the fill step, while the dialog is open, and each option is chosen on top of
// the layout left by the one before. SetChecked has to be enough to move the controls, since
// nothing is clicked.
TEST_F(WindowDialogsTest, WaitLayoutFollowsTheOption) {
  Run<TDoWaitWin>(PaletteOpen, [](TDoWaitWin& d) {
    EXPECT_EQ(d.OkButton.Top(), 301);
    EXPECT_EQ(d.TimePanel.Top(), 248);
    EXPECT_TRUE(d.TitlePanel.Visible());
    d.WaitLeft.SetChecked(true);
    // A click wait has no subject to enter, so everything below that panel moves up by 41: the
    // button from 301 to 260 and the time panel from 248 to 207. The gap of 53 between the two
    // stays the same.
    EXPECT_EQ(d.OkButton.Top(), 260);
    EXPECT_EQ(d.TimePanel.Top(), 207);
    d.WaitPlayBack.SetChecked(true);
    // The button row inside the window.
    EXPECT_EQ(d.ClientHeight(), 207 + 27);
    // Playback takes no limit, so the time panel goes as well and the window ends 27 below 207,
    // the place where that panel stood a moment ago.
    EXPECT_FALSE(d.TimePanel.Visible());
    d.WaitTime.SetChecked(true);
    EXPECT_TRUE(d.ElapsePanel.Visible());
    EXPECT_EQ(d.OkButton.Top(), 248);
  });
}

std::vector<Case<TDoSizeIt>> SizeCases() {
  // A command, the window ("" the current one) and the two values: a number
  // typed, "N5" the variable chosen, "" left as it is.
  auto size = [](forms::RadioButton TDoSizeIt::*radio, std::string title, std::string first, std::string second) {
    // As in the other tables, the arguments are copied because the step runs later. A title of "
    // " is typed, not taken as the current window; that row also has a width of 9 and a height of
    // 1, so its message shows that the title is checked before the values.
    return [=](TDoSizeIt& d) {
      (d.*radio).SetChecked(true);
      if (title.empty()) d.CurrentWin.SetChecked(true);
      else d.WinTitle.SetText(title);
      auto set = [](const std::string& v, forms::Edit& edit, forms::RadioButton& var, forms::ComboBox& list) {
        // Leaving the field alone lets a row test the value the dialog opens with, as "left not a
        // number" does, and suits the placement commands that take no values.
        if (v.empty()) return;
        if (v[0] == 'N') {
          var.SetChecked(true);
          // Variables are numbered from 1 and list items from 0, so "N5" selects item 4. "N0"
          // gives -1, meaning no selection, which is how the rows for an unchosen variable reach
          // their message. The N must be followed by a number, or std::stoi throws.
          list.SetItemIndex(std::stoi(v.substr(1)) - 1);
        } else {
          edit.SetText(v);
        }
      };
      set(first, d.TheWidth, d.Var1, d.WVar);
      set(second, d.TheHeight, d.Var2, d.HVar);
    };
  };
  using S = TDoSizeIt;
  // The title follows the second value with no separator, so the values have fixed widths. The
  // sizes here take four characters with the sign included, as in -005 and 0007; positions take
  // five, as in -0012, 00025 or 0005N, where the trailing N marks a variable. The limits are
  // tested on both sides: an exact width of 10 passes and 9 fails, an exact height of 30 passes
  // and 29 fails, and percentages run from -100 to 100 inclusive.
  return {
      {"exact size of the current window", size(&S::ResExact, "", "640", "480"), "<WSIZE:0640,0480\"CURRENT\">"},
      {"move by -12 and N5 in Notepad", size(&S::LocPixels, "Notepad", "-12", "N5"), "<WPOS2PIX:-0012,0005NNotepad>"},
      {"width 10 is the least", size(&S::ResExact, "a", "10", "30"), "<WSIZE:0010,0030a>"},
      {"width 9", size(&S::ResExact, "a", "9", "30"), "",
       "Invalid window width specified.  Width must be 10 or greater.  Please correct.", At(&S::TheWidth)},
      {"height 29", size(&S::ResExact, "a", "10", "29"), "",
       "Invalid window height specified.  Height must be 30 or greater.  Please correct.", At(&S::TheHeight)},
      {"percentage -100", size(&S::ResPerc, "a", "-100", "100"), "<WSIZEPER:-100,0100a>"},
      {"percentage 101", size(&S::ResPerc, "a", "101", "5"), "",
       "Invalid window width percentage specified.  Please correct.", At(&S::TheWidth)},
      {"height percentage -101", size(&S::ResPerc, "a", "5", "-101"), "",
       "Invalid window height percentage specified.  Please correct.", At(&S::TheHeight)},
      {"pixel width -5", size(&S::ResPixels, "a", "-5", "7"), "<WSIZEPIX:-005,0007a>"},
      {"pixel width x", size(&S::ResPixels, "a", "x", "7"), "", "Invalid width specified. Please correct.",
       At(&S::TheWidth)},
      {"pixel height 1x", size(&S::ResPixels, "a", "1", "1x"), "", "Invalid height specified.  Please correct.",
       At(&S::TheHeight)},
      {"exact place from variables", size(&S::LocExact, "", "N1", "N50"), "<WPOS2:0001N,0050N\"CURRENT\">"},
      {"percent move", size(&S::LocPerc, "a", "-50", "25"), "<WPOS2PER:-0050,00025a>"},
      {"left not a number", size(&S::LocExact, "a", "", "1"), "", "Invalid left position specified.  Please correct.",
       At(&S::TheWidth)},
      {"top not a number", size(&S::LocPerc, "a", "1", "+"), "", "Invalid top position specified.  Please correct.",
       At(&S::TheHeight)},
      {"width variable not chosen", size(&S::ResExact, "a", "N0", "30"), "",
       "No integer variable has been selected. Please correct.", At(&S::WVar)},
      {"height variable not chosen", size(&S::LocExact, "a", "1", "N0"), "",
       "No integer variable has been selected. Please correct.", At(&S::HVar)},
      {"no title comes first", size(&S::ResExact, "  ", "9", "1"), "", "No Window title specified.  Please correct",
       At(&S::WinTitle)},
      {"center Calc", size(&S::LocCenter, "Calc", "", ""), "<WPOS2CC:Calc>"},
      {"top left", size(&S::LocTopLeft, "", "", ""), "<WPOS2TL:\"CURRENT\">"},
      {"top center", size(&S::LocTopCenter, "a", "", ""), "<WPOS2TC:a>"},
      {"top right", size(&S::LocTopRight, "a", "", ""), "<WPOS2TR:a>"},
      {"left center", size(&S::LocLeftCenter, "a", "", ""), "<WPOS2LC:a>"},
      {"right center", size(&S::LocRightCenter, "a", "", ""), "<WPOS2RC:a>"},
      {"bottom left", size(&S::LocBottomLeft, "a", "", ""), "<WPOS2BL:a>"},
      {"bottom center", size(&S::LocBottomCenter, "a", "", ""), "<WPOS2BC:a>"},
      {"bottom right", size(&S::LocBottomRight, "a", "", ""), "<WPOS2BR:a>"},
  };
}

TEST_F(WindowDialogsTest, SizeItTable) {
  RunTable<TDoSizeIt>(SizeCases());
  Limits<TDoSizeIt>(SizeCases());
}

// Three separate runs: one changes the controls by clicks and then reads the result fields, one
// checks the variable presets, and one closes with no command chosen.
TEST_F(WindowDialogsTest, SizeItResultsAndLayout) {
  Run<TDoSizeIt>(
      DefaultOpen<TDoSizeIt>,
      [](TDoSizeIt& d) {
        // The defaults: exact size of a named window, both values typed.
        EXPECT_TRUE(d.ResExact.Checked());
        EXPECT_TRUE(d.SpecificWin.Checked());
        EXPECT_TRUE(d.TheWidth.Enabled());
        EXPECT_FALSE(d.WVar.Enabled());
        d.LocPerc.Click();
        EXPECT_EQ(d.ParamPanel.Caption(), "Percentage To Move");
        EXPECT_EQ(d.FirstLabel.Caption(), "Horizontally");
        EXPECT_EQ(d.TheWidth.MaxLength(), 4);  // -100 fits
        d.Var2.Click();
        EXPECT_FALSE(d.TheHeight.Enabled());
        EXPECT_TRUE(d.HVar.Enabled());
        // Item 6 is variable 7, which returns below as 0007N in the token and as 7 in HeightValue.
        d.HVar.SetItemIndex(6);
        d.TheWidth.SetText("-3");
        d.WinTitle.SetText(" Calc ");
        // Centering needs no values, so their panel is hidden. Going back to the percentage move
        // must bring back the -3 and the chosen variable, since the final token is built from
        // them.
        d.LocCenter.Click();
        EXPECT_FALSE(d.ParamPanel.Visible());
        d.LocPerc.Click();
      },
      {},
      [](TDoSizeIt& d) {
        EXPECT_EQ(d.TokenText, "<WPOS2PER:-0003,0007NCalc>");
        EXPECT_EQ(d.Kind, 4);
        EXPECT_EQ(d.CurrentWindow, 0);
        EXPECT_EQ(d.TitleText, "Calc");
        // HeightValue and WidthValue hold either a typed number or a variable's number, so they
        // can only be read together with these flags: -3 is an amount, 7 names a variable.
        EXPECT_FALSE(d.WidthIsVar);
        EXPECT_EQ(d.WidthValue, -3);
        EXPECT_TRUE(d.HeightIsVar);
        EXPECT_EQ(d.HeightValue, 7);
      });
  // An opener's presets choose the variables.
  Run<TDoSizeIt>(
      [](TDoSizeIt& d) {
        d.UseDefaults = false;
        // Presets count from 1 like the variables themselves, so 3 and 50 must select items 2 and
        // 49.
        d.WidthVarPreset = 3;
        d.HeightVarPreset = 50;
      },
      [](TDoSizeIt& d) {
        EXPECT_EQ(d.WVar.ItemIndex(), 2);
        EXPECT_EQ(d.HVar.ItemIndex(), 49);
      });
  // No command checked: the dialog closes with no token.
  const Outcome none = Run<TDoSizeIt>([](TDoSizeIt& d) { d.ResExact.SetChecked(false); }, {});
  // A refused entry also leaves the token empty, so Closed is what tells this accepted, empty
  // result from a refusal.
  EXPECT_TRUE(none.Closed);
  EXPECT_EQ(none.Token, "");
}

}  // namespace
}  // namespace editor::commands::testing
