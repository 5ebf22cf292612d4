// The sent-mail index reader on whatever an index file may hold.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/MailLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<foundation::TMailIndexRec> recs = foundation::ReadMailIndex(bytes);
  if (recs.size() != size / foundation::kMailIndexRecSize) std::abort();
  for (const foundation::TMailIndexRec& rec : recs) {
    // What is written back reads back as itself, reserved bytes zero.
    const foundation::TMailIndexBytes once = foundation::EncodeMailIndex(rec);
    for (std::size_t i = 172; i < foundation::kMailIndexRecSize; ++i)
      if (once[i] != 0) std::abort();
    if (foundation::EncodeMailIndex(foundation::DecodeMailIndex(once.data())) != once) std::abort();
    (void)rec.Subject.View();
  }
  return 0;
}
