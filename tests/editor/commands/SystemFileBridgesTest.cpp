// The bridges of the file, network, dial-up, desktop and system dialogs: the
// command chosen becomes its line (kind, display text, token), Modify reopens
// the same dialog state, and Cancel leaves a line's bytes as they were.
#include "DialogFixture.h"
#include "editor/commands/Bridges.h"
#include "editor/commands/FileDialogs.h"
#include "editor/commands/SystemDialogs.h"
#include "foundation/Cipher.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

using script::ScriptLine;

// Runs the bridges that turn a dialog's result into a script line, for new lines and for lines
// being modified. Bridge queues what the user does in the dialog, calls RunBridge and hands back
// the line, or nothing when there is none. The main test puts a table of rows through four passes:
// make, reopen and accept, reopen and cancel, and cancel a new line. The remaining tests cover
// what stops a dialog from opening, and tokens with missing or impossible values. Device settings
// have to be in place before Bridge is called.
class SystemFileBridgesTest : public DialogTest {
 public:
  // The rows below depend on this stock: index 1 is the second mode and the Ink Jet printer, and
  // Office is the one dial-up entry, so the dial row need not select it.
  SystemFileBridgesTest() {
    auto& devices = desktop.Devices();
    devices.System.Modes = {{640, 480, 8, 60}, {800, 600, 16, 60}};
    devices.System.Printers = {"Laser", "Ink Jet"};
    devices.DialUp.Entries = {{"Office", 0}};
    // The wallpaper rows name this file, and the dialog refuses a bitmap that does not exist.
    dir.Write("paper.bmp", "BM");
  }

  // Runs the bridge of `kind` (a new line, or `line` reopened); `user` acts
  // on the dialog, then OK is pressed unless `ok` is false.
  template <class D>
  std::optional<ScriptLine> Bridge(int kind, const ScriptLine* line, const std::function<void(D&)>& user, bool ok = true) {
    // Messages of an earlier run are dropped, so Warning() afterwards speaks of this run alone.
    host.ClearMessages();
    // Queued before RunBridge because the dialog opens and closes inside that call. Capturing the
    // parameters by reference works for the same reason: they are still alive when the handler
    // runs.
    host.OnModal<D>([&](D& d) {
      // An empty function means the dialog is left as it opened. Calling it without this test
      // would throw std::bad_function_call.
      if (user) user(d);
      (ok ? d.OkButton : d.CancelButton).Click();
    });
    // A null line asks for a new one, and any other pointer asks to modify that line. The result
    // is empty after Cancel or when the bridge declines to open its dialog.
    return RunBridge({context, nullptr, kind, line});
  }

  // Parses a script of one token into its line. If the parse yields no lines, the check fails and
  // an empty line is returned, since front() on an empty list is undefined.
  static ScriptLine LineOf(const std::string& token) {
    script::ScriptList list;
    script::BuildTheScript(list, token, false);
    EXPECT_EQ(list.Lines.size(), 1u) << token;
    return list.Lines.empty() ? ScriptLine{} : list.Lines.front();
  }

  // Gives the text of the first message captioned Warning and passes over other captions. With no
  // such message it returns an empty string, so a test can compare with "" to show that none came.
  std::string Warning() const {
    for (const forms::MessageBoxRequest& m : host.Messages())
      if (m.Caption == "Warning") return m.Text;
    return {};
  }

  // Whatever a script holds in these tokens reopens without fault, and OK
  // then builds a whole token or refuses.
  template <class D>
  void ReopenOdd(const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens) {
      SCOPED_TRACE(token);
      // Nothing is touched in the dialog, so what comes out rests entirely on what it read from
      // the token.
      const Outcome got = Reopen<D>([](D&) {}, token);
      // An empty token means the dialog refused, which is a valid outcome here. A token that was
      // built must be well formed.
      if (!got.Token.empty()) CheckToken(got.Token);
    }
  }

  // Members are constructed before the constructor's body runs, so the body can already write into
  // this folder.
  testsupport::TempFolder dir;
};

// One row of the command table. The dialog's type is hidden inside Run, which lets rows for
// different dialogs share one vector.
struct BridgeCase {
  std::string Name;
  int Kind;  // chosen in the command list
  // Takes the fixture, the kind, the line to modify or null for a new one, and whether OK or
  // Cancel is pressed.
  std::function<std::optional<ScriptLine>(SystemFileBridgesTest&, int, const ScriptLine*, bool)> Run;
  int LineKind;
  std::string Display, Token;
};

// Builds a row for dialog D. The state step is copied into the closure because the row is run
// several times, long after this call has returned.
template <class D>
BridgeCase Row(std::string name, int kind, std::function<void(D&)> state, int lineKind, std::string display,
               std::string token) {
  return {std::move(name), kind,
          [state](SystemFileBridgesTest& t, int k, const ScriptLine* line, bool ok) {
            // A reopened line is accepted as it stands: its dialog must show the same state.
            return t.template Bridge<D>(k, line, line ? std::function<void(D&)>() : state, ok);
          },
          lineKind, std::move(display), std::move(token)};
}

TEST_F(SystemFileBridgesTest, CommandChosenBecomesItsLineAndReopensToTheSameBytes) {
  const std::string paper = dir.File("paper.bmp");
  // The token holds the password scrambled, so the expected bytes come from the same function the
  // dialogs' output is compared against.
  const std::string pw = foundation::ScrambleText("pw").Str();
  const std::vector<BridgeCase> cases = {
      Row<TDoDOSFiles>("change folder", 46, [](TDoDOSFiles& d) { d.ProgPath.SetText("/tmp"); }, 46,
                       "Change Directory/Folder: /tmp", "<CHDIR:/tmp>"),
      Row<TDoDOSFiles>("delete", 47, [](TDoDOSFiles& d) { d.ProgPath.SetText("/a/b.txt"); }, 47,
                       "Delete File: b.txt", "<DELFILE:/a/b.txt>"),
      Row<TDoDOSFiles>("copy", 48,
                       [](TDoDOSFiles& d) {
                         // The display text keeps just the last part of the source path, while the
                         // token holds both paths in full, joined by a semicolon.
                         d.ProgPath.SetText("/a/b.txt");
                         d.NewName.SetText("/c");
                       },
                       48, "Copy File: b.txt", "<COPYFILE:/a/b.txt;/c>"),
      Row<TDoDOSFiles>("rename", 49,
                       [](TDoDOSFiles& d) {
                         d.ProgPath.SetText("a");
                         d.NewName.SetText("b");
                       },
                       49, "Rename File: a", "<RENFILE:a;b>"),
      Row<TDoDOSFiles>("create folder", 98, [](TDoDOSFiles& d) { d.ProgPath.SetText("/tmp/n/"); }, 98,
                       "Create Directory/Folder: /tmp/n", "<MKDIR:/tmp/n>"),
      Row<TDoExplore>("explore", 66, [this](TDoExplore& d) { d.ProgPath.SetText(dir.Path()); }, 66,
                      "Open Folder In Explorer: " + dir.Path(), "<EXPLORE:" + dir.Path() + ">"),
      Row<TDoWebStuff>("web site", 43, [](TDoWebStuff& d) { d.ProgPath.SetText("www.x.org"); }, 43,
                       "Web Site: http://www.x.org", "<HTTP:http://www.x.org>"),
      // As made, a long address is cut after 40 characters; 43 still show whole.
      Row<TDoWebStuff>("long web site", 43, [](TDoWebStuff& d) { d.ProgPath.SetText("http://" + std::string(43, 'w')); },
                       43, "Web Site: http://" + std::string(33, 'w') + "...",
                       "<HTTP:http://" + std::string(43, 'w') + ">"),
      Row<TDoWebStuff>("web site of 43", 43, [](TDoWebStuff& d) { d.ProgPath.SetText("http://" + std::string(36, 'w')); },
                       43, "Web Site: http://" + std::string(36, 'w'), "<HTTP:http://" + std::string(36, 'w') + ">"),
      Row<TDoWebStuff>("FTP site", 44, [](TDoWebStuff& d) { EXPECT_EQ(d.ProgPath.Text(), "ftp://"); }, 44,
                       "Web FTP: ftp://", "<FTP:ftp://>"),
      Row<TDoNetConn>("connect", 52, [](TDoNetConn& d) { d.ProgPath.SetText("//s/d"); }, 52,
                      "Network Connect: B: to //s/d", "<NWC:<NAME:><PASS:>B://s/d>"),
      Row<TDoNetConn>("disconnect", 53, [](TDoNetConn& d) { EXPECT_TRUE(d.DoDisCon.Checked()); }, 53,
                      "Network Disconnect: B:", "<NWD:B:>"),
      Row<TDoNetConn>("toggle with a logon", 83,
                      [](TDoNetConn& d) {
                        d.UseDefault.SetChecked(false);
                        d.LogName.SetText("me");
                        d.LogPass.SetText("pw");
                        d.ProgPath.SetText("//s/d");
                      },
                      83, "Network Toggle: B: to //s/d", "<NWT:<NAME:me><PASS:" + pw + ">B://s/d>"),
      Row<TDoDialup>("dial", 94,
                     [](TDoDialup& d) {
                       // The entry's name follows the logon fields directly, and the display text
                       // shows neither name nor password.
                       d.UserName.SetText("me");
                       d.Password.SetText("pw");
                     },
                     94, "Dial-Up Networking: Dial Office", "<DIAL:<NAME:me><PASS:" + pw + ">Office>"),
      Row<TDoDialup>("hang up", 94, [](TDoDialup& d) { d.Hang.SetChecked(true); }, 94, "Dial-Up Networking: Hang Up",
                     "<HANG>"),
      Row<TDoRecycle>("cascade", 67, {}, 67, "DeskTop Cascade", "<CASCDESK>"),
      Row<TDoRecycle>("tile", 68, {}, 68, "DeskTop Tile Vertically", "<TILVDESK>"),
      Row<TDoRecycle>("tile across", 68, [](TDoRecycle& d) { d.Horizontal.SetChecked(true); }, 68,
                      "DeskTop Tile Horizontally", "<TILHDESK>"),
      Row<TDoRecycle>("minimize", 69, {}, 69, "DeskTop Minimize All", "<MINIDESK>"),
      Row<TDoRecycle>("restore", 70, {}, 70, "DeskTop Restore All", "<RESTDESK>"),
      Row<TDoRecycle>("control panel folder", 106, {}, 106, "Open Explorer To: Control Panel", "<EXPCP>"),
      Row<TDoRecycle>("date and time", 107, {}, 107, "Run Dialog Window: Date and Time", "<RUNDT>"),
      // The dialog's own names of these four, which a script read back spells otherwise.
      Row<TDoRecycle>("find computers", 107, [](TDoRecycle& d) { d.FindComp.SetChecked(true); }, 107,
                      "Run Dialog Window: Find Computers", "<RUNFC>"),
      Row<TDoRecycle>("run programs", 107, [](TDoRecycle& d) { d.RunProg.SetChecked(true); }, 107,
                      "Run Dialog Window: Run Programs", "<RUNRP>"),
      Row<TDoRecycle>("desktop folder", 106, [](TDoRecycle& d) { d.Desktop.SetChecked(true); }, 106,
                      "Open Explorer To: Desktop", "<EXPDT>"),
      Row<TDoRecycle>("desktop programs", 106, [](TDoRecycle& d) { d.DeskProgs.SetChecked(true); }, 106,
                      "Open Explorer To: Desktop Programs", "<EXPDP>"),
      Row<TDoRecycle>("undock", 108, {}, 108, "Undock Computer", "<UNDOCK>"),
      Row<TDoRecycle>("suspend", 109, {}, 109, "Suspend Computer", "<SUSPEND>"),
      Row<TDoDefPrint>("printer", 72, [](TDoDefPrint& d) { d.SettingBox.SetItemIndex(1); }, 72,
                       "Default Printer: Ink Jet", "<DEFPRT:Ink Jet>"),
      Row<TDoScreen>("display", 73, [](TDoScreen& d) { d.SettingBox.SetItemIndex(1); }, 73, "Default Display Size",
                     "<SCREEN:001>"),
      Row<TDoReboot>("logoff", 74, {}, 74, "Logoff", "<LOGOFF>"),
      Row<TDoReboot>("reboot", 75, {}, 75, "Reboot", "<REBOOT>"),
      Row<TDoReboot>("shut down", 76, {}, 76, "Shut Down", "<SHUTDOWN>"),
      Row<TDoReboot>("power off", 77, {}, 77, "Power Off", "<POWEROFF>"),
      Row<TDoSysControls>("saver on", 78, {}, 78, "Screen Saver On", "<SSON>"),
      Row<TDoSysControls>("saver time-out", 78,
                          [](TDoSysControls& d) {
                            // Kind 78 opens on switching the saver on, so the time-out has to be
                            // chosen first. The 5 is padded to 05 in the token but shown as 5 in
                            // the display text.
                            d.ScreenTimer.SetChecked(true);
                            d.Number.SetText("5");
                          },
                          78, "Screen Saver Timer Set To 5 Minutes", "<SSTIME:05>"),
      Row<TDoSysControls>("keyboard speed", 79, [](TDoSysControls& d) { d.Number.SetText("7"); }, 79,
                          "Keyboard Repeat Speed", "<KEYSPD:07>"),
      Row<TDoSysControls>("keyboard delay", 80, [](TDoSysControls& d) { d.Number.SetText("2"); }, 80,
                          "Keyboard Delay", "<KEYDEL:2>"),
      Row<TDoSysControls>("wallpaper placed", 81,
                          [paper](TDoSysControls& d) {
                            // The path follows the coordinates without a separator, so a reader
                            // depends on their fixed width: -3 and 40 become -003,0040. The
                            // display text has the file name alone.
                            d.Track.SetText(paper);
                            d.Position.SetChecked(true);
                            d.XPos.SetText("-3");
                            d.YPos.SetText("40");
                          },
                          81, "Wallpaper: paper.bmp", "<WALLP:-003,0040" + paper + ">"),
      Row<TDoSysControls>("wallpaper tiled", 81,
                          [paper](TDoSysControls& d) {
                            d.Track.SetText(paper);
                            d.Tile.SetChecked(true);
                          },
                          81, "Wallpaper: paper.bmp", "<WALLT:" + paper + ">"),
      Row<TDoSysControls>("border", 82, [](TDoSysControls& d) { d.Number.SetText("3"); }, 82, "Windows Sizing Border",
                          "<WBSIZE:03>"),
      Row<TDoCPanel>("open the control panel", 118, {}, 118, "Control Panel Open", "<CPOPEN>"),
      Row<TDoCPanel>("run an applet", 119,
                     [](TDoCPanel& d) {
                       // SetStartTab has to come between the two selections, because the tab list
                       // belongs to the applet just chosen. The display text uses the applet's
                       // title, the token its file.
                       d.AppName.SetItemIndex(6);
                       d.SetStartTab();
                       d.AppStart.SetItemIndex(1);
                     },
                     119, "Control Panel Run Display Properties", "<CPRUN:desk.cpl:1>"),
      Row<TDoCPanel>("run an applet by name", 119,
                     [](TDoCPanel& d) {
                       // No tab is entered, so the token gets 0.
                       d.EnterApp.SetChecked(true);
                       d.AppNameEdit.SetText("gnome-display");
                     },
                     119, "Control Panel Run applet: gnome-display", "<CPRUN:gnome-display:0>"),
  };
  for (const BridgeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_TRUE(HasBridge(c.Kind));
    // First pass: a new line is made from the row's state.
    const std::optional<ScriptLine> made = c.Run(*this, c.Kind, nullptr, true);
    // The result is dereferenced below, so the test stops here if there is none; the rows after it
    // are then not run.
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->Kind, c.LineKind);
    EXPECT_EQ(made->Display, c.Display);
    EXPECT_EQ(script::GetText(*made), c.Token);
    EXPECT_EQ(Warning(), "");
    // Modify: the line's own kind finds the same dialog, which shows the same state.
    EXPECT_TRUE(HasBridge(made->Kind));
    // Starts from the kind stored in the line and not from the row's, as modifying a line in a
    // script has nothing else to go by.
    const std::optional<ScriptLine> again = c.Run(*this, made->Kind, &*made, true);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(script::GetText(*again), c.Token);
    EXPECT_TRUE(script::SameContent(*again, *made));
    // Modify, then Cancel: no line.
    EXPECT_FALSE(c.Run(*this, made->Kind, &*made, false).has_value());
    // Cancel on a new line: nothing either.
    EXPECT_FALSE(c.Run(*this, c.Kind, nullptr, false).has_value());
  }
}

TEST_F(SystemFileBridgesTest, WithoutDialUpNetworkingADialUpLineKeepsItsBytes) {
  // Switched off before the bridge runs, so that it is the bridge that notices and not the dialog.
  desktop.Devices().DialUp.Available = false;
  const std::string script = "<DIAL:<NAME:me><PASS:" + foundation::ScrambleText("pw").Str() + ">Office>";
  script::ScriptList list;
  script::BuildTheScript(list, script, false);
  // The line is used by index below, so the test must not go on without it.
  ASSERT_EQ(list.Lines.size(), 1u);
  const std::string missing =
      "Dial-Up Connections cannot be performed on this computer. The necessary Windows files have not been "
      "installed.  Missing RASAPI32.DLL";
  // Set from inside the dialog's handler, so it stays false as long as no dialog opens.
  bool shown = false;
  // No dialog opens, for a new line or to modify one: the warning comes instead.
  EXPECT_FALSE((Bridge<TDoDialup>(94, nullptr, [&](TDoDialup&) { shown = true; }).has_value()));
  EXPECT_EQ(Warning(), missing);
  EXPECT_FALSE((Bridge<TDoDialup>(94, &list.Lines[0], [&](TDoDialup&) { shown = true; }).has_value()));
  // Bridge cleared the messages in between, so this warning belongs to the second call.
  EXPECT_EQ(Warning(), missing);
  EXPECT_FALSE(shown);
  // Writing the list out again gives the original script, so the declined modification left the
  // line alone.
  EXPECT_EQ(script::ScriptText(list.Lines), script);
}

TEST_F(SystemFileBridgesTest, ADialUpLineSurvivesModifyCancelAndOk) {
  // A password that the dialog scrambles and unscrambles to the same bytes,
  // and one whose line was written with bytes the dialog would not write.
  const std::string scrambled = foundation::ScrambleText("s3cr\xE9t").Str();
  // Both elements have to be std::string for the type of the braced list to be deduced, hence the
  // explicit conversion of the second. Its name has blanks around it and its password is empty.
  for (const std::string& script : {"<DIAL:<NAME:me><PASS:" + scrambled + ">Office>", std::string("<DIAL:<NAME: me ><PASS:>Office>")}) {
    SCOPED_TRACE(script);
    script::ScriptList list;
    script::BuildTheScript(list, script, false);
    ASSERT_EQ(list.Lines.size(), 1u);
    std::string shownPassword;
    // The dialog is opened on the line and cancelled untouched; the script must then read as
    // before for both lines.
    EXPECT_FALSE((Bridge<TDoDialup>(94, &list.Lines[0], {}, false).has_value()));
    EXPECT_EQ(script::ScriptText(list.Lines), script);
    // The password is read while the dialog is open, to compare the unscrambled text with the
    // original.
    const std::optional<ScriptLine> ok =
        Bridge<TDoDialup>(94, &list.Lines[0], [&](TDoDialup& d) { shownPassword = d.Password.Text(); });
    ASSERT_TRUE(ok.has_value());
    // For the line with blanks around the name, OK must yield a line but its bytes are not
    // compared. The other line must come back byte for byte, including a password character
    // outside ASCII.
    if (script.find(" me ") == std::string::npos) {
      EXPECT_EQ(shownPassword, "s3cr\xE9t");
      EXPECT_EQ(script::GetText(*ok), script);
    }
  }
}

TEST_F(SystemFileBridgesTest, DesktopCommandsWithoutShellFunctionsWarnNamingKeyloom) {
  // Applies to the whole test: the warnings below and the arrangement that works in spite of it.
  desktop.Devices().System.ShellFunctions = false;
  const std::string warning =
      "This function requires Windows 98 or NT.  Keyloom requires Windows 95 that has Internet Explore 4.0 or "
      "greater installed. It appears that your system does not meet these requirements.";
  // These are the desktop kinds beyond the arrangements 67 and 68. The warning takes the place of
  // the dialog, so even with OK queued no line results.
  for (int kind : {69, 70, 106, 107, 108, 109}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE((Bridge<TDoRecycle>(kind, nullptr, {}).has_value()));
    EXPECT_EQ(Warning(), warning);
  }
  // The window arrangements need nothing of the shell.
  const std::optional<ScriptLine> cascade = Bridge<TDoRecycle>(67, nullptr, {});
  // Cascade still opens its dialog and makes its line on the same desktop.
  ASSERT_TRUE(cascade.has_value());
  EXPECT_EQ(script::GetText(*cascade), "<CASCDESK>");
  EXPECT_EQ(Warning(), "");
}

TEST_F(SystemFileBridgesTest, OddTokensReopenWithoutFault) {
  // Covers a token cut off before its fields, one without a drive, and password bytes outside
  // ASCII that unscrambling has to cope with.
  ReopenOdd<TDoNetConn>({"<NWC:<NAME:><PASS:>X>", "<NWD:>", "<NWT", "<NWCPFSZ:<NAME:a><PASS:\xff>Q:share>",
                                "<NWT:<NAME:><PASS:\x80>B:x>"});
  // The first token ends in the middle of its name field, and the second has no entry after the
  // logon.
  ReopenOdd<TDoDialup>({"<DIAL:<NAME:", "<DIAL:<NAME:a><PASS:b>>", "<DIAL:<NAME:><PASS:\x80>Office>"});
  // The first number is too large for a 32-bit integer. The others are a negative tab, a tab that
  // is no number, and one colon too many.
  ReopenOdd<TDoCPanel>({"<CPRUN:>", "<CPRUN:access.cpl:99999999999>", "<CPRUN:desk.cpl:-5>",
                               "<CPRUN:desk.cpl:x>", "<CPRUN:a:b:c>"});
  // With two modes in stock, -1 and 999 both lie outside the list, and abc is no index at all.
  ReopenOdd<TDoScreen>({"<SCREEN:-01>", "<SCREEN:999>", "<SCREEN:abc>"});
  // The first wallpaper has coordinates but no path, and the second has letters where the digits
  // belong. The numbers lie outside the ranges the dialog accepts, such as a delay of 9 where 3 is
  // the highest.
  ReopenOdd<TDoSysControls>({"<WALLP:-999,9999>", "<WALLP:abcd,efgh/x>", "<KEYDEL:9>", "<SSTIME:-1>",
                                    "<WBSIZE:99>"});
  // Here the second name, the only name, or both names around the semicolon are absent.
  ReopenOdd<TDoDOSFiles>({"<COPYFILE:a>", "<MKDIR:>", "<RENFILE:;>"});
  ReopenOdd<TDoWebStuff>({"<HTTP:", "<FTP:>"});
  // An empty name and a printer that is not installed both leave the list without a match.
  ReopenOdd<TDoDefPrint>({"<DEFPRT:>", "<DEFPRT:Gone>"});
}

TEST_F(SystemFileBridgesTest, ALineOfAnotherTokenIsNotReopened) {
  // A valid line, but of the folder command, handed to the bridge for the cascade kind.
  const ScriptLine other = LineOf("<CHDIR:/tmp>");
  bool shown = false;
  // The bridge gives no line even though OK is queued, because its dialog could not show this
  // token and accepting it would replace the command with another.
  EXPECT_FALSE((Bridge<TDoRecycle>(67, &other, [&](TDoRecycle&) { shown = true; }).has_value()));
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace editor::commands::testing
