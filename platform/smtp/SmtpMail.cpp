#include "platform/smtp/SmtpMail.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>

#include "base/OsPath.h"

namespace platform::smtp {
namespace {

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Header values never carry a line break of their own: a CR or LF in a
// subject or a name would start a header of its choosing.
std::string OneLine(std::string_view s) {
  std::string out(s);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

std::string Base64(std::string_view in, std::size_t lineLength = 0) {
  static constexpr char k[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t col = 0;
  for (std::size_t i = 0; i < in.size(); i += 3) {
    std::uint32_t n = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
    if (i + 2 < in.size()) n |= static_cast<unsigned char>(in[i + 2]);
    out += k[(n >> 18) & 63];
    out += k[(n >> 12) & 63];
    out += i + 1 < in.size() ? k[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? k[n & 63] : '=';
    col += 4;
    if (lineLength && col >= lineLength && i + 3 < in.size()) {
      out += "\r\n";
      col = 0;
    }
  }
  return out;
}

// A header word in 1252 that may hold any character.
std::string EncodedWord(std::string_view s) {
  std::string one = OneLine(s);
  if (IsAscii(one)) return one;
  return "=?windows-1252?B?" + Base64(one) + "?=";
}

std::string DisplayName(std::string_view name) {
  std::string one = OneLine(name);
  if (!IsAscii(one)) return EncodedWord(one);
  std::string quoted = "\"";
  for (char c : one) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

bool UsableAddress(std::string_view a) {
  return !a.empty() && std::none_of(a.begin(), a.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= ' ' || c == '<' || c == '>' || c == '"' || c == ',' || c == '\\' || u >= 0x7F;
  });
}

std::string Mailbox(const MailAddress& a) {
  std::string name = OneLine(a.Name);
  if (name.find_first_not_of(' ') == std::string::npos) return "<" + a.Address + ">";
  return DisplayName(name) + " <" + a.Address + ">";
}

std::string AddressHeader(std::string_view head, const std::vector<MailAddress>& list) {
  std::string out(head);
  for (std::size_t i = 0; i < list.size(); ++i) out += (i ? ",\r\n " : " ") + Mailbox(list[i]);
  return out + "\r\n";
}

std::string QuotedPrintable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t col = 0;
  auto put = [&](std::string_view piece) {
    if (col + piece.size() > 75) {
      out += "=\r\n";
      col = 0;
    }
    out += piece;
    col += piece.size();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // A blank at the end of a line would be lost on the way: it goes
      // encoded, and on the next line when the encoding makes this one too long.
      if (col > 0 && (out.back() == ' ' || out.back() == '\t')) {
        const char last = out.back();
        out.pop_back();
        --col;
        const char enc[3] = {'=', kHex[last >> 4], kHex[last & 15]};
        put(std::string_view(enc, 3));
      }
      out += "\r\n";
      col = 0;
      ++i;
    } else if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
      // "." alone at the start of a line is doubled by the SMTP layer.
      put(std::string_view(reinterpret_cast<const char*>(&text[i]), 1));
    } else {
      char enc[3] = {'=', kHex[c >> 4], kHex[c & 15]};
      put(std::string_view(enc, 3));
    }
  }
  return out;
}

std::string FileNameOf(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string RfcDate() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S %z", &tm);
  return buf;
}

struct Upload {
  std::string_view Data;
  std::size_t Sent = 0;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto* u = static_cast<Upload*>(user);
  std::size_t n = std::min(size * count, u->Data.size() - u->Sent);
  std::copy_n(u->Data.data() + u->Sent, n, buffer);
  u->Sent += n;
  return n;
}

struct ProgressState {
  const MailService::Progress* Report = nullptr;
  std::stop_token Stop;
  int Last = -1;
};

// Called at least once a second whatever the session waits on: a stop asked
// meanwhile ends it there.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow) {
  auto* p = static_cast<ProgressState*>(user);
  if (p->Stop.stop_requested()) return 1;
  if (ulTotal <= 0 || !*p->Report) return 0;
  int percent = static_cast<int>(ulNow * 100 / ulTotal);
  if (percent != p->Last) {
    p->Last = percent;
    (*p->Report)(MailStage::Progress, percent);
  }
  return 0;
}

// The session as the server and we said it, for the reason of a failure in
// the server's own words: its last refusal, and the command it refused.
// Tells the steps as the session reaches them: the message is under way once
// the server has greeted and taken the sender.
struct Dialogue {
  const MailService::Progress* Report = nullptr;
  bool Sending = false;
  std::string LastCommand;
  std::string Refusal;
  std::string Refused;  // the command refused
};

std::string LineOf(const char* data, std::size_t size) {
  std::string line(data, std::min<std::size_t>(size, 512));
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

bool IsRefusal(std::string_view r) {
  return r.size() >= 3 && (r[0] == '4' || r[0] == '5') && std::isdigit(static_cast<unsigned char>(r[1])) &&
         std::isdigit(static_cast<unsigned char>(r[2]));
}

int OnDebug(CURL*, curl_infotype type, char* data, std::size_t size, void* user) {
  auto* d = static_cast<Dialogue*>(user);
  if (type == CURLINFO_HEADER_OUT) {
    d->LastCommand = LineOf(data, size);
    if (!d->Sending && d->LastCommand.starts_with("MAIL FROM:") && *d->Report) {
      d->Sending = true;
      (*d->Report)(MailStage::Encoding, 0);
      (*d->Report)(MailStage::Sending, 0);
    }
  }
  if (type != CURLINFO_HEADER_IN) return 0;
  const std::string reply = LineOf(data, size);
  if (IsRefusal(reply)) {
    // The last line of a reply of several says the most.
    d->Refusal = reply.size() > 4 && reply[3] == '-' ? reply.substr(0, 3) + " " + reply.substr(4) : reply;
    d->Refused = d->LastCommand;
  } else if (!d->LastCommand.starts_with("QUIT")) {
    d->Refusal.clear();  // the session went on past it
  }
  return 0;
}

// The reason told for a failed session: the server's refusal as it worded
// it (with the address of a refused recipient), else the library's reason.
std::string FailureReason(const Dialogue& d, const char* library) {
  if (d.Refusal.empty()) return library;
  if (d.Refused.starts_with("RCPT TO:")) return d.Refusal + " " + d.Refused.substr(8);
  return d.Refusal;
}

std::string MessageId(const std::string& sender) {
  std::mt19937_64 random(std::random_device{}());
  const std::size_t at = sender.rfind('@');
  const std::string domain = at == std::string::npos || at + 1 == sender.size() ? "keyloom.invalid" : sender.substr(at + 1);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return "<" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + "." +
         std::to_string(random()) + "@" + domain + ">";
}

bool CurlReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

}  // namespace

bool ComposeMessage(const MailMessage& m, std::string& out, std::string& error) {
  for (const std::vector<MailAddress>* list : {&m.To, &m.Cc, &m.Bcc})
    for (const MailAddress& a : *list)
      if (!UsableAddress(a.Address)) {
        error = "The address \"" + OneLine(a.Address) + "\" cannot be used.";
        return false;
      }
  if (!UsableAddress(m.Sender.Address)) {
    error = "The return address cannot be used.";
    return false;
  }
  std::string h = "Date: " + RfcDate() + "\r\n";
  h += "From: " + Mailbox(m.Sender) + "\r\n";
  h += "Message-ID: " + MessageId(m.Sender.Address) + "\r\n";
  if (!m.To.empty()) h += AddressHeader("To:", m.To);
  if (!m.Cc.empty()) h += AddressHeader("Cc:", m.Cc);
  h += "Subject: " + EncodedWord(m.Subject) + "\r\n";
  for (const std::string& extra : m.Headers) h += OneLine(extra) + "\r\n";
  if (m.ReturnReceipt) h += "Disposition-Notification-To: " + Mailbox(m.Sender) + "\r\n";
  h += "MIME-Version: 1.0\r\n";
  const std::string text = std::string("Content-Type: text/plain; charset=") +
                           (m.BodyUtf8 ? "utf-8" : "windows-1252") +
                           "\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" + QuotedPrintable(m.Body);
  if (m.Attachments.empty()) {
    out = h + text;
    return true;
  }
  std::mt19937_64 random(std::random_device{}());
  std::string boundary = "=_keyloom_" + std::to_string(random());
  out = h + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  // The line break before a boundary belongs to the boundary.
  out += "--" + boundary + "\r\n" + text + "\r\n";
  for (const std::string& path : m.Attachments) {
    std::ifstream file(base::ToOsPath(path), std::ios::binary);
    if (!file) {
      error = "The attachment \"" + path + "\" cannot be read.";
      return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string name = FileNameOf(path);
    std::string quotedName = IsAscii(name) ? DisplayName(name) : "\"" + EncodedWord(name) + "\"";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: application/octet-stream; name=" + quotedName + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; filename=" + quotedName + "\r\n\r\n";
    out += Base64(bytes, 76) + "\r\n";
  }
  out += "--" + boundary + "--\r\n";
  return true;
}

bool SmtpMail::Available() { return CurlReady(); }

MailResult SmtpMail::Send(const MailServer& server, const MailMessage& m, const Progress& progress,
                          std::string& error, std::stop_token stop) {
  auto stage = [&](MailStage s, int percent) {
    if (progress) progress(s, percent);
  };
  if (!CurlReady()) {
    error = "the internet library could not start";
    return MailResult::NoSockets;
  }
  stage(MailStage::Connecting, 0);
  if ((m.To.empty() && m.Cc.empty() && m.Bcc.empty()) || m.Sender.Address.empty()) return MailResult::NoRecipients;
  // The host is a name or an address, nothing that could change the request.
  if (server.Host.empty() || server.Host.find_first_of("/?#@ \t\r\n\\") != std::string::npos) {
    error = "invalid SMTP server name";
    return MailResult::ConnectFailed;
  }
  std::string data;
  if (!ComposeMessage(m, data, error)) return MailResult::Failed;

  CURL* curl = curl_easy_init();
  if (!curl) {
    error = "the internet library could not start";
    return MailResult::NoSockets;
  }
  std::string host = server.Host.find(':') != std::string::npos ? "[" + server.Host + "]" : server.Host;
  std::string url = "smtp://" + host + ":" + std::to_string(server.Port);
  std::string from = "<" + m.Sender.Address + ">";
  curl_slist* rcpt = nullptr;
  for (const std::vector<MailAddress>* list : {&m.To, &m.Cc, &m.Bcc})
    for (const MailAddress& a : *list) rcpt = curl_slist_append(rcpt, ("<" + a.Address + ">").c_str());
  Upload upload{data};
  ProgressState ps{&progress, stop};
  char errbuf[CURL_ERROR_SIZE] = {};
  Dialogue dialogue;
  dialogue.Report = &progress;
  long timeout = std::max(server.TimeoutSeconds, 1);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
  // STARTTLS whenever the server offers it, with the server's certificate and
  // name checked; a server that offers none (a local relay) gets plain SMTP.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // The connection and the server's greeting (and the whole session before
  // the mail goes) within the time-out; then every reply within it too.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ps);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &OnDebug);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &dialogue);
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  CURLcode rc = curl_easy_perform(curl);
  long reply = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  if (rc == CURLE_OK) {
    stage(MailStage::Sent, 100);
    stage(MailStage::Closing, 100);
    return MailResult::Sent;
  }
  error = FailureReason(dialogue, errbuf[0] ? errbuf : curl_easy_strerror(rc));
  stage(MailStage::Closing, 0);
  switch (rc) {
    case CURLE_ABORTED_BY_CALLBACK:
      return MailResult::Cancelled;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_URL_MALFORMAT:
      return MailResult::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
      // Silent, or gone before it greeted: no SMTP server was reached.
      return reply == 0 ? MailResult::ConnectFailed : MailResult::Failed;
    default:
      return MailResult::Failed;
  }
}

}  // namespace platform::smtp
