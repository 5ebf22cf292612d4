// Desktop, printer, display, session, system-setting and control-panel
// dialogs: state → token or message and focus.
#include "DialogFixture.h"
#include "editor/commands/SystemDialogs.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

// Opens the system dialogs against a simulated desktop, sets their controls as a user would, and
// checks the token built or the message and focus left by a refusal. Most tests hand a table of
// cases to the shared runner: a case holds a name, a change to the dialog, the expected token and,
// for a refusal, the message and the control with focus. The constructor stocks the simulated
// devices first, so the indexes and names in the tables refer to those lists. A test that needs
// other devices changes them before it opens a dialog.
class SystemDialogsTest : public DialogTest {
 protected:
  // Three modes make 0 to 2 the valid indexes and 3 the first one past the end, which ScreenTable
  // relies on. Reordering the modes or printers changes the expected tokens.
  SystemDialogsTest() {
    auto& sys = desktop.Devices().System;
    sys.Modes = {{640, 480, 8, 60}, {800, 600, 16, 60}, {1024, 768, 32, 75}};
    sys.Printers = {"Laser", "Ink Jet"};
    // The wallpaper cases need a file that exists, or the dialog refuses the path. These two bytes
    // are enough for them.
    dir.Write("paper.bmp", "BM");
  }
  testsupport::TempFolder dir;
};

// ------------------------------------------------------------------ desktop

TEST_F(SystemDialogsTest, DesktopTable) {
  // The order is that of Buttons(): token i is what button i must produce. A button inserted in
  // the middle shifts all the pairs after it, so its token belongs at the same place here.
  const std::vector<std::string> tokens = {
      "<CASCDESK>", "<TILVDESK>", "<TILHDESK>", "<MINIDESK>", "<RESTDESK>", "<SUSPEND>", "<UNDOCK>",
      "<RUNDT>",    "<RUNFC>",    "<RUNFF>",    "<RUNRP>",    "<EXPCP>",    "<EXPDT>",   "<EXPDP>",
      "<EXPFV>",    "<EXPFT>",    "<EXPMC>",    "<EXPNW>",    "<EXPPR>",    "<EXPPF>",   "<EXPRD>",
      "<EXPRB>",    "<EXPSM>",    "<EXPSU>",    "<EXPUD>"};
  std::vector<Case<TDoRecycle>> cases;
  // The index is captured by value because the closure runs later, inside RunTable, when the loop
  // variable is gone.
  for (std::size_t i = 0; i < tokens.size(); ++i)
    cases.emplace_back(tokens[i], [i](TDoRecycle& d) { d.Buttons()[i]->SetChecked(true); }, tokens[i]);
  RunTable<TDoRecycle>(cases);
  // Opened without DefaultOpen and left untouched, the dialog has no choice to report. It closes
  // with an empty token instead of refusing, unlike the printer and display dialogs.
  const Outcome none = Run<TDoRecycle>([](TDoRecycle&) {}, {});
  EXPECT_TRUE(none.Closed);
  EXPECT_EQ(none.Token, "");
  // The last argument looks at the dialog's result fields once the run is over.
  Run<TDoRecycle>(DefaultOpen<TDoRecycle>, {}, {}, [](TDoRecycle& d) { EXPECT_EQ(d.Kind, 1); });
}

TEST_F(SystemDialogsTest, WithoutShellFunctionsOnlyTheArrangementsAreOffered) {
  // Set before the dialog opens, so that its buttons are laid out for a desktop without these
  // functions.
  desktop.Devices().System.ShellFunctions = false;
  Run<TDoRecycle>(DefaultOpen<TDoRecycle>, [](TDoRecycle& d) {
    const std::vector<forms::RadioButton*> all = d.Buttons();
    // Indexes 0 to 2 are cascade and the two tilings, by the token order in DesktopTable. From 3
    // on, starting with minimize all, a button needs the shell functions and must be disabled.
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->Enabled(), i < 3) << all[i]->Caption();
  });
}

// --------------------------------------------------------- printer, display

TEST_F(SystemDialogsTest, PrinterTable) {
  // Index -1 clears the selection, and OK is then refused with a message and no token.
  const std::vector<Case<TDoDefPrint>> cases = {
      {"the first by default", {}, "<DEFPRT:Laser>"},
      {"another", [](TDoDefPrint& d) { d.SettingBox.SetItemIndex(1); }, "<DEFPRT:Ink Jet>"},
      {"none", [](TDoDefPrint& d) { d.SettingBox.SetItemIndex(-1); }, "", "No printer setting selected."},
  };
  RunTable<TDoDefPrint>(cases);
  // Gives the dialog a printer name before it opens, as a stored setting would. The name is copied
  // into the closure, which outlives this call.
  auto preset = [](std::string name) {
    return [name](TDoDefPrint& d) { d.PrinterName = name; };
  };
  // Ink Jet is second in the list, so its token shows that the name was looked up and not replaced
  // by the first printer.
  EXPECT_EQ(Run<TDoDefPrint>(preset("Ink Jet"), {}).Token, "<DEFPRT:Ink Jet>");
  // A printer that is not in the list leaves nothing selected. Falling back to Laser would
  // silently change the user's setting.
  EXPECT_EQ(Run<TDoDefPrint>(preset("Gone"), {}).Message, "No printer setting selected.");
}

TEST_F(SystemDialogsTest, DisplayModeEntries) {
  // Width and height are right-aligned to four places, while the colour count is 2 to the power of
  // the depth and is not padded: depth 16 gives 65536.
  EXPECT_EQ(DisplayModeText({800, 600, 16, 60}), " 800 x  600  65536 Colors  60 hertz");
  EXPECT_EQ(DisplayModeText({1920, 1080, 24, 144}), "1920 x 1080  16777216 Colors  144 hertz");
  // Depth 32 gives 4294967296, one more than an unsigned 32-bit number holds, so the count needs a
  // wider type. A refresh rate of 0 is printed as it is.
  EXPECT_EQ(DisplayModeText({640, 480, 32, 0}), " 640 x  480  4294967296 Colors  0 hertz");
}

TEST_F(SystemDialogsTest, ScreenTable) {
  const std::vector<Case<TDoScreen>> cases = {
      {"the first by default",
       [](TDoScreen& d) {
         // Checked before OK is pressed, so the list is seen as the dialog first shows it, in the
         // order of the device's modes.
         EXPECT_EQ(d.SettingBox.Items(),
                   (std::vector<std::string>{" 640 x  480  256 Colors  60 hertz", " 800 x  600  65536 Colors  60 hertz",
                                             "1024 x  768  4294967296 Colors  75 hertz"}));
       },
       "<SCREEN:000>"},
      {"the third", [](TDoScreen& d) { d.SettingBox.SetItemIndex(2); }, "<SCREEN:002>"},
      {"none", [](TDoScreen& d) { d.SettingBox.SetItemIndex(-1); }, "", "No display setting selected."},
  };
  RunTable<TDoScreen>(cases);
  // A mode the display no longer has is not chosen for the user.
  EXPECT_EQ(Run<TDoScreen>([](TDoScreen& d) { d.ModeIndex = 3; }, {}).Message, "No display setting selected.");
  // Twelve equal modes make index 9 valid and leave the position as the one thing that tells them
  // apart. The token pads it to three digits: 9 becomes 009.
  desktop.Devices().System.Modes.assign(12, {800, 600, 16, 60});
  EXPECT_EQ(Run<TDoScreen>([](TDoScreen& d) { d.ModeIndex = 9; }, {}).Token, "<SCREEN:009>");
}

// ------------------------------------------------------------------ session

TEST_F(SystemDialogsTest, RebootTable) {
  using D = TDoReboot;
  RunTable<D>({
      {"logoff", {}, "<LOGOFF>"},
      {"reboot", [](D& d) { d.Reboot.SetChecked(true); }, "<REBOOT>"},
      {"shut down", [](D& d) { d.ShutDown.SetChecked(true); }, "<SHUTDOWN>"},
      {"power off", [](D& d) { d.PowerOff.SetChecked(true); }, "<POWEROFF>"},
  });
  // With neither defaults nor a choice the dialog closes without a token, as the desktop dialog
  // does.
  const Outcome none = Run<D>([](D&) {}, {});
  EXPECT_TRUE(none.Closed);
  EXPECT_EQ(none.Token, "");
}

// ---------------------------------------------------------- system controls

std::vector<Case<TDoSysControls>> SysCases(const std::string& paper) {
  using D = TDoSysControls;
  // The radio button is passed as a pointer to member because the cases are built before a dialog
  // exists. The closure applies it to whichever dialog the runner opens.
  auto number = [](forms::RadioButton D::*radio, std::string value) {
    return [=](D& d) {
      (d.*radio).SetChecked(true);
      d.Number.SetText(value);
    };
  };
  // Builds a wallpaper case from a path and a style step.
  auto wall = [paper](std::function<void(D&)> style) {
    return [=](D& d) {
      d.DeskWall.SetChecked(true);
      // The blanks around the path must not reach the token, whose expected text has the bare
      // path.
      d.Track.SetText(" " + paper + " ");
      // Tiling is on by default and overrides the other styles, so it is switched off first. The
      // style step comes last, which lets the tiled case switch it on again.
      d.Tile.SetChecked(false);
      style(d);
    };
  };
  // Coordinates are passed as text so that a letter or an empty field can be tried too. A valid
  // one fills four places with the sign first: 12 becomes 0012 and -5 becomes -005.
  auto at = [](std::string x, std::string y) {
    return [=](D& d) {
      d.Position.SetChecked(true);
      d.XPos.SetText(x);
      d.YPos.SetText(y);
    };
  };
  // The cases probe the limits these messages name: 60 minutes passes, while 0 and 61 are refused.
  // The texts are compared in full.
  const std::string minutes = "Invalid minutes specified.  Valid values or 1 to 60.  Please correct.";
  const std::string delay = "Invalid factor specified.  Valid values or 0 to 3.  0 = shortest delay.  Please correct.";
  const std::string speed = "Invalid factor specified.  Valid values or 0 to 31.  0 = slowest speed.  Please correct.";
  const std::string border = "Invalid value specified.  Valid values or 1 to 10.  Please correct.";
  // The number's width depends on the command: 5 minutes is written 05 and speed 0 is written 00,
  // but delay 3 stays a single digit. A refused number puts the focus on Number, a bad coordinate
  // on its own field and a missing bitmap on Track.
  return {
      {"saver on", {}, "<SSON>"},
      {"saver off", [](D& d) { d.ScreenOff.SetChecked(true); }, "<SSOFF>"},
      {"time-out", number(&D::ScreenTimer, " 5 "), "<SSTIME:05>"},
      {"time-out 60", number(&D::ScreenTimer, "60"), "<SSTIME:60>"},
      {"time-out 0", number(&D::ScreenTimer, "0"), "", minutes, At(&D::Number)},
      {"time-out 61", number(&D::ScreenTimer, "61"), "", minutes, At(&D::Number)},
      {"time-out x", number(&D::ScreenTimer, "x"), "", minutes, At(&D::Number)},
      {"delay 3 in one digit", number(&D::KeyDelay, "3"), "<KEYDEL:3>"},
      {"delay 4", number(&D::KeyDelay, "4"), "", delay, At(&D::Number)},
      {"speed 0", number(&D::KeySpeed, "0"), "<KEYSPD:00>"},
      {"speed 32", number(&D::KeySpeed, "32"), "", speed, At(&D::Number)},
      {"border 10", number(&D::WinSize, "10"), "<WBSIZE:10>"},
      {"border 0", number(&D::WinSize, "0"), "", border, At(&D::Number)},
      {"tiled, whatever the style", wall([](D& d) {
         d.Tile.SetChecked(true);
         d.Position.SetChecked(true);
       }),
       "<WALLT:" + paper + ">"},
      {"centred", wall([](D& d) { d.Center.SetChecked(true); }), "<WALLC:" + paper + ">"},
      {"stretched", wall([](D& d) { d.Stretch.SetChecked(true); }), "<WALLS:" + paper + ">"},
      {"placed", wall(at("12", "34")), "<WALLP:0012,0034" + paper + ">"},
      {"placed left of and above the screen, sign first", wall(at("-5", "-120")), "<WALLP:-005,-120" + paper + ">"},
      {"x not a number", wall(at("a", "1")), "", "Invalid X Coordinate specified. Please correct.", At(&D::XPos)},
      {"y missing", wall(at("1", "")), "", "Invalid Y Coordinate specified. Please correct.", At(&D::YPos)},
      {"no such bitmap", [](D& d) {
         d.DeskWall.SetChecked(true);
         d.Track.SetText("/none/paper.bmp");
       },
       "", "Specified bitmap file does not exist.  Please correct.", At(&D::Track)},
  };
}

TEST_F(SystemDialogsTest, SystemControlsTable) {
  RunTable<TDoSysControls>(SysCases(dir.File("paper.bmp")));
  Limits<TDoSysControls>(SysCases(dir.File("paper.bmp")));
}

TEST_F(SystemDialogsTest, SystemControlsLayoutAndOutputs) {
  const std::string paper = dir.File("paper.bmp");
  Run<TDoSysControls>(
      DefaultOpen<TDoSysControls>,
      [&](TDoSysControls& d) {
        // The choice made on opening takes neither a number nor a bitmap, so both panels start
        // hidden.
        EXPECT_FALSE(d.ThePanel.Visible());
        EXPECT_FALSE(d.WallPanel.Visible());
        d.KeySpeed.SetChecked(true);
        EXPECT_TRUE(d.ThePanel.Visible());
        EXPECT_EQ(d.NumberLabel.Caption(), "Factor");
        d.DeskWall.SetChecked(true);
        EXPECT_TRUE(d.WallPanel.Visible());
        EXPECT_FALSE(d.Center.Enabled());  // tiled by default
        // A click toggles the box as a user would. Clearing it frees the styles, but the
        // coordinates stay disabled until Position is chosen.
        d.Tile.Click();
        EXPECT_TRUE(d.Center.Enabled());
        EXPECT_FALSE(d.XPos.Enabled());
        d.Position.Click();
        EXPECT_TRUE(d.XPos.Enabled());
        d.XPos.SetText("-7");
        d.YPos.SetText("8");
        d.Track.SetText(paper);
      },
      {},
      [&](TDoSysControls& d) {
        // The results describe the placed wallpaper chosen above, with the typed coordinates
        // turned into signed numbers.
        EXPECT_EQ(d.Kind, 6);
        EXPECT_EQ(d.WallStyle, 3);
        EXPECT_EQ(d.WallX, -7);
        EXPECT_EQ(d.WallY, 8);
        EXPECT_EQ(d.BitmapPath, paper);
      });
}

// ------------------------------------------------------------ control panel

std::vector<Case<TDoCPanel>> PanelCases() {
  using D = TDoCPanel;
  // SetStartTab brings the tab list in line with the applet, so it runs after the applet is set
  // and before a tab is picked. A negative tab leaves the tab list alone.
  auto choose = [](int applet, int tab) {
    return [=](D& d) {
      d.RunPanel.SetChecked(true);
      d.AppName.SetItemIndex(applet);
      d.SetStartTab();
      if (tab >= 0) d.AppStart.SetItemIndex(tab);
    };
  };
  auto enter = [](std::string name, std::string tab) {
    return [=](D& d) {
      d.RunPanel.SetChecked(true);
      d.EnterApp.SetChecked(true);
      d.AppNameEdit.SetText(name);
      d.AppStartEdit.SetText(tab);
    };
  };
  // List positions become tab numbers by applet: position 2 of applet 0 gives 3 because that
  // applet counts from 1, while position 1 of applet 6 gives 1. A typed tab of x falls back to 0.
  // A colon or a closing bracket in a name is refused because it would break the token apart.
  return {
      {"open", {}, "<CPOPEN>"},
      {"display on its screen-saver tab", choose(6, 1), "<CPRUN:desk.cpl:1>"},
      {"accessibility on its mouse tab", choose(0, 2), "<CPRUN:access.cpl:3>"},
      {"accessibility's first tab counts from 1", choose(0, 0), "<CPRUN:access.cpl:1>"},
      {"every other first tab is 0", choose(3, 0), "<CPRUN:timedate.cpl:0>"},
      {"an applet without tabs", choose(1, -1), "<CPRUN:appwiz.cpl:0>"},
      {"an applet by name", enter(" gnome-display ", "4"), "<CPRUN:gnome-display:4>"},
      Rewritten<D>({"a tab that is no digit 1 to 9", enter("x", "0"), "<CPRUN:x:0>"}),
      Rewritten<D>({"a name cut to 30", enter(std::string(35, 'n'), "x"), "<CPRUN:" + std::string(30, 'n') + ":0>"}),
      {"no applet chosen", choose(-1, -1), "", "No applet has been chosen.", At(&D::AppName)},
      {"a name that would split the token", enter("a:b", "1"), "", CommandDialog::SplitMessage(":"), At(&D::AppNameEdit)},
      {"a name that would end the token", enter("a>b", "1"), "", CommandDialog::SplitMessage(">"), At(&D::AppNameEdit)},
  };
}

TEST_F(SystemDialogsTest, ControlPanelTable) {
  RunTable<TDoCPanel>(PanelCases());
  Limits<TDoCPanel>(PanelCases());
  // Choosing to run an applet and nothing more gives the first applet, whose first tab is 1.
  Run<TDoCPanel>(DefaultOpen<TDoCPanel>, [](TDoCPanel& d) { d.RunPanel.SetChecked(true); }, {},
                 [](TDoCPanel& d) {
                   EXPECT_TRUE(d.Accepted);
                   EXPECT_EQ(d.AppletFile, "access.cpl");
                   EXPECT_EQ(d.StartTab, 1);
                   EXPECT_EQ(d.Kind, 2);
                 });
}

TEST_F(SystemDialogsTest, ControlPanelTokensReopenToTheSameBytes) {
  // Includes tabs the lists would not give, such as 0 for access.cpl, and a file the table does
  // not know. Accepting the dialog untouched must not correct them.
  for (const std::string token : {"<CPRUN:access.cpl:3>", "<CPRUN:access.cpl:0>", "<CPRUN:desk.cpl:7>",
                                  "<CPRUN:appwiz.cpl:2>", "<CPRUN:sysdm.cpl:5>", "<CPRUN:other.cpl:9>", "<CPOPEN>",
                                  // the table's files match exactly: another case is a name of its own
                                  "<CPRUN:DESK.CPL:1>"}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(Reopen<TDoCPanel>([](TDoCPanel&) {}, token).Token, token);
  }
}

TEST_F(SystemDialogsTest, ControlPanelLayout) {
  Run<TDoCPanel>(DefaultOpen<TDoCPanel>, [](TDoCPanel& d) {
    // The applet list stays disabled until running an applet is chosen.
    EXPECT_EQ(d.AppName.Count(), 16);
    EXPECT_FALSE(d.AppName.Enabled());
    d.RunPanel.Click();
    EXPECT_TRUE(d.AppName.Enabled());
    EXPECT_TRUE(d.AppStart.Enabled());
    // Applet 1 has no tabs, so SetStartTab must disable the tab list that was enabled for applet
    // 0.
    d.AppName.SetItemIndex(1);
    d.SetStartTab();
    EXPECT_FALSE(d.AppStart.Enabled());
    // Typing a name replaces the list with an edit field in the layout.
    d.EnterApp.Click();
    EXPECT_TRUE(d.AppNameEdit.Visible());
    EXPECT_FALSE(d.AppName.Visible());
  });
}

}  // namespace
}  // namespace editor::commands::testing
