#pragma once
// Mail through an SMTP server with libcurl: the message goes out as MIME
// (text in quoted-printable Windows-1252, or UTF-8 for a body that is,
// attachments in base64), the Bcc recipients only in the envelope. It works
// the same on any desktop.
#include "platform/MailService.h"

namespace platform::smtp {

class SmtpMail final : public MailService {
 public:
  bool Available() override;
  MailResult Send(const MailServer& server, const MailMessage& message, const Progress& progress,
                  std::string& error, std::stop_token stop = {}) override;
};

// The message as it travels (headers and body, lines ended by CR LF); false
// with `error` set when an attachment cannot be read or an address is unusable.
bool ComposeMessage(const MailMessage& message, std::string& out, std::string& error);

}  // namespace platform::smtp
