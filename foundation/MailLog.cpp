/*
 * Appends sent messages to a text log and describes each in a fixed-size binary record of a
 * companion index. WriteEmailLog drives this: it appends the text built by MailLogBlock, takes the
 * block's position and length from the log's size before and after, and stores them through
 * EncodeMailIndex. DecodeMailIndex reads the same byte offsets back, so the two must change
 * together. ReadMailIndex applies it record by record to an index already in memory.
 */
#include "foundation/MailLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ByteCodec.h"
#include "base/OsPath.h"
#include "base/Text1252.h"
#include "platform/ReplaceFile.h"

namespace foundation {
namespace {

void AddressLines(std::string& out, std::string_view head, const std::vector<platform::MailAddress>& list,
                  std::size_t indent) {
  out += head;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Later entries are padded by the width of the label, 4 for "To: " and 10 for "blind cc: ", so
    // the names line up.
    if (i > 0) out += std::string(indent, ' ');
    out += list[i].Name + " <" + list[i].Address + ">\r\n";
  }
  // With no entries the label still needs its own line end, or the next label would run on behind
  // it.
  if (list.empty()) out += "\r\n";
}

}  // namespace

TMailIndexBytes EncodeMailIndex(const TMailIndexRec& r) {
  // Zeroing the array first is what keeps the reserved tail at zero, since no Put call reaches
  // past byte 171.
  TMailIndexBytes b{};
  base::PutShort(b.data(), 0, r.RecipientName);
  base::PutShort(b.data(), 51, r.RecipientAddress);
  base::PutF64(b.data(), 102, r.SentAt);
  base::PutShort(b.data(), 110, r.Subject);
  base::PutI32(b.data(), 161, r.LogOffset);
  base::PutI32(b.data(), 165, r.LogLength);
  base::PutU8(b.data(), 169, r.HasAttachments ? 1 : 0);
  base::PutU8(b.data(), 170, r.HasCc ? 1 : 0);
  base::PutU8(b.data(), 171, r.HasBcc ? 1 : 0);
  return b;
}

TMailIndexRec DecodeMailIndex(const std::uint8_t* b) {
  TMailIndexRec r;
  r.RecipientName = base::GetShort<50>(b, 0);
  r.RecipientAddress = base::GetShort<50>(b, 51);
  r.SentAt = base::GetF64(b, 102);
  r.Subject = base::GetShort<50>(b, 110);
  r.LogOffset = base::GetI32(b, 161);
  r.LogLength = base::GetI32(b, 165);
  r.HasAttachments = base::GetU8(b, 169) != 0;
  r.HasCc = base::GetU8(b, 170) != 0;
  r.HasBcc = base::GetU8(b, 171) != 0;
  return r;
}

std::vector<TMailIndexRec> ReadMailIndex(std::string_view bytes) {
  std::vector<TMailIndexRec> out;
  // With 400 bytes, records are read at 0 and 193; the next would end at 579, so the loop stops.
  for (std::size_t at = 0; at + kMailIndexRecSize <= bytes.size(); at += kMailIndexRecSize)
    out.push_back(DecodeMailIndex(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)));
  return out;
}

std::string MailIndexFileName(std::string_view logFile) {
  // "mail.log" becomes "mail.MCI", while "mail.text" has no dot four from the end and becomes
  // "mail.text.MCI".
  if (logFile.size() >= 4 && logFile[logFile.size() - 4] == '.')
    return std::string(logFile.substr(0, logFile.size() - 3)) + "MCI";
  return std::string(logFile) + ".MCI";
}

std::string MailLogBlock(const platform::MailMessage& m) {
  std::string out = "From: " + m.Sender.Name + " <" + m.Sender.Address + ">\r\n";
  AddressLines(out, "To: ", m.To, 4);
  AddressLines(out, "cc: ", m.Cc, 4);
  AddressLines(out, "blind cc: ", m.Bcc, 10);
  out += "Attachments: ";
  for (std::size_t i = 0; i < m.Attachments.size(); ++i) {
    if (i > 0) out += std::string(13, ' ');
    out += m.Attachments[i] + "\r\n";
  }
  if (m.Attachments.empty()) out += "\r\n";
  out += "Subject: " + m.Subject + "\r\n";
  // The body's lines follow "Body: " as they stand, in the log's 1252 like
  // the rest of it.
  std::string body = m.BodyUtf8 ? base::Utf8ToCp1252(m.Body) : m.Body;
  // Tested after the conversion, so the block ends in CR LF exactly as written; an empty body
  // becomes a bare line end.
  if (body.size() < 2 || body.compare(body.size() - 2, 2, "\r\n") != 0) body += "\r\n";
  out += "Body: " + body;
  return out;
}

void WriteEmailLog(const std::string& logFile, const platform::MailMessage& m, double now) {
  int log = ::open(base::ToOsPath(logFile).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (log < 0) return;
  struct stat st {};
  bool ok = ::fstat(log, &st) == 0;
  off_t offset = st.st_size;
  ok = ok && platform::WriteAll(log, MailLogBlock(m));
  struct stat after {};
  ok = ok && ::fstat(log, &after) == 0;
  // The close stands first in the expression so that it runs even after an earlier failure, and
  // its own failure also keeps the record out of the index.
  ok = ::close(log) == 0 && ok;
  if (!ok) return;

  TMailIndexRec rec;
  if (!m.To.empty()) {
    rec.RecipientName = m.To.front().Name;
    rec.RecipientAddress = m.To.front().Address;
  }
  rec.SentAt = now;
  rec.Subject = m.Subject;
  rec.LogOffset = static_cast<std::int32_t>(offset);
  // A log that grows from 1000 to 1240 bytes gives offset 1000 and length 240.
  rec.LogLength = static_cast<std::int32_t>(after.st_size - offset);
  rec.HasAttachments = !m.Attachments.empty();
  rec.HasCc = !m.Cc.empty();
  rec.HasBcc = !m.Bcc.empty();
  int index = ::open(base::ToOsPath(MailIndexFileName(logFile)).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC,
                     0600);
  if (index < 0) return;
  TMailIndexBytes bytes = EncodeMailIndex(rec);
  platform::WriteAll(index, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  ::close(index);
}

}  // namespace foundation
