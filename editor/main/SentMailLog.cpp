/*
 * Turns index records into display rows and bounds the read of a message. MailLogRows copies
 * offset and length unchecked, so they must pass through MailSliceOf before the log is read.
 */
#include "editor/main/SentMailLog.h"

#include <algorithm>

#include "base/DateTime.h"
#include "foundation/MailLog.h"

namespace editor {

std::vector<MailLogRow> MailLogRows(std::string_view indexBytes) {
  std::vector<MailLogRow> rows;
  for (const foundation::TMailIndexRec& r : foundation::ReadMailIndex(indexBytes)) {
    MailLogRow row;
    row.Who = r.RecipientName.Str();
    row.Address = r.RecipientAddress.Str();
    row.When = base::ShortDateText(r.SentAt) + " " + base::LongTimeText(r.SentAt);
    row.Subject = r.Subject.Str();
    row.Offset = r.LogOffset;
    row.Length = r.LogLength;
    row.Flags = {r.HasAttachments ? 'Y' : 'N', r.HasCc ? 'Y' : 'N', r.HasBcc ? 'Y' : 'N'};
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<MailSlice> MailSliceOf(std::int32_t offset, std::int32_t length, std::uint64_t logSize) {
  if (offset < 0 || length < 0) return std::nullopt;
  const auto from = static_cast<std::uint64_t>(offset);
  const auto count = static_cast<std::uint64_t>(length);
  // Subtracting after the first test cannot wrap, where adding up a sum might. In a log of 100
  // bytes, offset 90 with length 20 is refused, since 20 > 10.
  if (from > logSize || count > logSize - from) return std::nullopt;
  return MailSlice{from, std::min(count, kMaxMailMessage)};
}

}  // namespace editor
