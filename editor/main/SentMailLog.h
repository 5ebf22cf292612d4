#pragma once
// What the sent-mail log viewer shows, without widgets: one row per record
// of the log's index, and the piece of the log an index record points to,
// used only when it lies inside the log.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

inline constexpr std::string_view kMailLogTruncatedText =
    "EMail log file has been truncated.  Entry no longer available.";
inline constexpr std::string_view kMailLogEmptyText = "There are no logged e-mail records to review.";
inline constexpr std::string_view kMailLogOpenText = "Unable to open EMail Log File.";
// The most of one message the viewer reads.
inline constexpr std::uint64_t kMaxMailMessage = 1024 * 1024;

struct MailLogRow {
  std::string Who, Address, When, Subject;
  std::int32_t Offset = 0, Length = 0;
  std::string Flags = "NNN";  // attachments, copy, blind copy: "Y" or "N" each
};

// The rows of an index file's bytes, oldest first; a broken last record is
// left out. The date is written the same in every locale.
std::vector<MailLogRow> MailLogRows(std::string_view indexBytes);

// Where the message of an index record lies in a log of `logSize` bytes:
// its offset and the bytes to read (at most kMaxMailMessage). Nothing when
// the record points outside the log.
struct MailSlice {
  std::uint64_t Offset = 0, Length = 0;
};
std::optional<MailSlice> MailSliceOf(std::int32_t offset, std::int32_t length, std::uint64_t logSize);

}  // namespace editor
