// The sent-mail log viewer's index and log slicing: any index bytes give
// rows of whole records with a three-letter flag text, and every slice the
// viewer would read lies inside the log and within 1 MiB. The input is the
// index, and the same bytes stand for the log.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/main/SentMailLog.h"
#include "foundation/MailLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto rows = editor::MailLogRows(bytes);
  if (rows.size() != size / foundation::kMailIndexRecSize) std::abort();
  for (const editor::MailLogRow& row : rows) {
    if (row.Flags.size() != 3 || row.Flags.find_first_not_of("YN") != std::string::npos) std::abort();
    const auto slice = editor::MailSliceOf(row.Offset, row.Length, size);
    if (!slice) continue;
    if (slice->Offset > size || slice->Length > size - slice->Offset || slice->Length > editor::kMaxMailMessage)
      std::abort();
    const std::string_view message = bytes.substr(slice->Offset, slice->Length);
    if (message.size() != slice->Length) std::abort();
  }
  return 0;
}
