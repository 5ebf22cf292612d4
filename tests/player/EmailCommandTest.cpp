/*
 * Runs <EMAIL:...> tokens through the command and checks the message handed to the mail service,
 * the errors shown, the log with its index, and whether the play goes on. By default a simulated
 * service records what is delivered; setting Mail.Real sends the same commands through a real SMTP
 * client or through a service that holds the session open. The real client talks to a server
 * process on the loopback address, which leaves what it received as files for the tests to read
 * back. A few tests leave the command out and drive the SMTP code or the index file's naming
 * directly.
 */
#include "player/EmailCommand.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>

#include "base/ByteCodec.h"
#include "foundation/MailLog.h"
#include "foundation/TDoTheEmail.h"
#include "platform/smtp/SmtpMail.h"
#include "player/TEMailStatus.h"
#include "tests/player/CommandHostFixture.h"

// Handed to posix_spawn so that the server process gets this process's environment. POSIX leaves
// the declaration to the program.
extern char** environ;

namespace player {
namespace {

using platform::MailAddress;

constexpr char kSoh = '\x01';

class EmailTest : public CommandTest {
 protected:
  // A complete account, so that a test expecting a failure changes just the one thing it is about.
  // The address list and the log lie in the test's own folder.
  EmailTest() {
    auto& s = player.settings;
    s.SMTPHost = "127.0.0.1";
    s.SMTPPort = 25;
    s.EMailName = "Macro Sender";
    s.EMailAddress = "sender@example.org";
    s.EMailPath = dir.File("KLEMAIL.TXT");
    s.EMailLogPath = dir.File("SENT.LOG");
  }
  const platform::MailMessage& Last() { return desktop.Devices().Mail.Delivered.back(); }
  // Turns a literal into a string so that a chain of + can go on with char pointers, which cannot
  // be added to each other.
  std::string S(std::string_view s) { return std::string(s); }
};

TEST_F(EmailTest, TheTokensPartsBecomeTheMessage) {
  // The parts stand in a fixed order: RY or RN for the return receipt, R1 with the TO, CC and BL
  // lists, S1 with the text and then the subject, and A1 for no attachments. Each address ends
  // with a semicolon, and each list, text and subject with \x01. The literals are split where C or
  // A follows, because these letters would be taken into the hex escape.
  const std::string script = "<EMAIL:RYR1TOAnn Lee|ann@example.org;bob@example.org;\x01" "CCcc@example.org;\x01"
                             "S1Hello\r\nsecond line\x01\x01" "A1>after";
  CommandResult r = Run(script);
  EXPECT_EQ(script.substr(r.Next), "after");
  ASSERT_EQ(desktop.Devices().Mail.Delivered.size(), 1u);
  const platform::MailMessage& m = Last();
  EXPECT_EQ(m.Sender, (MailAddress{"Macro Sender", "sender@example.org"}));
  // The part before the bar is the display name; an address without a bar gets an empty one.
  EXPECT_EQ(m.To, (std::vector<MailAddress>{{"Ann Lee", "ann@example.org"}, {"", "bob@example.org"}}));
  EXPECT_EQ(m.Cc, (std::vector<MailAddress>{{"", "cc@example.org"}}));
  EXPECT_TRUE(m.Bcc.empty());
  EXPECT_EQ(m.Body, "Hello\r\nsecond line");
  // The subject part of the token is empty, two \x01 in a row, and is replaced by this text.
  EXPECT_EQ(m.Subject, "No Subject");
  EXPECT_TRUE(m.ReturnReceipt);
  EXPECT_EQ(m.Headers, std::vector<std::string>{"X-Mailer: Keyloom"});
  EXPECT_EQ(desktop.Devices().Mail.Servers.back().Host, "127.0.0.1");
  EXPECT_EQ(player.Paused, 300u);
  EXPECT_TRUE(player.Shown.empty());
}

TEST_F(EmailTest, TheTextAndRecipientsAreExpandedButNotTheSubjectOrAttachments) {
  player.TextVariable1 = "X";
  // This file bears the unexpanded name, so a path that was not expanded shows up as a wrong body
  // and not as a missing file.
  dir.Write("body%T1%.txt", "wrong");
  // The length is given because a plain char pointer would end the string at the zero byte. The
  // expected body stops at that byte, after 11 characters; what follows, the \x1A included, is
  // dropped.
  dir.Write("bodyX.txt", std::string("from file\r\n\0ignored", 20) + "\x1A");
  Run("<EMAIL:RNR1TO%T1%@example.org;\x01S4" + dir.File("body%T1%.txt") + "\x01Sub %T1%\x01" + "A2" +
      dir.File("a%T1%.txt") + ";\x01>");
  ASSERT_FALSE(desktop.Devices().Mail.Delivered.empty());
  const platform::MailMessage& m = Last();
  EXPECT_EQ(m.To, (std::vector<MailAddress>{{"", "X@example.org"}}));
  EXPECT_EQ(m.Body, "from file\r\n");
  EXPECT_EQ(m.Subject, "Sub %T1%");
  EXPECT_EQ(m.Attachments, std::vector<std::string>{dir.File("a%T1%.txt")});
}

TEST_F(EmailTest, PromptsAskInTheRunTimeWindow) {
  dir.Write("KLEMAIL.TXT", "Ann Lee|ann@example.org\r\nbob@example.org\r\n");
  int asked = 0;
  // One handler serves all three windows and tells them apart by PromptKind: 1 asks for the
  // recipients, 2 for text and subject, 3 for attachments. They come from R2, S2 and A3 in the
  // token.
  host.OnModal<foundation::TDoTheEmail>([&](foundation::TDoTheEmail& f) {
    ++asked;
    EXPECT_EQ(f.Caption(), "Send E-Mail");
    switch (f.PromptKind) {
      case 1:
        EXPECT_TRUE(f.RecipPanel.Visible());
        EXPECT_FALSE(f.TextPanel.Visible());
        ASSERT_EQ(f.ToList.Items(), (std::vector<std::string>{"Ann Lee", ""}));
        f.ToList.SetSelected(0, true);
        // The blanks around the typed address are trimmed, as the expected Cc shows.
        f.ccAddress.SetText(" cc@example.org ");
        f.BlindList.SetSelected(1, true);
        break;
      case 2:
        f.MyMemo.SetText("Typed\r\ntext");
        // A subject of blanks counts as none and becomes "No Subject".
        f.Subject.SetText("  ");
        // The token says RN, yet the message asks for a receipt: the box ticked in the window
        // decides.
        f.Request.SetChecked(true);
        break;
      case 3: f.AttachBox.AddItem(dir.File("att.bin")); break;
    }
    f.OkButton.Click();
  });
  dir.Write("att.bin", "x");
  CommandResult r = Run("<EMAIL:RNR2S2A3>next");
  EXPECT_EQ(r.End, CommandEnd::Continue);
  EXPECT_EQ(asked, 3);
  const platform::MailMessage& m = Last();
  EXPECT_EQ(m.To, (std::vector<MailAddress>{{"Ann Lee", "ann@example.org"}}));
  EXPECT_EQ(m.Cc, (std::vector<MailAddress>{{"", "cc@example.org"}}));
  EXPECT_EQ(m.Bcc, (std::vector<MailAddress>{{"", "bob@example.org"}}));
  EXPECT_EQ(m.Body, "Typed\r\ntext");
  EXPECT_EQ(m.Subject, "No Subject");
  EXPECT_TRUE(m.ReturnReceipt);
  EXPECT_EQ(m.Attachments, std::vector<std::string>{dir.File("att.bin")});

  // Abort in a prompt ends the text in hand; nothing is sent.
  host.OnModal<foundation::TDoTheEmail>([&](foundation::TDoTheEmail& f) { f.CancelButton.Click(); });
  const std::string script = "<EMAIL:RNR2S1t\x01s\x01" "A1>never";
  r = Run(script);
  EXPECT_EQ(r.End, CommandEnd::EndText);
  // Next stands at the end of the script, which is how "never" is skipped. The single delivery
  // counted after it is the one from the first run.
  EXPECT_EQ(r.Next, script.size());
  EXPECT_EQ(desktop.Devices().Mail.Delivered.size(), 1u);
}

TEST_F(EmailTest, MissingTextEndsThePlayAndUnsentMailDoesNot) {
  // Even with error logging on, the command hands its errors to DoAMessage; the expected entries
  // name that call.
  player.logErrors = true;
  // Having no body, from an empty clipboard or a missing file, ends the text in hand. Having no
  // recipient gives up the mail but lets the play continue.
  const struct {
    std::string Script;
    CommandEnd End;
    ShownMessage Shown;
  } cases[] = {
      {"<EMAIL:RNR1TOa@b;\x01S3subject\x01" "A1>", CommandEnd::EndText,
       {"DoAMessage", "Error", "There is no text in the clipboard to send. This E-Mail attempt will abort."}},
      {"<EMAIL:RNR1TOa@b;\x01S4/no/such/file.txt\x01s\x01" "A1>", CommandEnd::EndText,
       {"DoAMessage", "Error",
        "The text file to use as the E-Mail message body could not be found. This E-Mail attempt will abort."}},
      {"<EMAIL:RNR1S1text\x01s\x01" "A1>", CommandEnd::Continue,
       {"DoAMessage", "Error",
        "No recipients specified or no return address specified.  This E-Mail attempt will abort."}},
  };
  for (const auto& c : cases) {
    player.Shown.clear();
    CommandResult r = Run(c.Script);
    EXPECT_EQ(r.End, c.End) << c.Script;
    EXPECT_EQ(player.Shown, std::vector<ShownMessage>{c.Shown}) << c.Script;
  }
  // The simulated service now answers that there are no sockets. That too is an unsent mail, so
  // the play continues, and after all four runs nothing has been delivered.
  desktop.Devices().Mail.Answer = platform::MailResult::NoSockets;
  player.Shown.clear();
  EXPECT_EQ(Run("<EMAIL:RNR1TOa@b;\x01S1t\x01s\x01" "A1>").End, CommandEnd::Continue);
  EXPECT_EQ(player.Shown.at(0).Caption, "Winsock Missing");
  EXPECT_TRUE(desktop.Devices().Mail.Delivered.empty());
}

// --- the sent-mail log ---

TEST_F(EmailTest, TheLogBlockAndIndexRecordByteForByte) {
  player.settings.KeepLog = true;
  player.settings.EMailLogPath = dir.File("SENT.LOG");
  desktop.Advance(1000);
  // The index must hold this very time, bit for bit, so the test relies on the simulated clock
  // standing still while the command runs.
  const double now = program.Clock().Now();
  Run("<EMAIL:RNR1TOAnn|ann@x.org;b@x.org;c@x.org;\x01" "BLhid@x.org;\x01S1Line one\r\nLine two\x01"
      "A subject that is longer than fifty characters, much longer\x01" "A2/tmp/a.txt;/tmp/b.txt;\x01>");
  const std::string block =
      "From: Macro Sender <sender@example.org>\r\n"
      "To: Ann <ann@x.org>\r\n"
      "     <b@x.org>\r\n"
      "     <c@x.org>\r\n"
      "cc: \r\n"
      "blind cc:  <hid@x.org>\r\n"
      "Attachments: /tmp/a.txt\r\n"
      "             /tmp/b.txt\r\n"
      "Subject: A subject that is longer than fifty characters, much longer\r\n"
      "Body: Line one\r\n"
      "Line two\r\n";
  ASSERT_EQ(desktop.Devices().Mail.Delivered.size(), 1u);
  EXPECT_EQ(dir.Read("SENT.LOG"), block);

  std::string index = dir.Read("SENT.MCI");
  ASSERT_EQ(index.size(), 193u);
  // Bytes not set below must be zero in the file too, the unused tail of each text slot and the
  // end of the record included.
  std::string expected(193, '\0');
  // Writes a text as one length byte and then its characters. The slots are 51 bytes wide, so 50
  // characters fit: the name at 0, the address at 51, the subject at 110.
  auto put = [&](std::size_t at, std::string_view s) {
    expected[at] = static_cast<char>(s.size());
    expected.replace(at + 1, s.size(), s);
  };
  put(0, "Ann");
  put(51, "ann@x.org");
  base::PutF64(reinterpret_cast<std::uint8_t*>(expected.data()), 102, now);
  // The log keeps the whole subject, but here it is cut to its first 50 characters. They fill the
  // slot up to byte 160, right before the offset at 161.
  put(110, "A subject that is longer than fifty characters, mu");
  // The block starts at offset 0 of the new log, and its length counts bytes, with both characters
  // of each CR LF.
  base::PutI32(reinterpret_cast<std::uint8_t*>(expected.data()), 161, 0);
  base::PutI32(reinterpret_cast<std::uint8_t*>(expected.data()), 165, static_cast<std::int32_t>(block.size()));
  expected[169] = 1;
  expected[170] = 0;
  expected[171] = 1;
  EXPECT_EQ(index, expected);

  // A second mail: its block follows the first, and so does its record.
  Run("<EMAIL:RNR1TOz@x.org;\x01S1t\x01s\x01" "A1>");
  std::vector<foundation::TMailIndexRec> recs = foundation::ReadMailIndex(dir.Read("SENT.MCI"));
  ASSERT_EQ(recs.size(), 2u);
  // The blocks lie end to end: the second starts where the first stops, and its end is the end of
  // the log. Reading at that offset then shows that it really points at a "From:" line.
  EXPECT_EQ(recs[1].LogOffset, recs[0].LogOffset + recs[0].LogLength);
  EXPECT_EQ(static_cast<std::size_t>(recs[1].LogOffset + recs[1].LogLength), dir.Read("SENT.LOG").size());
  EXPECT_EQ(dir.Read("SENT.LOG").substr(recs[1].LogOffset, 28), "From: Macro Sender <sender@e");
}

TEST_F(EmailTest, WithoutKeepLogNothingIsWrittenAndAFailedSendIsNotLogged) {
  // KeepLog has not been switched on yet. This send also has to be silent, because the list
  // compared at the end is not cleared in between and may hold just the later failure.
  Run("<EMAIL:RNR1TOz@x.org;\x01S1t\x01s\x01" "A1>");
  EXPECT_FALSE(std::filesystem::exists(dir.File("SENT.LOG")));
  player.settings.KeepLog = true;
  desktop.Devices().Mail.Answer = platform::MailResult::Failed;
  // The service's own error text is set into the message in round brackets.
  desktop.Devices().Mail.Error = "RCPT failed: 550";
  Run("<EMAIL:RNR1TOz@x.org;\x01S1t\x01s\x01" "A1>");
  EXPECT_FALSE(std::filesystem::exists(dir.File("SENT.LOG")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("SENT.MCI")));
  EXPECT_EQ(player.Shown, (std::vector<ShownMessage>{
                              {"DoAMessage", "Error",
                               "The E-Mail could not be sent (RCPT failed: 550).  This E-Mail attempt will abort."}}));
}

TEST(MailIndexFileName, ReplacesAThreeLetterExtensionOrAppends) {
  EXPECT_EQ(foundation::MailIndexFileName("/m/SENT.LOG"), "/m/SENT.MCI");
  EXPECT_EQ(foundation::MailIndexFileName("/m/mail.txt"), "/m/mail.MCI");
  // Four characters after the dot do not count as an extension, so the new one is added behind
  // them.
  EXPECT_EQ(foundation::MailIndexFileName("/m/mail.log1"), "/m/mail.log1.MCI");
  EXPECT_EQ(foundation::MailIndexFileName("/m/mail"), "/m/mail.MCI");
}

// --- real mail through a local SMTP server ---

// An SMTP server on the loopback address for one test, stopped after it.
class LocalSmtpServer {
 public:
  // `startTls`: the server offers STARTTLS with a certificate nobody trusts.
  explicit LocalSmtpServer(std::string folder, bool startTls = false) : folder_(std::move(folder)) {
    std::filesystem::create_directory(folder_);
    std::string script = std::string(KEYLOOM_TEST_DIR) + "/smtp_sink.py";
    // The first null pointer ends the argument list. Without "starttls" that is already the fourth
    // entry, and the server gets just the script and its folder.
    const char* argv[] = {"/usr/bin/python3", script.c_str(), folder_.c_str(), startTls ? "starttls" : nullptr,
                          nullptr};
    // posix_spawn returns an error number and not -1. A pid_ of 0 means that no process is
    // running, both for Ready and for the destructor.
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    // It names its port once it answers there.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pid_ > 0 && port_ == 0 && std::chrono::steady_clock::now() < deadline) {
      // A server that died early is noticed here instead of after 20 seconds. The call also reaps
      // the process, so pid_ has to be cleared: the destructor must not signal a number the system
      // may have given to another process.
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        break;
      }
      // While the file is missing or still empty, port_ stays 0 and the loop looks again 20 ms
      // later.
      std::ifstream(folder_ + "/port") >> port_;
      if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~LocalSmtpServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waits until the process is gone, so that it neither stays behind as a zombie nor writes
      // into a folder that is being removed.
      waitpid(pid_, nullptr, 0);
    }
  }
  // False after a failed start, an early exit or the time-out. The constructor reports none of
  // these itself, so tests ask here before they send.
  bool Ready() const { return pid_ > 0 && port_ > 0; }
  int Port() const { return port_; }
  // Message `n` (from 1) as it came over the wire.
  std::string Raw(int n) const {
    std::ifstream in(folder_ + "/" + std::to_string(n) + ".eml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The summaries of the messages received, in order.
  std::vector<std::string> Received() const {
    std::vector<std::string> out;
    // The messages are numbered from 1 without gaps, so the first number that has no file ends the
    // list.
    for (int n = 1;; ++n) {
      std::ifstream in(folder_ + "/" + std::to_string(n) + ".txt");
      if (!in) return out;
      out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }

 private:
  std::string folder_;
  int port_ = 0;
  pid_t pid_ = 0;
};

class RealMailTest : public EmailTest {
 protected:
  // The members are built before this body runs, so the server has named its port by now or has
  // been given up with port 0.
  RealMailTest() {
    desktop.Devices().Mail.Real = &smtp;
    player.settings.SMTPPort = server.Port();
    player.settings.KeepLog = true;
  }
  platform::smtp::SmtpMail smtp;
  // As a member of the derived fixture it is destroyed before the inherited dir, so the server
  // stops while its folder still exists.
  LocalSmtpServer server{dir.File("inbox")};
};

TEST_F(RealMailTest, AFixedMessageArrives) {
  ASSERT_TRUE(server.Ready());
  // In SMTP a line holding just a dot ends the message, so the client has to double it on the way
  // and the server has to undo that. "Bye" arriving after the dot proves both. The \xE9 bytes are
  // 1252 letters and must come out as é.
  Run("<EMAIL:RNR1TOAnn Lee|ann@example.org;\x01S1Hello there\r\n.\r\nBye \xE9t\xE9\x01Greetings\x01" "A1>");
  EXPECT_TRUE(player.Shown.empty()) << player.Shown.front();
  std::vector<std::string> got = server.Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0],
            "MAIL FROM: sender@example.org\n"
            "RCPT TO: ann@example.org\n"
            "From: Macro Sender <sender@example.org>\n"
            "To: Ann Lee <ann@example.org>\n"
            "Subject: Greetings\n"
            "X-Mailer: Keyloom\n"
            "Body: Hello there|.|Bye \u00e9t\u00e9|\n");
  EXPECT_EQ(foundation::ReadMailIndex(dir.Read("SENT.MCI")).size(), 1u);
}

TEST_F(RealMailTest, CcBlindCcAndTwoAttachmentsArrive) {
  ASSERT_TRUE(server.Ready());
  dir.Write("one.txt", "first file");
  // The length is needed because the data starts with a zero byte. All five bytes must arrive
  // unchanged, the CR LF among them, as the hex 0001ff0d0a shows.
  dir.Write("two.bin", std::string("\x00\x01\xFF\r\n", 5));
  Run("<EMAIL:RYR1TOto@example.org;\x01" "CCCarl|cc@example.org;\x01" "BLhidden@example.org;\x01"
      "S1Body\x01" "Files\x01" "A2" + dir.File("one.txt") + ";" + dir.File("two.bin") + ";\x01>");
  std::vector<std::string> got = server.Received();
  ASSERT_EQ(got.size(), 1u) << (player.Shown.empty() ? "" : player.Shown[0].Text);
  // The blind recipient is named to the server in a RCPT TO but in no header, where the others
  // could read it. The receipt asked for with RY becomes the Disposition-Notification-To header.
  EXPECT_EQ(got[0],
            "MAIL FROM: sender@example.org\n"
            "RCPT TO: to@example.org\n"
            "RCPT TO: cc@example.org\n"
            "RCPT TO: hidden@example.org\n"
            "From: Macro Sender <sender@example.org>\n"
            "To: to@example.org\n"
            "Cc: Carl <cc@example.org>\n"
            "Subject: Files\n"
            "X-Mailer: Keyloom\n"
            "Disposition-Notification-To: \"Macro Sender\" <sender@example.org>\n"
            "Body: Body\n"
            "Attachment: one.txt 66697273742066696c65\n"
            "Attachment: two.bin 0001ff0d0a\n");
}

// A refusal is told in the server's own words, with the recipient it
// refused; the sentence around it keeps one full stop.
TEST_F(RealMailTest, ARefusalIsReportedInTheServersWordsAndNothingLogged) {
  ASSERT_TRUE(server.Ready());
  const struct {
    const char* sender;
    const char* to;
    const char* reason;
  } cases[] = {
      {"sender@example.org", "refuse@example.org", "550 5.1.1 Mailbox unavailable <refuse@example.org>"},
      {"needauth@example.org", "ann@example.org", "530 5.7.0 Authentication required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Cleared for each case so that the whole list can be compared, which also rules out a second
    // message for the same failure.
    player.Shown.clear();
    player.settings.EMailAddress = c.sender;
    CommandResult r = Run(S("<EMAIL:RNR1TO") + c.to + ";\x01S1t\x01s\x01" "A1>next");
    EXPECT_EQ(r.End, CommandEnd::Continue);
    EXPECT_EQ(player.Shown, (std::vector<ShownMessage>{
                                {"DoAMessage", "Error",
                                 S("The E-Mail could not be sent (") + c.reason +
                                     ").  This E-Mail attempt will abort."}}));
  }
  EXPECT_TRUE(server.Received().empty());
  // KeepLog is on in this fixture, so the missing files show that a refused mail is not logged,
  // not that logging was off.
  EXPECT_FALSE(std::filesystem::exists(dir.File("SENT.LOG")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("SENT.MCI")));
}

// Text with bare LF line ends (a Linux file, the clipboard of a Qt field)
// travels and is logged with CR LF; a UTF-8 file is read as UTF-8, any other
// as 1252; and every message carries its own Message-ID.
TEST_F(RealMailTest, LineEndsGoAsCrLfAndATextFileIsReadAsUtf8WhenItIs) {
  ASSERT_TRUE(server.Ready());
  // The three sources differ in encoding and line ends but hold the same text, so all must give
  // the same body: é as the one 1252 byte E9, written =E9 in quoted-printable, and CR LF between
  // the lines.
  dir.Write("utf8.txt", "Caf\xC3\xA9\nsecond\n");
  dir.Write("1252.txt", "Caf\xE9\r\nsecond");
  program.Clipboard().SetText("Caf\xE9\nsecond");
  const std::string expectedBody = "Caf=E9\r\nsecond";
  const std::string scripts[] = {
      "<EMAIL:RNR1TOann@example.org;\x01S4" + dir.File("utf8.txt") + "\x01s\x01" "A1>",
      "<EMAIL:RNR1TOann@example.org;\x01S4" + dir.File("1252.txt") + "\x01s\x01" "A1>",
      "<EMAIL:RNR1TOann@example.org;\x01S3s\x01" "A1>",
  };
  std::set<std::string> ids;
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(scripts[n - 1]);
    Run(scripts[n - 1]);
    ASSERT_TRUE(player.Shown.empty()) << player.Shown.front();
    const std::string raw = server.Raw(n);
    const std::size_t body = raw.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos) << raw;
    EXPECT_EQ(raw.substr(body + 4, expectedBody.size()), expectedBody) << raw;
    // An encoded LF would mean that a line end had travelled as data and not as a line break.
    EXPECT_EQ(raw.find("=0A"), std::string::npos) << raw;
    const std::size_t id = raw.find("\r\nMessage-ID: <");
    ASSERT_NE(id, std::string::npos) << raw;
    // The mark is 14 characters long up to the opening bracket, so the value starts with "<". The
    // search for its end begins at id + 2 to step over the CR LF that the mark itself starts with.
    const std::string value = raw.substr(id + 14, raw.find("\r\n", id + 2) - id - 14);
    EXPECT_TRUE(value.ends_with("@example.org>")) << value;
    ids.insert(value);
  }
  EXPECT_EQ(ids.size(), 3u);
  const std::string log = dir.Read("SENT.LOG");
  const std::string logged = "Body: Caf\xE9\r\nsecond\r\n";
  std::size_t seen = 0;
  // Counts the logged bodies, which must be alike for all three sources. The check after it finds
  // any LF that was logged without its CR.
  for (std::size_t at = log.find(logged); at != std::string::npos; at = log.find(logged, at + 1)) ++seen;
  EXPECT_EQ(seen, 3u) << log;
  EXPECT_EQ(log.find("second\n"), std::string::npos);
}

// A body from outside, a text file or another program's text on the
// clipboard, goes as UTF-8 when it holds letters 1252 lacks, and so names
// its charset; any other goes in 1252 as before, a file that is not valid
// UTF-8 taken as 1252. The log keeps its 1252.
TEST_F(RealMailTest, ABodyThat1252CannotHoldGoesAsUtf8) {
  ASSERT_TRUE(server.Ready());
  const std::string beyond = "\xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x9C\x93\nCaf\xC3\xA9";  // "Ω 日本 ✓", "Café"
  // One letter outside 1252 sends the whole body as UTF-8. The log writes one question mark for
  // each such character and keeps é as E9. In the case with the stray byte, E9 at the end makes
  // the file invalid as UTF-8, so every byte is read as 1252 and CE A9 becomes Î©. A byte-order
  // mark shows up neither in the mail nor in the log.
  const struct {
    const char* Name;
    std::string File;  // the body file's bytes, or nothing: the clipboard's text
    std::string Clip;  // another program's text on the clipboard, in UTF-8
    const char* Charset;
    std::string Received;  // the body as the server decoded it
    std::string Logged;    // the body in the log
  } cases[] = {
      {"UTF-8 beyond 1252", beyond, "", "utf-8", "\u03A9 \u65E5\u672C \u2713|Caf\u00E9|", "? ?? ?\r\nCaf\xE9"},
      {"the same with a byte-order mark", "\xEF\xBB\xBF" + beyond, "", "utf-8",
       "\u03A9 \u65E5\u672C \u2713|Caf\u00E9|", "? ?? ?\r\nCaf\xE9"},
      {"UTF-8 within 1252", "Caf\xC3\xA9 \xE2\x82\xAC", "", "windows-1252", "Caf\u00E9 \u20AC|",
       "Caf\xE9 \x80"},
      {"1252", "Caf\xE9 \x80", "", "windows-1252", "Caf\u00E9 \u20AC|", "Caf\xE9 \x80"},
      {"UTF-8 beyond 1252 with a stray 1252 byte", "\xCE\xA9 \xE9", "", "windows-1252", "\u00CE\u00A9 \u00E9|",
       "\xCE\xA9 \xE9"},
      {"clipboard beyond 1252", "", beyond, "utf-8", "\u03A9 \u65E5\u672C \u2713|Caf\u00E9|",
       "? ?? ?\r\nCaf\xE9"},
      {"clipboard within 1252", "", "Caf\xC3\xA9", "windows-1252", "Caf\u00E9|", "Caf\xE9"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string token = "<EMAIL:RNR1TOann@example.org;\x01";
    // An empty File picks the clipboard as the source, S3 in the token; otherwise the bytes go
    // into a file that S4 names.
    if (c.File.empty()) {
      desktop.Clipboard().SetForeignText(c.Clip);
      token += "S3s\x01" "A1>";
    } else {
      dir.Write("body.txt", c.File);
      token += "S4" + dir.File("body.txt") + "\x01s\x01" "A1>";
    }
    Run(token);
    ASSERT_TRUE(player.Shown.empty()) << player.Shown.front();
    const std::vector<std::string> got = server.Received();
    // One server serves all the cases, so its count grows by one with each. The number raised here
    // is also the one under which Raw finds this message.
    ASSERT_EQ(got.size(), static_cast<std::size_t>(++n));
    const std::string raw = server.Raw(n);
    EXPECT_NE(raw.find(S("\r\nContent-Type: text/plain; charset=") + c.Charset + "\r\n"), std::string::npos) << raw;
    // The server's summary shows each line end as a bar, which is why the expected texts are
    // written with bars.
    EXPECT_NE(got.back().find("\nBody: " + c.Received + "\n"), std::string::npos) << got.back();
    const std::string log = dir.Read("SENT.LOG");
    // The log grows from case to case, so just its tail belongs to this one.
    EXPECT_TRUE(log.ends_with("Body: " + c.Logged + "\r\n")) << log;
  }
}

// A server that takes the connection but never greets, or drops it before
// greeting: no SMTP server was reached, within the time-out. A caller that
// stops the session while the server is silent ends it at once.
TEST(SilentSmtpServer, IsNoConnectionWithinTheTimeOut) {
  enum class Server { Silent, Dropping, SilentTillStopped };
  for (const Server kind : {Server::Silent, Server::Dropping, Server::SilentTillStopped}) {
    SCOPED_TRACE(kind == Server::Silent ? "silent" : kind == Server::Dropping ? "dropped before the greeting"
                                                                              : "stopped while silent");
    // The port is left at 0, so the system picks a free one on binding, and getsockname writes it
    // back into address for the client to use.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // From here on the system completes incoming connections by itself, even if accept is never
    // called. That is what makes the silent server: the client is connected and waits for a
    // greeting.
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::stop_source stop;
    // Keeps the accepted connection open until Send has returned. Closed earlier, it would look to
    // the client like a dropped connection and not like silence. The thread writes it, so it is
    // read after the join.
    int kept = -1;
    // The dropping server takes the connection and resets it at once; the
    // caller that stops stops once the session waits on the server.
    std::thread other([&] {
      if (kind == Server::Silent) return;
      pollfd p{listener, POLLIN, 0};
      // The limit of 20 seconds lets the thread end, and so be joined, even if no client ever
      // connects.
      if (::poll(&p, 1, 20000) != 1) return;
      const int connection = ::accept(listener, nullptr, nullptr);
      if (kind == Server::SilentTillStopped) {
        kept = connection;
        // Gives the session time to get as far as waiting for the greeting, so that the stop meets
        // it there and not while it is still connecting.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
        return;
      }
      // Lingering switched on with a time of zero makes close send a reset instead of an orderly
      // end.
      const linger reset{1, 0};
      ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      ::close(connection);
    });
    platform::smtp::SmtpMail smtp;
    platform::MailMessage m;
    m.Sender = {"", "a@example.org"};
    m.To = {{"", "b@example.org"}};
    std::string error;
    // The stopped session gets 40 seconds, so ending within the 5 allowed below can only come from
    // the stop. The other two have 2 seconds and must end within 10.
    const int timeout = kind == Server::SilentTillStopped ? 40 : 2;
    const auto start = std::chrono::steady_clock::now();
    const platform::MailResult result =
        smtp.Send({"127.0.0.1", ntohs(address.sin_port), timeout}, m, {}, error, stop.get_token());
    const auto took = std::chrono::steady_clock::now() - start;
    other.join();
    if (kept >= 0) ::close(kept);
    ::close(listener);
    EXPECT_EQ(result, kind == Server::SilentTillStopped ? platform::MailResult::Cancelled
                                                        : platform::MailResult::ConnectFailed)
        << error;
    EXPECT_LT(took, std::chrono::seconds(kind == Server::SilentTillStopped ? 5 : 10));
  }
}

// A server that offers TLS gets it asked for, and its certificate checked:
// one nobody vouches for stops the mail before a word of it goes out.
TEST_F(RealMailTest, AServerOfferingTlsIsAskedForItWithItsCertificateChecked) {
  // Runs beside the fixture's own server, in a folder of its own so that their port files and
  // numbered messages do not mix.
  LocalSmtpServer tlsServer(dir.File("tls inbox"), true);
  ASSERT_TRUE(tlsServer.Ready());
  player.settings.SMTPPort = tlsServer.Port();
  Run("<EMAIL:RNR1TOann@example.org;\x01S1secret\x01s\x01" "A1>");
  EXPECT_TRUE(tlsServer.Received().empty());
  ASSERT_EQ(player.Shown.size(), 1u);
  // The command puts the reason into the message shown, so the text has to speak of the
  // certificate and not just of a failed send.
  EXPECT_NE(player.Shown[0].Text.find("certificate"), std::string::npos) << player.Shown[0].Text;
}

// Quoted-printable lines stay within 76 characters wherever the line breaks,
// blanks at a line's end included, and decode to the text sent.
TEST(QuotedPrintableBody, LinesStayWithinSeventySixAndDecodeToTheText) {
  for (const char blank : {' ', '\t'}) {
    // The lengths lie on both sides of the limit. A blank at the end of a line has to be encoded,
    // as =20 or =09, and then takes three characters: at length 74 the line comes to 73 + 3 = 76
    // and just fits, at 75 it needs a soft break.
    for (std::size_t length = 70; length <= 80; ++length) {
      SCOPED_TRACE(std::to_string(length) + (blank == ' ' ? " blank" : " tab"));
      platform::MailMessage m;
      m.Sender = {"", "a@example.org"};
      m.To = {{"", "b@example.org"}};
      // The second line starts with an equals sign, which must itself be encoded so that it is not
      // taken for an escape.
      m.Body = std::string(length - 1, 'x') + blank + "\r\n=\xE9" + blank + "\r\n";
      std::string composed, error;
      ASSERT_TRUE(platform::smtp::ComposeMessage(m, composed, error)) << error;
      const std::size_t body = composed.find("\r\n\r\n") + 4;
      std::string decoded;
      std::size_t start = body;
      while (start < composed.size()) {
        // A last line without CR LF gives npos here, and the smaller value then ends it at the end
        // of the text.
        const std::size_t end = std::min(composed.find("\r\n", start), composed.size());
        const std::string line = composed.substr(start, end - start);
        EXPECT_LE(line.size(), 76u) << line;
        for (std::size_t i = 0; i < line.size(); ++i) {
          if (line[i] != '=') {
            decoded += line[i];
          } else if (i + 2 < line.size()) {
            // An equals sign with two characters behind it is one encoded byte. One at the very
            // end of a line meets neither branch and adds nothing.
            decoded += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
            i += 2;
          }
        }
        // A line ending in an equals sign is a soft break and is joined to the next one. An
        // encoded equals sign cannot be mistaken for it, since =3D ends in D.
        if (line.empty() || line.back() != '=') decoded += "\r\n";
        start = end + 2;
      }
      EXPECT_EQ(decoded, m.Body);
    }
  }
}

// A mail service that keeps the session going until it is let go, stopped,
// or ten seconds have passed.
class HeldMail final : public platform::MailService {
 public:
  bool Available() override { return true; }
  platform::MailResult Send(const platform::MailServer&, const platform::MailMessage&, const Progress& progress,
                            std::string&, std::stop_token stop) override {
    progress(platform::MailStage::Connecting, 0);
    std::unique_lock lock(m_);
    // Checks letGo_ before it waits, so a LetGo that came first is not lost. The lock is released
    // during the wait, which lets LetGo in from another thread.
    cv_.wait_for(lock, stop, std::chrono::seconds(10), [&] { return letGo_; });
    sending_ = false;
    // Just a stop counts as cancelled. Being let go and running out the ten seconds both report
    // the mail as sent, so a test has to tell those two apart by other means.
    return stop.stop_requested() ? platform::MailResult::Cancelled : platform::MailResult::Sent;
  }
  // Lets the session end; whether it was still going.
  bool LetGo() {
    std::lock_guard lock(m_);
    letGo_ = true;
    cv_.notify_one();
    // Read under the same lock that Send holds when it clears the flag. The flag starts as true,
    // so the answer is also true before Send has begun.
    return sending_;
  }

 private:
  std::mutex m_;
  // The plain condition variable has no wait that takes a stop token, so this kind is needed.
  std::condition_variable_any cv_;
  bool letGo_ = false;
  bool sending_ = true;
};

// The program keeps serving its messages while the mail goes;
// the play goes on only once the session has ended.
TEST_F(EmailTest, TheProgramIsServedWhileTheMailGoes) {
  HeldMail held;
  desktop.Devices().Mail.Real = &held;
  bool servedDuringTheSession = false;
  std::vector<std::string> statuses;
  auto& windows = program.Windows();
  const platform::Hwnd w = windows.CreateMessageWindow(
      "MailTestTicker", [&](platform::Hwnd, std::uint32_t msg, platform::WParam, platform::LParam) -> platform::LResult {
        if (msg == platform::WM_USER) servedDuringTheSession = held.LetGo();
        return 0;
      });
  // Posted before the command starts, the message lies in the queue until somebody serves it. It
  // reaches the window during the session only if the command handles messages while it waits.
  // Otherwise the session would run its ten seconds and the flag would stay false.
  windows.PostMessage(w, platform::WM_USER, 0, 0);
  const CommandResult r = Run("<EMAIL:RNR1TOa@example.org;\x01S1t\x01s\x01" "A1>next");
  EXPECT_TRUE(servedDuringTheSession);
  // Send had already finished when Run returned, so the play did not go on ahead of the mail.
  EXPECT_FALSE(held.LetGo());
  EXPECT_EQ(r.End, CommandEnd::Continue);
  EXPECT_TRUE(player.Shown.empty());
  windows.DestroyWindow(w);
}

// The tray's abort while the session waits on the server ends the wait: the
// play goes on at once to its abort, and no error is told for the mail.
TEST_F(EmailTest, TheTraysAbortEndsTheSessionsWait) {
  HeldMail held;
  desktop.Devices().Mail.Real = &held;
  auto& windows = program.Windows();
  const platform::Hwnd w = windows.CreateMessageWindow(
      "MailTestAbort", [&](platform::Hwnd, std::uint32_t msg, platform::WParam, platform::LParam) -> platform::LResult {
        // Sets just the player's flag, in a message served during the wait. The command has to
        // notice the flag and pass it on as a stop to the session.
        if (msg == platform::WM_USER) player.aborted = true;
        return 0;
      });
  windows.PostMessage(w, platform::WM_USER, 0, 0);
  // Switched on so that the missing log at the end means something.
  player.settings.KeepLog = true;
  const auto start = std::chrono::steady_clock::now();
  const CommandResult r = Run("<EMAIL:RNR1TOa@example.org;\x01S1t\x01s\x01" "A1>next");
  // Without a stop the held session lasts ten seconds, so five tell the two apart.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the session was never stopped";
  // The command itself does not end the text; acting on the abort is left to the player.
  EXPECT_EQ(r.End, CommandEnd::Continue);
  EXPECT_TRUE(player.Shown.empty()) << player.Shown.front();
  EXPECT_FALSE(std::filesystem::exists(dir.File("SENT.LOG"))) << "a mail never sent was logged";
  windows.DestroyWindow(w);
}

TEST_F(RealMailTest, NoServerIsReportedAsNoConnection) {
  player.settings.SMTPPort = 1;  // nothing listens there
  CommandResult r = Run("<EMAIL:RNR1TOa@example.org;\x01S1t\x01s\x01" "A1>next");
  EXPECT_EQ(r.End, CommandEnd::Continue);
  // Failing to reach a server goes through MyMessage with a fixed text, while a refusal by a
  // server goes through DoAMessage with the server's reason.
  EXPECT_EQ(player.Shown, (std::vector<ShownMessage>{{"MyMessage", "Error", std::string(kNoConnection)}}));
}

}  // namespace
}  // namespace player
