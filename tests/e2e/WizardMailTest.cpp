// The e-mail wizard in the real editor beside the real LoomRun: a recipient
// typed, a text and an attachment chosen, a hot key; the key sends the mail
// to an SMTP server on the loopback address and the sent-mail log lists it
// with its attachment marked.
#include "editor/main/SentMailLog.h"
#include "foundation/MailLog.h"
#include "tests/e2e/MailE2E.h"

namespace {

class WizardMailE2E : public MailE2E {
 protected:
  static void Settle(int ms = 400) { testing_x11::WaitFor([] { return false; }, ms); }
  void Press(const char* chord) {
    Key(chord);
    Settle();
  }
  // The window titled by `pattern` that `chord` opens, in front; kNoWindow
  // when none came.
  platform::Hwnd Opened(const char* chord, const char* pattern) {
    Press(chord);
    const platform::Hwnd window = WindowNamed(pattern);
    if (window != platform::kNoWindow) Activate(window);
    return window;
  }
  // `text` typed into the focused field of `dialog` and Enter pressed; false
  // when the dialog stays.
  bool Answer(platform::Hwnd dialog, const std::string& text) {
    Activate(dialog);
    Key("ctrl+a");
    Type(text.c_str());
    Settle();
    Press("Return");
    return testing_x11::WaitFor([&] { return !desktop_->Windows().IsWindow(dialog); }, kWaitMs);
  }
};

TEST_F(WizardMailE2E, AnEmailWizardMacroSendsItsAttachmentAndTheLogMarksIt) {
  ASSERT_TRUE(Installed("xdotool"));
  const std::string mail = home_.File("mail");
  const int port = StartSink(mail);
  ASSERT_GT(port, 0) << "no SMTP server (python3-aiosmtpd)";
  const std::string book = home_.File("KLEMAIL.TXT");
  std::ofstream(book, std::ios::binary) << "Ann Smith|ann@example.com\r\n";
  const std::string attachment = home_.File("notes.txt");
  std::ofstream(attachment, std::ios::binary) << "attached notes\n";
  const std::string log = home_.File("MAILLOG.TXT");
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  const platform::Hwnd editor = StartOnMail(book, port, log);
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";
  const std::size_t before = Records();

  // "&Quick Wizards", then "&Send E-Mail" of the wizards menu: the third
  // item of its letter.
  Activate(editor);
  Press("alt+q");
  Press("alt+w");
  for (int i = 0; i < 3; ++i) Press("s");
  Press("Return");
  const platform::Hwnd wizard = WindowNamed("^Quick Wizard: Send E-Mail$");
  ASSERT_NE(wizard, platform::kNoWindow) << "no e-mail wizard";
  Activate(wizard);
  Press("alt+n");  // the description
  Shot("wizard-mail-connection");
  Press("alt+n");  // always connected
  Press("alt+e");  // recipients entered now
  Press("alt+n");
  // "&Modify Recipient List" opens the address book; E&xit writes it back
  // and the page's list is read again.
  ASSERT_NE(Opened("alt+m", "^E-Mail Recipient List$"), platform::kNoWindow) << "no address book";
  Press("alt+x");
  ASSERT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^E-Mail Recipient List$", 0) == platform::kNoWindow; },
                                   kWaitMs));
  Activate(wizard);
  // No recipient yet: the wizard says so and puts the focus in the address
  // field. The book's list before it gets its first line (the focus puts
  // it there, Space chooses it), then the field an address.
  ASSERT_TRUE(AnsweredRefusal(wizard, "alt+n")) << "no refusal for the empty recipients";
  Press("shift+Tab");
  Press("space");
  Press("Tab");
  Type("carl@example.com");
  Shot("wizard-mail-recipients");
  Press("alt+n");
  // The body: the text chosen now (the choice keeps the focus), then the
  // text and the subject, each the next stop of Tab.
  Press("alt+e");
  Press("Tab");
  Type("Sent by the wizard");
  Press("Tab");
  Type("Wizard mail");
  Shot("wizard-mail-body");
  Press("alt+n");
  // One attachment chosen now: the choice keeps the focus, Tab passes the
  // list to "A&dd" (its letter is "&Delete"'s too), and Space presses it.
  Press("alt+h");
  Press("Tab");
  Press("Tab");
  Press("space");
  const platform::Hwnd files = WindowNamed("^Select File For Attachment");
  ASSERT_NE(files, platform::kNoWindow) << "no file dialog";
  ASSERT_TRUE(Answer(files, attachment)) << "the file dialog stayed";
  Activate(wizard);
  Shot("wizard-mail-attachment");
  Press("alt+n");
  // The activation tail: a hot key, every program, a nickname.
  Press("alt+h");
  Press("alt+n");
  Press("ctrl+alt+m");
  Press("Tab");  // the key field takes Alt+N too
  Press("alt+n");
  Press("alt+a");
  Press("alt+n");
  Type("mail carl");
  Settle(200);
  Press("alt+f");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return Records() == before + 1; }, kWaitMs)) << "no new record";
  const foundation::TMacroRec made = RecordOf(static_cast<int>(before + 1));
  const std::string sep = "\x01";
  EXPECT_EQ(made.Script, "<EMAIL:RNR1TO|carl@example.com;Ann Smith|ann@example.com;" + sep + "S1Sent by the wizard" + sep + "Wizard mail" + sep +
                             "A2" + attachment + ";" + sep + ">");
  EXPECT_EQ(made.Activation, HotKeyCode("Ctrl+Alt+M"));
  EXPECT_EQ(made.Nickname.View(), "mail carl");

  // The hot key sends it, with the file attached.
  Settle(2000);
  ASSERT_TRUE(WaitHeld(XK_m, true)) << "LoomRun never took the key";
  Activate(editor);
  Key("ctrl+alt+m");
  const std::string received = mail + "/1.txt";
  ASSERT_TRUE(testing_x11::WaitFor([&] { return std::filesystem::exists(received); }, 30000)) << "no mail arrived";
  const std::string summary = ReadText(received);
  EXPECT_NE(summary.find("RCPT TO: carl@example.com"), std::string::npos) << summary;
  EXPECT_NE(summary.find("RCPT TO: ann@example.com"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Subject: Wizard mail"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Body: Sent by the wizard"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Attachment: notes.txt"), std::string::npos) << summary;

  // The log's rows as the viewer lists them: the message, its attachment marked.
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !ReadText(foundation::MailIndexFileName(log)).empty(); }, kWaitMs));
  const std::vector<editor::MailLogRow> rows = editor::MailLogRows(ReadText(foundation::MailIndexFileName(log)));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].Address, "carl@example.com");
  EXPECT_EQ(rows[0].Subject, "Wizard mail");
  EXPECT_EQ(rows[0].Flags, "YNN");
  // And the viewer itself, through "&Options", "&E-Mail Defaults", "&View Log".
  Activate(editor);
  Press("alt+o");
  ASSERT_NE(Opened("e", "^E-Mail Options$"), platform::kNoWindow) << "no e-mail options";
  Press("alt+v");
  EXPECT_NE(WindowNamed("^Sent E-Mail Log \\("), platform::kNoWindow) << "no log viewer";
  Shot("wizard-mail-log");
}

}  // namespace
