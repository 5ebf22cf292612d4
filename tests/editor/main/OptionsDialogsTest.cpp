// The option dialogs: what the user sets becomes the settings file's section
// and the code the tray program re-reads it by; bad input keeps the dialog
// open with a box.
#include "editor/main/OptionsDialogs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/editor/main/LinkFixture.h"

namespace editor {
namespace {

using foundation::TRunCommand;

// Starts from an empty KLOOM.INI and drives a dialog through a handler handed to host.OnModal,
// which runs while ShowModal is open and plays the user. Because of that the handler must be
// registered before ShowModal is called. Afterwards a test compares what the fixture gathered:
// Posts for the codes sent, Boxes() for messages shown and Ini() for the bytes of the settings
// file.
class OptionsTest : public LinkFixture {
 protected:
  // The logs folder exists and "nofolder" is not created, so a test can offer a path that passes
  // the folder check and one that fails it.
  OptionsTest() {
    temp.Write("KLOOM.INI", "");
    std::filesystem::create_directories(temp.File("logs"));
  }
};

TEST_F(OptionsTest, NetworkConsiderationsSavesAndTellsHoweverClosed) {
  struct Case {
    const char* Name;
    bool Network, AutoSync;
    std::string Minutes;
    bool CloseBox;
    std::string Ini;
  };
  // Two rows save something other than what was ticked or typed. With "0" the ticked auto sync is
  // written as No, and " 3x" is read as 3, past the leading blank and the trailing letter.
  const std::vector<Case> cases = {
      {"OK", true, true, "5", false, "[Network]\r\nNetwork Mode=Yes\r\nAuto Sync=Yes\r\nSync Minutes=5\r\n"},
      {"the close box does what OK does", true, true, "7", true,
       "[Network]\r\nNetwork Mode=Yes\r\nAuto Sync=Yes\r\nSync Minutes=7\r\n"},
      {"0 minutes turn auto sync off", true, true, "0", false,
       "[Network]\r\nNetwork Mode=Yes\r\nAuto Sync=No\r\nSync Minutes=0\r\n"},
      {"a lenient number", false, true, " 3x", true,
       "[Network]\r\nNetwork Mode=No\r\nAuto Sync=Yes\r\nSync Minutes=3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fixture is shared by the rows, so file, records and settings go back to their start
    // before the form is built. Without this, the second row would find two entries in Posts and
    // fail.
    temp.Write("KLOOM.INI", "");
    Posts.clear();
    Applied.clear();
    ctx.Settings.NetworkMode = false;
    ctx.Settings.AutoSync = false;
    TNetworkConsiderations form(context, *this);
    host.OnModal<TNetworkConsiderations>([&](TNetworkConsiderations& f) {
      EXPECT_FALSE(f.AutoSync.Enabled());
      f.NetworkOption.SetChecked(c.Network);
      // The enabling follows the network tick at once. In the last row the box stays disabled, yet
      // code can still tick it, which is how Auto Sync=Yes is saved beside Network Mode=No.
      EXPECT_EQ(f.AutoSync.Enabled(), c.Network);
      f.AutoSync.SetChecked(c.AutoSync);
      f.Minutes.SetText(c.Minutes);
      if (c.CloseBox)
        f.Close();
      else
        f.OKButton.Click();
    });
    form.ShowModal();
    EXPECT_EQ(Ini(), c.Ini);
    // A single entry is expected for both ways of closing, so a save done by OK and repeated by
    // the closing form would show up here as a second one.
    EXPECT_EQ(Posts, std::vector<std::string>{"12/0"});
    EXPECT_EQ(Applied, std::vector<std::string>{"nosync-net"});
  }
}

TEST_F(OptionsTest, SettingsRefusesAFileInAMissingFolder) {
  // DoHide is saved as the opposite of Use Tray. Starting from true makes the Use Tray=No checked
  // below the result of the tick.
  ctx.Settings.UseTray = true;
  TPreference form(context, *this);
  host.OnModal<TPreference>([&](TPreference& f) {
    EXPECT_EQ(f.TAPageControl.ActivePage(), &f.PathsPage);
    f.DoHide.SetChecked(true);
    f.SoundOff.SetChecked(true);
    f.StartEditor.SetChecked(false);
    // The blanks round the path are dropped: the file is checked for the bare path directly
    // followed by the line end.
    f.EMailPath.SetText(" " + temp.File("logs/MAIL.TXT") + " ");
    f.EMailLog.SetText(temp.File("nofolder/LOG.TXT"));
    // An empty path names no folder and is accepted. It is saved as a key with nothing after the
    // equals sign.
    f.ErrorLog.SetText("");
    f.OkButton.Click();
    // The refused OK leaves the form open with the focus in the offending field, so the same
    // handler can correct the path and press OK again.
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(f.EMailLog.Focused());
    f.EMailLog.SetText(temp.File("logs/LOG.TXT"));
    f.OkButton.Click();
  });
  EXPECT_EQ(form.ShowModal(), forms::mrOk);
  // One box for two presses of OK shows that the padded path and the empty one were not complained
  // of, and that the corrected path passed.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error: The folder of the file \"" + temp.File("nofolder/LOG.TXT") +
                                              "\" does not exist.  Please enter a file in an existing folder."});
  // The order counts here. The refused OK adds nothing, as these two entries belong to the
  // accepted one.
  EXPECT_EQ(Posts, (std::vector<std::string>{"9/0", "15/0"}));
  const std::string ini = Ini();
  EXPECT_NE(ini.find("Use Tray=No\r\n"), std::string::npos);
  EXPECT_NE(ini.find("Sound Off=Yes\r\n"), std::string::npos);
  EXPECT_NE(ini.find("Start Editor=No\r\n"), std::string::npos);
  EXPECT_NE(ini.find("EMail Path=" + temp.File("logs/MAIL.TXT") + "\r\n"), std::string::npos);
  EXPECT_NE(ini.find("EMail Log Path=" + temp.File("logs/LOG.TXT") + "\r\n"), std::string::npos);
  EXPECT_NE(ini.find("Error Log Path=\r\n"), std::string::npos);
}

TEST_F(OptionsTest, EMailOptionsRefusesABadPort) {
  TMyEmailOptions form(context, *this);
  host.OnModal<TMyEmailOptions>([&](TMyEmailOptions& f) {
    f.SMTPHost.SetText(" mail.example.org ");
    f.EmailName.SetText("Ann");
    f.EmailAddress.SetText("ann@example.org");
    f.Encoding.SetItemIndex(1);
    f.KeepLog.SetChecked(true);
    f.ViewLog.Click();
    // The port is read more strictly than the sync minutes: "2x5" is refused as a whole, not cut
    // to 2. Blanks at the end are forgiven, since "587 " below is saved as 587.
    for (const char* bad : {"2x5", "", "-1"}) {
      f.SMTPPort.SetText(bad);
      f.OkButton.Click();
      EXPECT_TRUE(f.Visible()) << bad;
      EXPECT_TRUE(f.SMTPPort.Focused()) << bad;
    }
    f.SMTPPort.SetText("587 ");
    f.OkButton.Click();
  });
  EXPECT_EQ(form.ShowModal(), forms::mrOk);
  // One box for each of the three bad ports, and none for the good one.
  EXPECT_EQ(host.Messages().size(), 3u);
  EXPECT_EQ(Boxes().front(), "Error: Invalid port specified.  Normal port number for e-mail is 25.");
  EXPECT_EQ(MailLogs, 1);
  EXPECT_EQ(Posts, std::vector<std::string>{"13/0"});
  // Encoding is saved as the index of the chosen list row, so reordering the list would change
  // what existing files mean.
  EXPECT_EQ(Ini(),
            "[EMail]\r\nSMTP Host=mail.example.org\r\nEMail Name=Ann\r\nEMail Address=ann@example.org\r\n"
            "SMTP Port=587\r\nAttachment Encoding=1\r\nKeep Log=Yes\r\n");
}

TEST_F(OptionsTest, SnipwordOptionsChecksThePrefixWithTheSnipwordSet) {
  TSnipwordOptions form(context, *this);
  host.OnModal<TSnipwordOptions>([&](TSnipwordOptions& f) {
    // The form opens on the prefix choice, where Punct is disabled. Choosing the suffix further
    // down swaps the two.
    EXPECT_TRUE(f.UsePrefix.Checked());
    EXPECT_FALSE(f.Punct.Enabled());
    f.PrefixKeys.SetText("; ");
    f.Solitary.SetChecked(true);
    f.CaseSense.SetChecked(true);
    f.PrefixKeys.SetText("\\'");  // backslash and apostrophe are Snipword characters
    f.UseSuffix.SetChecked(true);
    EXPECT_FALSE(f.PrefixKeys.Enabled());
    EXPECT_TRUE(f.Punct.Enabled());
    f.Punct.SetChecked(true);
    f.OkButton.Click();
  });
  EXPECT_EQ(form.ShowModal(), forms::mrOk);
  // The streamed text is evaluated just when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(host.Messages().empty()) << Boxes().front();
  EXPECT_EQ(Posts, std::vector<std::string>{"10/0"});
  // The ticked CaseSense is written as 2, not Yes. The prefix keys are saved although their field
  // was disabled when OK was pressed.
  EXPECT_EQ(Ini(),
            "[Snipwords]\r\nSolitary Usage=Yes\r\nCase Sensative=2\r\nNo Remove=No\r\nUse Punctuation=Yes\r\n"
            "Retype Suffix=Yes\r\nUse Suffix=Yes\r\nPrefix Keys=\\'\r\n");
}

TEST_F(OptionsTest, SnipwordOptionsRefusesABadPrefixAtOk) {
  TSnipwordOptions form(context, *this);
  host.OnModal<TSnipwordOptions>([&](TSnipwordOptions& f) {
    // The letter is valid and the bracket is not, so one bad character is enough to refuse the
    // text.
    f.PrefixKeys.SetText("a)");
    EXPECT_EQ(host.Messages().size(), 1u);  // while typing
    f.OkButton.Click();                     // and again at OK
    EXPECT_TRUE(f.Visible());
    EXPECT_TRUE(f.PrefixKeys.Focused());
    f.CancelButton.Click();
  });
  EXPECT_EQ(form.ShowModal(), forms::mrCancel);
  // The check while typing and the check at OK give the same text, hence two equal boxes.
  EXPECT_EQ(Boxes(), std::vector<std::string>(2, "Error: The Prefix Keys has invalid characters in it.  Valid "
                                                 "characters are A - Z, a - z, 0 - 9 and ' ! @ # $ % ^ & _ = < > ? . "
                                                 "; , * - / + \\"));
  EXPECT_TRUE(Posts.empty());
  EXPECT_EQ(Ini(), "");
}

TEST_F(OptionsTest, CaptureDefaultsEnablesAndSaves) {
  ctx.Settings.CaptureMouse = false;
  // The 7 is replaced on saving: choosing ToPosition writes 3.
  ctx.Settings.CaptureRelativeToScreen = 7;
  TCaptureDefaults form(context, *this);
  host.OnModal<TCaptureDefaults>([&](TCaptureDefaults& f) {
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.ToScreen, &f.ToWindow, &f.ToPosition,
                                                                     &f.ClicksOnly, &f.DoSize})
      EXPECT_FALSE(c->Enabled());
    f.DoMouse.SetChecked(true);
    EXPECT_TRUE(f.ClicksOnly.Enabled());
    // Ticking the mouse is not enough for DoSize. It also needs ToWindow, and loses its enabling
    // again when ToPosition is picked.
    EXPECT_FALSE(f.DoSize.Enabled());
    f.ToWindow.SetChecked(true);
    EXPECT_TRUE(f.DoSize.Enabled());
    f.ToPosition.SetChecked(true);
    EXPECT_FALSE(f.DoSize.Enabled());
    f.DoKey.SetChecked(false);
    EXPECT_FALSE(f.DoDouble.Enabled());
    f.DoTime.SetChecked(false);
    EXPECT_FALSE(f.QuadSpeed.Enabled());
    f.ProgramButton.SetChecked(true);
    f.OkButton.Click();
  });
  EXPECT_EQ(form.ShowModal(), forms::mrOk);
  EXPECT_EQ(Posts, std::vector<std::string>{"11/0"});
  // Being disabled does not clear a value: DoSize and DoDouble are both disabled when OK is
  // pressed, yet Window Size and Double Alt are saved as Yes.
  EXPECT_EQ(Ini(),
            "[Capture]\r\nDouble Alt=Yes\r\nKeys=No\r\nMouse=Yes\r\nRelative To Screen=3\r\nTime=No\r\n"
            "Clicks Only=Yes\r\nPrompt=Yes\r\nWindow Size=Yes\r\nGlobal=No\r\nSpeed=1\r\n");
}

TEST_F(OptionsTest, CancelChangesNothing) {
  TCaptureDefaults capture(context, *this);
  host.OnModal<TCaptureDefaults>([](TCaptureDefaults& f) {
    f.DoKey.SetChecked(false);
    f.CancelButton.Click();
  });
  EXPECT_EQ(capture.ShowModal(), forms::mrCancel);
  // The untick stayed in the form. Settings in memory, the posts and the file are checked
  // separately, as a cancel must leave each of them alone.
  EXPECT_TRUE(ctx.Settings.CaptureKeys);
  EXPECT_TRUE(Posts.empty());
  EXPECT_EQ(Ini(), "");
}

}  // namespace
}  // namespace editor
