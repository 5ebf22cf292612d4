// "<EMAIL:": a mail sent through the SMTP server of the settings, with parts
// fixed in the token or asked at play time, logged when it went out.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "foundation/MailLog.h"
#include "foundation/TDoTheEmail.h"
#include "player/DeviceCommands.h"
#include "player/EmailCommand.h"
#include "player/FileOps.h"
#include "player/TEMailStatus.h"

namespace player {
namespace {

constexpr char kSoh = '\x01';

// Reads a collected token from the front.
class TokenReader {
 public:
  explicit TokenReader(std::string_view s) : rest_(s) {}
  std::string_view Take(std::size_t n) {
    std::string_view out = rest_.substr(0, std::min(n, rest_.size()));
    rest_.remove_prefix(out.size());
    return out;
  }
  // The next field up to SOH (both consumed); without one the rest.
  std::string_view Field() {
    std::size_t soh = rest_.find(kSoh);
    std::string_view out = rest_.substr(0, soh);
    rest_.remove_prefix(soh == std::string_view::npos ? rest_.size() : soh + 1);
    return out;
  }
  // The entries of a list: each up to ";", the list closed by SOH.
  std::vector<std::string_view> Entries() {
    std::vector<std::string_view> out;
    while (!rest_.empty()) {
      if (rest_.front() == kSoh) {
        rest_.remove_prefix(1);
        break;
      }
      std::size_t end = rest_.find_first_of(std::string_view(";\x01", 2));
      if (end == std::string_view::npos) end = rest_.size();
      out.push_back(rest_.substr(0, end));
      rest_.remove_prefix(end < rest_.size() && rest_[end] == ';' ? end + 1 : end);
    }
    return out;
  }

 private:
  std::string_view rest_;
};

platform::MailAddress Recipient(std::string_view entry) {
  std::size_t bar = entry.find('|');
  if (bar == std::string_view::npos) return {"", std::string(entry)};
  return {std::string(entry.substr(0, bar)), std::string(entry.substr(bar + 1))};
}

void AddEntries(std::vector<platform::MailAddress>& to, const std::vector<std::string_view>& entries) {
  for (std::string_view e : entries) to.push_back(Recipient(e));
}

std::string SubjectOf(std::string_view s) {
  std::string out(s.substr(0, 255));
  return out.empty() ? "No Subject" : out;
}

std::string_view StageText(platform::MailStage stage) {
  switch (stage) {
    case platform::MailStage::Connecting: return "Connecting";
    case platform::MailStage::Encoding: return "Encoding Message";
    case platform::MailStage::Sending: return "Sending Message";
    case platform::MailStage::Sent: return "Message Sent";
    case platform::MailStage::Closing: return "Disconnecting";
    case platform::MailStage::Progress: break;
  }
  return {};
}

// Every line break as CR LF, whatever the text came with (a Linux file or a
// widget's text has bare LFs): so it travels and is logged.
std::string CrLfLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// A reason inside the failure sentence ends without its own full stop.
std::string WithoutEndStop(std::string reason) {
  while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

// The session with the server runs on a thread of its own: LoomRun goes on
// serving its windows, hot keys and timers meanwhile, the status window
// follows the session's steps, and the play waits here for the result. The
// tray's abort ends the session's wait on the server too (within a second),
// not only the play after it.
platform::MailResult SendAside(CommandHost& host, platform::MailService& mail, const platform::MailServer& server,
                               const platform::MailMessage& m, TEMailStatus& status, std::string& error) {
  struct Shared {
    std::mutex Lock;
    std::condition_variable Changed;
    std::string Status;  // the latest step, empty once shown
    bool Done = false;
    std::atomic<bool> Fresh{false};  // a step or the end waits to be taken
  } shared;
  platform::MailResult result = platform::MailResult::Failed;
  std::string sendError;
  std::stop_source stop;
  std::thread session([&] {
    auto tell = [&](std::string text, bool done) {
      {
        std::lock_guard lock(shared.Lock);
        if (!text.empty()) shared.Status = std::move(text);
        shared.Done = shared.Done || done;
      }
      shared.Fresh = true;
      shared.Changed.notify_one();
    };
    result = mail.Send(
        server, m,
        [&](platform::MailStage stage, int percent) {
          if (stage == platform::MailStage::Progress)
            tell(std::to_string(percent == 0 ? 100 : percent) + "% Transferred", false);
          else
            tell(std::string(StageText(stage)), false);
        },
        sendError, stop.get_token());
    tell({}, true);
  });
  platform::WindowService& windows = host.Desktop().Windows();
  for (;;) {
    std::string shown;
    bool done = false;
    {
      std::unique_lock lock(shared.Lock);
      shared.Changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return shared.Fresh.load(); });
      shared.Fresh = false;
      shown.swap(shared.Status);
      done = shared.Done;
    }
    if (!shown.empty()) status.SetStatus(shown);
    if (done) break;
    // What waits is served at once, and the session looked at every few
    // milliseconds; no wait of the desktop's, so no time passes for it here.
    if (!windows.QuitReceived()) windows.ProcessMessages();
    if (host.Aborted()) stop.request_stop();
  }
  session.join();
  error = std::move(sendError);
  return result;
}

}  // namespace

bool GetTheEMail(CommandHost& host, int kind, std::string& result1, std::string& result2, std::string& result3) {
  host.PauseForNoSpeed(300);
  host.ShowApplication(true);
  bool cancelled = true;
  {
    foundation::TDoTheEmail form(host.RunTimeOwner(), host.Settings().EMailPath.Str());
    form.PromptKind = kind;
    host.SetMainWin(form);
    form.ShowModal();
    result1 = form.Result1;
    result2 = form.Result2;
    result3 = form.Result3;
    cancelled = form.Cancelled != 0;
  }
  host.ShowApplication(false);
  return !cancelled;
}

CollectedEmail CollectEmailToken(CommandHost& host, std::string_view text, std::size_t pos) {
  std::string out = "<EMAIL:";
  std::size_t at = std::min(pos + 7, text.size());
  auto take = [&](std::size_t n) {
    std::string_view piece = text.substr(at, std::min(n, text.size() - at));
    out += piece;
    at += piece.size();
    return piece;
  };
  // Up to and including the next SOH (or the end of the text).
  auto field = [&] {
    std::size_t soh = text.find(kSoh, at);
    take(soh == std::string_view::npos ? text.size() - at : soh + 1 - at);
  };
  auto expand = [&] {
    out = ExpandIf(host, out);
  };
  take(2);  // return receipt
  std::string_view code = take(2);
  if (code == "R1") {
    code = take(2);
    for (std::string_view group : {"TO", "CC", "BL"})
      if (code == group) {
        field();
        code = take(2);
      }
  } else {
    code = take(2);
  }
  if (code == "S1" || code == "S4") {
    field();
    expand();
    field();
  } else if (code == "S3") {
    field();
  }
  if (take(2) == "A2") field();
  if (at < text.size() && text[at] == '>') ++at;
  out += '>';
  return {out, at};
}

bool SendEmail(CommandHost& host, std::string_view token) {
  platform::MailService& mail = host.Desktop().Mail();
  if (!mail.Available()) {
    host.ReportError("Winsock Missing",
                     "The necessary winsock files are not present on your computer.  Internet connections cannot be "
                     "made.  E-Mail cannot be sent.");
    return true;
  }
  const foundation::TSettingsRec& s = host.Settings();
  platform::MailMessage m;
  m.Sender = {s.EMailName.Str(), s.EMailAddress.Str()};
  m.Headers.push_back("X-Mailer: Keyloom");
  m.Encoding = s.AttachmentEncoding != 0 ? 1 : 0;

  TokenReader r(token);
  r.Take(7);
  m.ReturnReceipt = r.Take(2) == "RY";
  std::string_view code = r.Take(2);
  if (code != "R1") {
    std::string to, cc, bcc;
    if (!GetTheEMail(host, 1, to, cc, bcc)) return false;
    for (auto [list, target] : {std::pair{&to, &m.To}, {&cc, &m.Cc}, {&bcc, &m.Bcc}})
      AddEntries(*target, TokenReader(*list).Entries());
    code = r.Take(2);
  } else {
    code = r.Take(2);
    for (auto [group, target] : {std::pair{"TO", &m.To}, {"CC", &m.Cc}, {"BL", &m.Bcc}})
      if (code == group) {
        AddEntries(*target, r.Entries());
        code = r.Take(2);
      }
  }

  if (code == "S1") {
    m.Body = r.Field();
  } else if (code == "S2") {
    std::string body, subject, receipt;
    if (!GetTheEMail(host, 2, body, subject, receipt)) return false;
    m.Body = body;
    m.Subject = subject.substr(0, 255);
    m.ReturnReceipt = receipt == "YES";
  } else if (code == "S3") {
    platform::ClipboardService& clipboard = host.Desktop().Clipboard();
    std::string clip = clipboard.GetText();
    if (clip.empty()) {
      host.ReportError("Error", "There is no text in the clipboard to send. This E-Mail attempt will abort.");
      return false;
    }
    // Text of another program that 1252 cannot hold goes as it is.
    if (std::optional<std::string> utf8 = clipboard.TextBeyond1252()) {
      clip = std::move(*utf8);
      m.BodyUtf8 = true;
    }
    m.Body = clip;
  } else if (code == "S4") {
    std::optional<MailBodyText> body = ReadMailBodyFile(r.Field());
    if (!body) {
      host.ReportError("Error",
                       "The text file to use as the E-Mail message body could not be found. This E-Mail attempt will "
                       "abort.");
      return false;
    }
    body->Text.resize(std::min(body->Text.size(), body->Text.find('\0')));
    m.Body = std::move(body->Text);
    m.BodyUtf8 = body->Utf8;
  }
  m.Body = CrLfLines(m.Body);
  if (code == "S1" || code == "S3" || code == "S4") m.Subject = SubjectOf(r.Field());

  std::string_view attach = r.Take(2);
  if (attach == "A2") {
    for (std::string_view a : r.Entries()) m.Attachments.emplace_back(a);
  } else if (attach == "A3") {
    std::string list, unused2, unused3;
    if (!GetTheEMail(host, 3, list, unused2, unused3)) return false;
    for (std::string_view a : TokenReader(list).Entries()) m.Attachments.emplace_back(a);
  }

  platform::MailServer server{s.SMTPHost.Str(), static_cast<std::uint16_t>(s.SMTPPort & 0xFFFF), 40};
  host.PauseForNoSpeed(300);
  host.ShowApplication(true);
  {
    TEMailStatus status(host.RunTimeOwner());
    host.SetMainWin(status);
    status.Show();
    status.SetStatus("Connecting");
    std::string error;
    const platform::MailResult result = SendAside(host, mail, server, m, status, error);
    switch (result) {
      case platform::MailResult::Sent:
        if (s.KeepLog) foundation::WriteEmailLog(s.EMailLogPath.Str(), m, host.Desktop().Clock().Now());
        break;
      case platform::MailResult::NoSockets:
      case platform::MailResult::ConnectFailed:
        if (host.LogErrors()) host.LogError(std::string(kNoConnection).substr(0, 255));
        if (host.ShowErrors()) host.MyMessage("Error", kNoConnection);
        break;
      case platform::MailResult::NoRecipients:
        host.ReportError("Error",
                         "No recipients specified or no return address specified.  This E-Mail attempt will abort.");
        break;
      case platform::MailResult::Failed:
        // The server refused the mail or the connection broke: not sent, not
        // logged, and the macro goes on.
        host.ReportError("Error", "The E-Mail could not be sent (" + WithoutEndStop(error) +
                                      ").  This E-Mail attempt will abort.");
        break;
      case platform::MailResult::Cancelled:
        // The user aborted the macro: the play's next step says so.
        break;
    }
    status.SetStatus("Disconnecting");
    status.Close();
  }
  host.ShowApplication(false);
  return true;
}

std::optional<CommandResult> RunEmailCommand(CommandHost& host, TDeviceState&, std::string_view text,
                                             std::size_t pos) {
  if (!text.substr(std::min(pos, text.size())).starts_with("<EMAIL:")) return std::nullopt;
  CollectedEmail token = CollectEmailToken(host, text, pos);
  if (!SendEmail(host, token.Token)) return CommandResult{CommandEnd::EndText, text.size()};
  return CommandResult{CommandEnd::Continue, token.Next};
}

}  // namespace player
