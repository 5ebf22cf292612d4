// File, folder, web, network-drive and dial-up dialogs: state → token or
// message and focus; the passwords scrambled, masked and kept.
#include <QLineEdit>

#include "DialogFixture.h"
#include "editor/commands/FileDialogs.h"
#include "foundation/Cipher.h"
#include "platform/sim/SimDesktop.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

// Expected passwords go through ScrambleText itself, so a case such as "p>w" pins which text is
// scrambled and where it lands in the token, not what the scrambled bytes are.
std::string Scrambled(std::string_view s) { return foundation::ScrambleText(s).Str(); }

// The cast gives null when the edit's widget is no QLineEdit, and the answer is then false. A
// failing check can therefore mean the wrong kind of widget as well as an echo mode that shows the
// text.
bool Masked(forms::Edit& edit) {
  auto* line = qobject_cast<QLineEdit*>(edit.Widget());
  return line && line->echoMode() == QLineEdit::Password;
}

class FileDialogsTest : public DialogTest {
 protected:
  FileDialogsTest() {
    // Given as Office, Home, but the tests expect the dialog to list Home at 0 and Office at 1.
    // The indexes in DialCases are positions in the dialog's list, not in this one.
    desktop.Devices().DialUp.Entries = {{"Office", 0}, {"Home", 0}};
  }
  testsupport::TempFolder dir;
};

// ------------------------------------------------------------ file commands

std::vector<Case<TDoDOSFiles>> DosCases() {
  using D = TDoDOSFiles;
  // The pointer to member says which command button to check, so one helper serves all five
  // commands. The closure holds copies of the strings because it runs long after this call has
  // returned.
  auto cmd = [](forms::RadioButton D::*radio, std::string path, std::string name = "") {
    return [=](D& d) {
      (d.*radio).SetChecked(true);
      d.ProgPath.SetText(path);
      d.NewName.SetText(name);
    };
  };
  // Path and new name are trimmed, and an empty path passes for a change of folder, giving
  // <CHDIR:>, but stops create, rename and delete. Create drops a trailing "/" except when the
  // path is the root itself. With both edits blank a copy reports the new name, so that check
  // comes before the one for the file. The case that loses its slash is wrapped in Rewritten, like
  // the web cases that gain a scheme; plain trimming is not.
  return {
      {"change folder", cmd(&D::ChangeDir, " /tmp/x "), "<CHDIR:/tmp/x>"},
      {"change folder, empty", cmd(&D::ChangeDir, "  "), "<CHDIR:>"},
      Rewritten<D>({"create", cmd(&D::CreateFolder, "/tmp/new/"), "<MKDIR:/tmp/new>"}),
      {"create the root", cmd(&D::CreateFolder, "/"), "<MKDIR:/>"},
      {"copy", cmd(&D::CopyFile, " a.txt ", " b.txt "), "<COPYFILE:a.txt;b.txt>"},
      {"copy to a name with a semicolon", cmd(&D::CopyFile, "a", "b;c"), "<COPYFILE:a;b;c>"},
      {"rename", cmd(&D::RenameFile, "/x/a", "b"), "<RENFILE:/x/a;b>"},
      {"delete", cmd(&D::DeleteFile, "/x/a"), "<DELFILE:/x/a>"},
      {"copy, no new name before no file", cmd(&D::CopyFile, "", " "), "", "No new name specified.  Please correct.",
       At(&D::NewName)},
      {"rename, no file", cmd(&D::RenameFile, " ", "b"), "", "No file name entered.  Please correct.", At(&D::ProgPath)},
      {"delete, no file", cmd(&D::DeleteFile, ""), "", "No file name entered.  Please correct.", At(&D::ProgPath)},
      {"create, no path", cmd(&D::CreateFolder, ""), "", "No path name entered.  Please correct.", At(&D::ProgPath)},
  };
}

TEST_F(FileDialogsTest, DosFilesTable) {
  RunTable<TDoDOSFiles>(DosCases());
  Limits<TDoDOSFiles>(DosCases());
}

// Follows one rename from the opening layout to the fields left after closing. FilePath and
// NewFileName hold the trimmed text, the same that goes into the token, and Kind is 3 for a
// rename.
TEST_F(FileDialogsTest, DosFilesLayoutAndOutputs) {
  // Run takes the opening state, the user's actions, the control expected to get the focus, and a
  // check of the dialog afterwards. The empty third argument names no control, since this run is
  // not refused.
  const Outcome got = Run<TDoDOSFiles>(
      DefaultOpen<TDoDOSFiles>,
      [](TDoDOSFiles& d) {
        EXPECT_TRUE(d.ChangeDir.Checked());
        EXPECT_FALSE(d.Panel3.Visible());
        // Setting the radio from code must be enough to bring up Panel3; no click is sent.
        d.RenameFile.SetChecked(true);
        EXPECT_TRUE(d.Panel3.Visible());
        EXPECT_EQ(d.FileLabel.Caption(), "Text File Path/Name");
        d.ProgPath.SetText(" old ");
        d.NewName.SetText(" new ");
      },
      {},
      [](TDoDOSFiles& d) {
        EXPECT_EQ(d.Kind, 3);
        EXPECT_EQ(d.FilePath, "old");
        EXPECT_EQ(d.NewFileName, "new");
      });
  EXPECT_EQ(got.Token, "<RENFILE:old;new>");
  // One trailing "/" goes, only one.
  EXPECT_EQ(Run<TDoDOSFiles>(DefaultOpen<TDoDOSFiles>,
                             [](TDoDOSFiles& d) {
                               d.CreateFolder.SetChecked(true);
                               d.ProgPath.SetText("/tmp/new//");
                             })
                .Token,
            "<MKDIR:/tmp/new/>");
  // No command checked: the dialog closes without a token.
  const Outcome none = Run<TDoDOSFiles>([](TDoDOSFiles&) {}, {});
  // A refused dialog has an empty token too, so only Closed tells this outcome from a refusal.
  EXPECT_TRUE(none.Closed);
  EXPECT_EQ(none.Token, "");
}

// ------------------------------------------------------ explorer, web, FTP

TEST_F(FileDialogsTest, ExploreTable) {
  // The dialog looks at the real file system, so the accepted case needs a folder that exists on
  // disk while the test runs.
  const std::string folder = dir.Path();
  // These closures hold folder by reference, which works because the table is used up inside this
  // test. Moved into a function that returns the table, as DosCases does, they would point to a
  // dead string. An empty path has no message of its own: it is reported as a folder that does not
  // exist.
  const std::vector<Case<TDoExplore>> cases = {
      {"an existing folder", [&](TDoExplore& d) { d.ProgPath.SetText(" " + folder + " "); }, "<EXPLORE:" + folder + ">"},
      {"a missing folder", [&](TDoExplore& d) { d.ProgPath.SetText(folder + "/none"); }, "",
       "Specified folder does not exist.  Please correct.", At(&TDoExplore::ProgPath)},
      {"nothing typed", [](TDoExplore& d) { d.ProgPath.SetText(""); }, "",
       "Specified folder does not exist.  Please correct.", At(&TDoExplore::ProgPath)},
  };
  RunTable<TDoExplore>(cases);
  Limits<TDoExplore>(cases);
}

TEST_F(FileDialogsTest, WebAndFtpTable) {
  // The text is captured by value because the parameter is gone by the time the dialog runs the
  // closure.
  auto typed = [](std::string text) { return [=](TDoWebStuff& d) { d.ProgPath.SetText(text); }; };
  const std::vector<Case<TDoWebStuff>> web = {
      {"the default", {}, "<HTTP:http://>"},
      Rewritten<TDoWebStuff>({"www gets its scheme", typed(" www.example.com "), "<HTTP:http://www.example.com>"}),
      Rewritten<TDoWebStuff>({"in any case", typed("WwW.x.org"), "<HTTP:http://WwW.x.org>"}),
      {"anything else stays", typed("wwx.org/a"), "<HTTP:wwx.org/a>"},
      {"empty", typed(""), "<HTTP:>"},
  };
  RunTable<TDoWebStuff>(web);
  Limits<TDoWebStuff>(web);
  // Passed in place of the table's usual opening, so it has to ask for the defaults itself. IsFtp
  // then decides the caption, the text the box starts with and the token's name.
  auto ftp = [](TDoWebStuff& d) {
    d.UseDefaults = true;
    d.IsFtp = true;
  };
  const std::vector<Case<TDoWebStuff>> ftpCases = {
      {"the default", [](TDoWebStuff& d) { EXPECT_EQ(d.Caption(), "Internet FTP"); }, "<FTP:ftp://>"},
      {"never changed", typed("www.files.org"), "<FTP:www.files.org>"},
  };
  RunTable<TDoWebStuff>(ftpCases, ftp);
  Limits<TDoWebStuff>(ftpCases, ftp);
}

// ----------------------------------------------------------- network drives

std::vector<Case<TDoNetConn>> NetCases() {
  using D = TDoNetConn;
  // Hands its argument back unchanged; the parameter type is the point, as it turns each lambda
  // into a std::function before it enters the table.
  auto with = [](std::function<void(D&)> f) { return f; };
  // The command letter is C to connect, T to toggle or D to disconnect, followed by F for forced,
  // P for permanent and S for status: NWCPS is a permanent connection with status. Connect and
  // toggle carry a logon, left empty for the default one, then drive and path run together. A
  // disconnect carries the drive alone.
  return {
      {"connect B: with the default logon", with([](D& d) { d.ProgPath.SetText(" //srv/share "); }),
       "<NWC:<NAME:><PASS:>B://srv/share>"},
      {"permanent, with status, on F:", with([](D& d) {
         // Positions count from 0 at A:, so 5 is F:, and 6 further down is G:. Cases that leave
         // the box alone get B:.
         d.DriveBox.SetItemIndex(5);
         d.MakePerm.SetChecked(true);
         d.DispStatus.SetChecked(true);
         d.ForceDisc.SetChecked(true);  // not for a connection
         d.ProgPath.SetText("//srv/share");
       }),
       "<NWCPS:<NAME:><PASS:>F://srv/share>"},
      {"toggle with a logon, trimmed", with([](D& d) {
         d.DoToggle.SetChecked(true);
         d.UseDefault.SetChecked(false);
         d.LogName.SetText(" me ");
         // The password is trimmed before it is scrambled. The ">" in it does no harm here,
         // because only the scrambled text is written to the token.
         d.LogPass.SetText(" p>w ");
         d.ProgPath.SetText("//s/d");
       }),
       "<NWT:<NAME:me><PASS:" + Scrambled("p>w") + ">B://s/d>"},
      {"a logon with an empty password", with([](D& d) {
         d.UseDefault.SetChecked(false);
         d.LogName.SetText("me");
         d.ProgPath.SetText("//s/d");
       }),
       "<NWC:<NAME:me><PASS:>B://s/d>"},
      {"the default logon ignores the edits", with([](D& d) {
         // The same name and password are refused further down when UseDefault is off. With the
         // default logon they are not written, so they must not be checked either.
         d.LogName.SetText("a>b");
         d.LogPass.SetText("pass\xBC");
         d.ProgPath.SetText("//s/d");
       }),
       "<NWC:<NAME:><PASS:>B://s/d>"},
      {"forced disconnect of G:", with([](D& d) {
         // No path is typed: a disconnect neither asks for one nor writes one.
         d.DoDisCon.SetChecked(true);
         d.DriveBox.SetItemIndex(6);
         d.ForceDisc.SetChecked(true);
       }),
       "<NWDF:G:>"},
      {"permanent disconnect with status", with([](D& d) {
         d.DoDisCon.SetChecked(true);
         d.MakePerm.SetChecked(true);
         d.DispStatus.SetChecked(true);
       }),
       "<NWDPS:B:>"},
      {"no network path", with([](D& d) { d.ProgPath.SetText("  "); }), "",
       "No network path has been entered.  Please correct.", At(&D::ProgPath)},
      {"no drive to connect", with([](D& d) {
         // The path is filled in so that the drive is the only thing left to refuse.
         d.ProgPath.SetText("//s/d");
         d.DriveBox.SetItemIndex(-1);
       }),
       "", "No drive has been chosen.  Please correct.", At(&D::DriveBox)},
      {"no drive to disconnect", with([](D& d) {
         d.DoDisCon.SetChecked(true);
         d.DriveBox.SetItemIndex(-1);
       }),
       "", "No drive has been chosen.  Please correct.", At(&D::DriveBox)},
      {"a user name that would end the token", with([](D& d) {
         d.UseDefault.SetChecked(false);
         // Unlike the password, the name is written as typed, so its ">" would close the <NAME:>
         // part early.
         d.LogName.SetText("a>b");
         d.ProgPath.SetText("//s/d");
       }),
       "", CommandDialog::SplitMessage(">"), At(&D::LogName)},
      {"a password whose scrambled form would end the token", with([](D& d) {
         d.UseDefault.SetChecked(false);
         // The plain text holds no ">", yet it is refused, so the check has to run on the
         // scrambled form and not on what was typed.
         d.LogPass.SetText("pass\xBC");
         d.ProgPath.SetText("//s/d");
       }),
       "", kPasswordDoesNotFit, At(&D::LogPass)},
  };
}

TEST_F(FileDialogsTest, NetworkTable) {
  RunTable<TDoNetConn>(NetCases());
  Limits<TDoNetConn>(NetCases());
}

TEST_F(FileDialogsTest, NetworkPresetsAndLayout) {
  // A drive the list does not hold leaves none chosen, and OK says so.
  const Outcome absent = Run<TDoNetConn>(
      [](TDoNetConn& d) {
        // Kind 2 opens the dialog on disconnect, which hides the path and shows the choice to
        // force it.
        d.Kind = 2;
        d.PresetDrive = "?:";
      },
      [](TDoNetConn& d) {
        EXPECT_TRUE(d.DoDisCon.Checked());
        EXPECT_EQ(d.DriveBox.ItemIndex(), -1);
        EXPECT_FALSE(d.ProgPath.Visible());
        EXPECT_TRUE(d.ForceDisc.Visible());
        EXPECT_EQ(d.DriveLabel.Caption(), "Disconnect");
      },
      At(&TDoNetConn::DriveBox));
  EXPECT_EQ(absent.Message, "No drive has been chosen.  Please correct.");
  EXPECT_TRUE(absent.FocusOnTarget);

  Run<TDoNetConn>(DefaultOpen<TDoNetConn>, [](TDoNetConn& d) {
    EXPECT_EQ(d.DriveBox.Count(), 26);
    EXPECT_EQ(d.DriveBox.Text(), "B:");
    EXPECT_TRUE(Masked(d.LogPass));
    EXPECT_FALSE(d.LogName.Enabled());
    // The default logon starts out checked, so one click turns it off and opens both edits to
    // typing.
    d.UseDefault.Click();
    EXPECT_TRUE(d.LogName.Enabled());
    EXPECT_TRUE(d.LogPass.Enabled());
  });

  // Set before the dialog is run, so that the list finds a mapping to show. The first click on
  // Current fills the list and the second empties it again.
  desktop.Devices().Network.Connected = {{'X', "//srv/share"}};
  Run<TDoNetConn>(DefaultOpen<TDoNetConn>, [](TDoNetConn& d) {
    d.Current.Click();
    EXPECT_EQ(d.CurrList.Items(), std::vector<std::string>{"X: mapped to //srv/share"});
    d.Current.Click();
    EXPECT_EQ(d.CurrList.Count(), 0);
  });
}

TEST_F(FileDialogsTest, NetworkOutputs) {
  Run<TDoNetConn>(
      DefaultOpen<TDoNetConn>,
      [](TDoNetConn& d) {
        d.UseDefault.SetChecked(false);
        d.LogName.SetText("me");
        d.LogPass.SetText("pw");
        d.MakePerm.SetChecked(true);
        d.ProgPath.SetText("//s/d");
      },
      {},
      [](TDoNetConn& d) {
        EXPECT_EQ(d.Kind, 1);
        EXPECT_EQ(d.DrivePath, "B://s/d");
        EXPECT_EQ(d.LogonName, "me");
        EXPECT_EQ(d.LogonPassword, Scrambled("pw"));
        EXPECT_TRUE(d.Permanent);
        EXPECT_FALSE(d.ForceOff);
      });
}

// ----------------------------------------------------------------- dial-up

std::vector<Case<TDoDialup>> DialCases() {
  using D = TDoDialup;
  // No radio is checked here, so these cases rely on the default opening being set to dial. An
  // entry of -1 leaves nothing selected.
  auto dial = [](int entry, std::string user, std::string password) {
    return [=](D& d) {
      d.PhoneList.SetItemIndex(entry);
      d.UserName.SetText(user);
      d.Password.SetText(password);
    };
  };
  // The entry's name goes into the token, not its position, after the same <NAME:><PASS:> pair the
  // network tokens use. Hanging up needs neither an entry nor a logon.
  return {
      {"the first entry", dial(0, "", ""), "<DIAL:<NAME:><PASS:>Home>"},
      {"a logon, trimmed", dial(1, " me ", " p>w "), "<DIAL:<NAME:me><PASS:" + Scrambled("p>w") + ">Office>"},
      {"hang up", [](D& d) { d.Hang.SetChecked(true); }, "<HANG>"},
      {"no entry", dial(-1, "me", ""), "", "No phone book entry has been selected.", At(&D::PhoneList)},
      {"a password that cannot be stored", dial(0, "", "\x80"), "", kPasswordDoesNotFit, At(&D::Password)},
  };
}

TEST_F(FileDialogsTest, DialupTable) {
  RunTable<TDoDialup>(DialCases());
  Limits<TDoDialup>(DialCases());
}

TEST_F(FileDialogsTest, DialupPresetsRetrieveAndMasking) {
  // Only Office gets a stored logon. Home has none, which is the case where retrieving must leave
  // the edits as they are.
  desktop.Devices().DialUp.Logons["Office"] = {"joe", "secret", true};
  Run<TDoDialup>(DefaultOpen<TDoDialup>, [](TDoDialup& d) {
    EXPECT_TRUE(Masked(d.Password));
    EXPECT_EQ(d.PhoneList.Items(), (std::vector<std::string>{"Home", "Office"}));
    d.PhoneList.SetItemIndex(-1);
    // With nothing selected the click raises a message but leaves the dialog open, so the steps
    // below still run. The message itself is checked after the run.
    d.Button1.Click();
    d.PhoneList.SetItemIndex(0);  // keeps nothing: the edits stay
    d.UserName.SetText("kept");
    d.Button1.Click();
    EXPECT_EQ(d.UserName.Text(), "kept");
    d.PhoneList.SetItemIndex(1);
    d.Button1.Click();
    EXPECT_EQ(d.UserName.Text(), "joe");
    EXPECT_EQ(d.Password.Text(), "secret");
  });
  // The front one is the message from the first Button1 click, the earliest in this test that has
  // anything to report.
  EXPECT_EQ(host.Messages().front().Text, "No phone book entry has been selected.");

  // An entry the phone book no longer holds is not chosen for the user.
  const Outcome gone = Run<TDoDialup>(
      [](TDoDialup& d) {
        // This opener does not ask for the defaults, so it has to choose Dial itself before naming
        // the entry.
        d.Dial.SetChecked(true);
        d.EntryName = "Away";
      },
      {}, At(&TDoDialup::PhoneList));
  EXPECT_EQ(gone.Message, "No phone book entry has been selected.");
}

}  // namespace
}  // namespace editor::commands::testing
