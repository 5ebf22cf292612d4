#pragma once
// Sending mail through an SMTP server. Texts are 1252, the body UTF-8 where
// the message says so; the service encodes them for the wire.
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

struct MailAddress {
  std::string Name;
  std::string Address;
  friend bool operator==(const MailAddress&, const MailAddress&) = default;
};

struct MailMessage {
  MailAddress Sender;
  std::vector<MailAddress> To, Cc, Bcc;
  std::string Subject;
  std::string Body;  // lines ended by CR LF
  bool BodyUtf8 = false;  // the body is UTF-8: text from outside that 1252 cannot hold
  std::vector<std::string> Attachments;  // file paths
  std::vector<std::string> Headers;      // extra "Name: value" lines
  bool ReturnReceipt = false;
  int Encoding = 0;  // 0 or 1: how attachments travel
};

struct MailServer {
  std::string Host;
  std::uint16_t Port = 25;
  int TimeoutSeconds = 40;
};

enum class MailStage { Connecting, Encoding, Sending, Progress, Sent, Closing };

enum class MailResult {
  Sent,
  NoSockets,      // the desktop cannot make internet connections at all
  ConnectFailed,  // no connection to the server (refused, unknown host, time-out)
  NoRecipients,   // no recipient or no return address: nothing was sent
  Failed,         // the session failed after connecting (refused, connection lost)
  Cancelled,      // the caller stopped it before the session ended
};

class MailService {
 public:
  virtual ~MailService() = default;
  using Progress = std::function<void(MailStage stage, int percent)>;
  // The desktop can make internet connections at all.
  virtual bool Available() = 0;
  // Never throws; `error` receives the server's or the library's reason (a
  // refusal in the server's own words). The player calls it on a thread of
  // its own, and `progress` is called on that thread. A stop asked through
  // `stop` ends the session within a second, whatever it waits on.
  virtual MailResult Send(const MailServer& server, const MailMessage& message, const Progress& progress,
                          std::string& error, std::stop_token stop = {}) = 0;
};

}  // namespace platform
