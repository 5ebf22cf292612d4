// An e-mail line made in the script editor through the real e-mail dialog,
// reopened and confirmed unchanged, and sent by the hot key to an SMTP
// server on the loopback address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <QClipboard>
#include <QGuiApplication>

#include "tests/e2e/MailE2E.h"

namespace {

class EmailE2E : public MailE2E {
 protected:
  // The script editor of the macro of `hotKey`, in front.
  platform::Hwnd Scripting(platform::Hwnd editor, const char* hotKey) {
    return OpenFromEditor(editor, hotKey, "alt+s", "^Macro Scripting Editor");
  }
  // "Sa&ve", and the script of record `n` once it changed from `before`.
  std::string Save(int n, const std::string& before) {
    Key("alt+v");
    testing_x11::WaitFor([&] { return ScriptOf(n) != before; }, kWaitMs);
    testing_x11::WaitFor([] { return WindowNamed("^Macro Scripting Editor", 0) == platform::kNoWindow; }, kWaitMs);
    return ScriptOf(n);
  }
};

TEST_F(EmailE2E, AnEmailLineKeepsItsTokenThroughModifyAndTheHotKeySendsIt) {
  ASSERT_TRUE(Installed("xdotool"));
  const std::string mail = home_.File("mail");
  const int port = StartSink(mail);
  ASSERT_GT(port, 0) << "no SMTP server (python3-aiosmtpd)";
  const std::string book = home_.File("KLEMAIL.TXT");
  std::ofstream(book, std::ios::binary) << "Ann Smith|ann@example.com\r\nBob|bob@example.com\r\n";
  const std::string start = "<REM:mail>";
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript), Macro("Mail", "Ctrl+Alt+K", start)});
  const platform::Hwnd editor = StartOnMail(book, port);
  ASSERT_NE(editor, platform::kNoWindow) << "no editor window";

  // A new e-mail line: "E-Mail Send" chosen in the command list, a typed
  // recipient, the book's second line and a subject.
  ASSERT_NE(Scripting(editor, "ctrl+alt+k"), platform::kNoWindow);
  Key("alt+m");
  Type("E-Mail Send");
  Key("alt+a");
  const platform::Hwnd dialog = WindowNamed("^Send E-Mail$");
  ASSERT_NE(dialog, platform::kNoWindow) << "no e-mail dialog";
  Activate(dialog);
  // From "Choose &Now": the To group's name, address and list.
  Key("Tab");
  Key("Tab");
  Type("Carl");
  Key("Tab");
  Type("carl@example.com");
  Key("Tab");
  Key("Down");
  Key("space");
  Key("alt+s");
  Key("alt+f");
  Key("Tab");
  Type("Hello from Keyloom");
  Shot("email-dialog");
  Key("alt+o");
  ASSERT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^Send E-Mail$", 0) == platform::kNoWindow; }, kWaitMs));
  const std::string made = Save(2, start);
  const std::string token = std::string("<EMAIL:RNR1TOCarl|carl@example.com;Bob|bob@example.com;\x01") +
                            "S1\x01" + "Hello from Keyloom\x01" + "A1>";
  EXPECT_EQ(made, start + token);

  // Reopened with "&Modify Command" and confirmed: the same bytes.
  ASSERT_NE(Scripting(editor, "ctrl+alt+k"), platform::kNoWindow);
  Key("alt+s");
  Key("End");
  Key("alt+e");
  Key("m");
  ASSERT_NE(WindowNamed("^Send E-Mail$"), platform::kNoWindow) << "the line did not reopen";
  Activate(WindowNamed("^Send E-Mail$"));
  Shot("email-reopened");
  Key("alt+o");
  ASSERT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^Send E-Mail$", 0) == platform::kNoWindow; }, kWaitMs));
  Key("alt+v");
  testing_x11::WaitFor([] { return WindowNamed("^Macro Scripting Editor", 0) == platform::kNoWindow; }, kWaitMs);
  EXPECT_EQ(ScriptOf(2), made);

  // The hot key sends it.
  Activate(editor);
  Key("ctrl+alt+k");
  const std::string received = mail + "/1.txt";
  ASSERT_TRUE(testing_x11::WaitFor([&] { return std::filesystem::exists(received); }, 30000)) << "no mail arrived";
  const std::string summary = ReadText(received);
  EXPECT_NE(summary.find("RCPT TO: carl@example.com"), std::string::npos) << summary;
  EXPECT_NE(summary.find("RCPT TO: bob@example.com"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Subject: Hello from Keyloom"), std::string::npos) << summary;
  EXPECT_NE(summary.find("MAIL FROM: sender@example.com"), std::string::npos) << summary;
}

// A body from outside that 1252 cannot hold, a UTF-8 text file or another
// program's text on the clipboard, arrives whole with its charset named; a
// 1252 file goes in 1252 as before.
TEST_F(EmailE2E, ABodyFromOutsideArrivesInTheCharsetItNeeds) {
  const std::string mail = home_.File("mail");
  const int port = StartSink(mail);
  ASSERT_GT(port, 0) << "no SMTP server (python3-aiosmtpd)";
  const std::string utf8 = home_.File("utf8.txt"), cp1252 = home_.File("1252.txt");
  std::ofstream(utf8, std::ios::binary) << "\xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xE2\x9C\x93\n";
  std::ofstream(cp1252, std::ios::binary) << "Caf\xE9 \x80\r\n";
  // This program's clipboard, as another program's text.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\u00C5 \u0416\u0430\u043D\u043D\u0430"));
  const auto mailOf = [](const std::string& body) {
    return "<EMAIL:RNR1TOann@example.org;\x01" + body + "\x01" "A1>";
  };
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Mail", "Ctrl+Alt+K",
                     mailOf("S4" + utf8 + "\x01one") + mailOf("S4" + cp1252 + "\x01two") + mailOf("S3three"))});
  {
    std::ofstream ini(config_.File("KLOOM.INI"));
    ini << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\n[EMail]\nSMTP Host=127.0.0.1\nSMTP Port=" << port
        << "\nEMail Name=Keyloom Test\nEMail Address=sender@example.com\n[Main Window]\nUse Speed=No\n";
  }
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_k, true));
  Key("ctrl+alt+k");
  ASSERT_TRUE(testing_x11::WaitFor([&] { return std::filesystem::exists(mail + "/3.txt"); }, 60000))
      << "not every mail arrived";
  const struct {
    const char* Subject;
    const char* Charset;
    const char* Body;
  } sent[] = {
      {"one", "utf-8", "\u03A9 \u65E5\u672C \u2713|"},
      {"two", "windows-1252", "Caf\u00E9 \u20AC|"},
      {"three", "utf-8", "\u00C5 \u0416\u0430\u043D\u043D\u0430|"},
  };
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(sent[n - 1].Subject);
    const std::string summary = ReadText(mail + "/" + std::to_string(n) + ".txt");
    const std::string raw = ReadText(mail + "/" + std::to_string(n) + ".eml");
    EXPECT_NE(summary.find(std::string("\nSubject: ") + sent[n - 1].Subject + "\n"), std::string::npos) << summary;
    EXPECT_NE(raw.find(std::string("Content-Type: text/plain; charset=") + sent[n - 1].Charset + "\r\n"),
              std::string::npos)
        << raw;
    EXPECT_NE(summary.find(std::string("\nBody: ") + sent[n - 1].Body + "\n"), std::string::npos) << summary;
  }
}

// A server that takes the connection and never says a word: LoomRun goes on
// answering while the mail waits on it; when the server drops the
// connection unanswered, the user is told that no connection was made.
TEST_F(EmailE2E, ASilentServerNeverFreezesLoomRun) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string errors = home_.File("errors.txt");
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript),
               Macro("Mail", "Ctrl+Alt+K", "<LOGERR:Y><EMAIL:RNR1TOann@example.org;\x01S1t\x01s\x01" "A1>")});
  {
    std::ofstream ini(config_.File("KLOOM.INI"));
    ini << "[Misc]\nStart Editor=No\nFirst Time=No\nFirst Use=No\nError Log Path=" << errors
        << "\n[EMail]\nSMTP Host=127.0.0.1\nSMTP Port=" << ntohs(address.sin_port)
        << "\nEMail Name=Keyloom Test\nEMail Address=sender@example.com\n[Main Window]\nUse Speed=No\n";
  }
  StartReady();
  ASSERT_TRUE(WaitHeld(XK_k, true));
  Key("ctrl+alt+k");
  ASSERT_NE(WindowNamed("^Keyloom E-Mail Send$"), platform::kNoWindow);
  pollfd waiting{listener, POLLIN, 0};
  ASSERT_EQ(::poll(&waiting, 1, kWaitMs), 1) << "LoomRun never connected";
  const int connection = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(connection, 0);
  // The mail waits on the silent server; LoomRun answers meanwhile.
  EXPECT_TRUE(desktop_->Windows().SendMessageTimeout(MainWindow(), 0, 0, 0, 5000, nullptr))
      << "LoomRun is frozen while the mail waits";
  Shot("email-silent-server");
  EXPECT_NE(WindowNamed("^Keyloom E-Mail Send$", 0), platform::kNoWindow);
  const linger reset{1, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  ::close(connection);
  const std::string told = "A connection could not be made to the SMTP Server.";
  EXPECT_TRUE(testing_x11::WaitFor([&] { return ReadText(errors).find(told) != std::string::npos; }, kWaitMs))
      << ReadText(errors);
  EXPECT_TRUE(
      testing_x11::WaitFor([] { return WindowNamed("^Keyloom E-Mail Send$", 0) == platform::kNoWindow; }, kWaitMs));
  ::close(listener);
}

}  // namespace
