#pragma once
// The sent-mail log: a readable text file with one block per sent message,
// and its index, a file of 193-byte records (one per message, in sending
// order) that the log viewer lists and that point into the log.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ShortString.h"
#include "platform/MailService.h"

namespace foundation {

inline constexpr std::size_t kMailIndexRecSize = 193;

struct TMailIndexRec {
  base::ShortString<50> RecipientName;     // 0: the first recipient (empty without recipients)
  base::ShortString<50> RecipientAddress;  // 51
  double SentAt = 0;                       // 102: date-time
  base::ShortString<50> Subject;           // 110: its first 50 characters
  std::int32_t LogOffset = 0;              // 161: where the message's block starts in the log
  std::int32_t LogLength = 0;              // 165: the block's length in bytes
  bool HasAttachments = false;             // 169
  bool HasCc = false;                      // 170
  bool HasBcc = false;                     // 171
  // 172 … 192 reserved, always zero
};

using TMailIndexBytes = std::array<std::uint8_t, kMailIndexRecSize>;
TMailIndexBytes EncodeMailIndex(const TMailIndexRec& rec);
TMailIndexRec DecodeMailIndex(const std::uint8_t* bytes);
// Every whole record of an index file's bytes; a broken last record is left out.
std::vector<TMailIndexRec> ReadMailIndex(std::string_view bytes);

// The index of a log: its three-letter extension replaced by "MCI", or
// ".MCI" appended when it has none.
std::string MailIndexFileName(std::string_view logFile);
// The block the log keeps of one message, lines ended by CR LF.
std::string MailLogBlock(const platform::MailMessage& message);
// Appends the message's block to the log and then its record to the index.
// A file that cannot be opened or written is skipped without a message; the
// index gets no record for a block that was not written whole.
void WriteEmailLog(const std::string& logFile, const platform::MailMessage& message, double now);

}  // namespace foundation
