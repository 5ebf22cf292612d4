#pragma once
// The real-desktop e-mail tests' fixture: an SMTP server on the loopback
// address writing what it receives to a folder, and LoomRun with its editor
// started on settings that send there.
#include "tests/e2e/E2EFixture.h"

namespace {

class MailE2E : public LoomRunE2E {
 protected:
  ~MailE2E() override {
    if (sink_ > 0) ::kill(sink_, SIGTERM);
  }
  // The local SMTP server, writing what it receives to `folder`; its port,
  // or 0 when it did not come up.
  int StartSink(const std::string& folder) {
    std::filesystem::create_directories(folder);
    sink_ = Spawn({"/usr/bin/python3", KEYLOOM_SMTP_SINK, folder});
    int port = 0;
    testing_x11::WaitFor(
        [&] {
          std::ifstream(folder + "/port") >> port;
          return port > 0;
        },
        20000);
    return port;
  }
  // LoomRun started with its editor on settings that send through `port`
  // with the address book `book` and, when `log` is given, keep the
  // sent-mail log there: the editor's window, or kNoWindow.
  platform::Hwnd StartOnMail(const std::string& book, int port, const std::string& log = {}) {
    std::ofstream ini(config_.File("KLOOM.INI"));
    ini << "[Misc]\nStart Editor=Yes\nFirst Time=No\nFirst Use=No\nEMail Path=" << book << "\n";
    if (!log.empty()) ini << "EMail Log Path=" << log << "\n";
    ini << "[EMail]\nSMTP Host=127.0.0.1\nSMTP Port=" << port
        << "\nEMail Name=Keyloom Test\nEMail Address=sender@example.com\n";
    if (!log.empty()) ini << "Keep Log=Yes\n";
    ini << "[Main Window]\nUse Speed=No\n";
    ini.close();
    return StartedEditor();
  }
  pid_t sink_ = 0;
};

}  // namespace
