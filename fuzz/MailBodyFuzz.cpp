// A text file sent as a mail's body. Whatever its bytes, the message names
// the charset its body decodes in and the body decodes to the text read:
// UTF-8 only for a file of valid UTF-8 that holds letters 1252 lacks (its
// whole text, a byte-order mark aside), 1252 for every other file, read as
// the programs read any text file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Text1252.h"
#include "platform/smtp/SmtpMail.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The quoted-printable text decoded; nothing when it holds what the encoding
// never writes (a lone "=", a line over 76 characters).
bool DecodeQuotedPrintable(std::string_view text, std::string& out) {
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i).starts_with("\r\n")) {
      out += "\r\n";
      column = 0;
      ++i;
      continue;
    }
    if (++column > 76) return false;
    if (text[i] != '=') {
      out += text[i];
    } else if (text.substr(i + 1).starts_with("\r\n")) {
      column = 0;
      i += 2;
    } else if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      column += 2;
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::MailMessage m;
  m.Sender = {"", "a@example.org"};
  m.To = {{"", "b@example.org"}};
  if (std::optional<std::string> utf8 = base::TextFileBeyond1252(bytes)) {
    // Only a text that 1252 would damage.
    if (base::Utf8ToCp1252Exact(*utf8)) std::abort();
    m.Body = std::move(*utf8);
    m.BodyUtf8 = true;
  } else {
    m.Body = base::TextFileTo1252(bytes);
    // Read as UTF-8, it lost nothing.
    if (m.Body != bytes) {
      const std::string_view text = bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
      if (base::Cp1252ToUtf8(m.Body) != text) std::abort();
    }
  }
  std::string composed, error;
  if (!platform::smtp::ComposeMessage(m, composed, error)) std::abort();
  const std::string charset =
      std::string("Content-Type: text/plain; charset=") + (m.BodyUtf8 ? "utf-8" : "windows-1252") + "\r\n";
  const std::size_t header = composed.find(charset);
  const std::size_t body = composed.find("\r\n\r\n");
  if (header == std::string::npos || body == std::string::npos || header > body) std::abort();
  std::string decoded;
  if (!DecodeQuotedPrintable(std::string_view(composed).substr(body + 4), decoded) || decoded != m.Body) std::abort();
  return 0;
}
