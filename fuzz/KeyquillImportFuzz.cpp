// The keyboard-macro file (.KQ2) as the import reads it: any bytes list at
// most 500 entries, each record reads back as it was written, and every
// converted macro fits a macro record with an activation of ours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/main/MacroImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace editor;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ImportListing listing = ListImportFile(bytes, ImportFileType::Kq2);
  const std::size_t records = size / foundation::kKeyquillRecSize;
  if (listing.Entries.size() != std::min<std::size_t>(records, kMaxImportEntries)) std::abort();
  if (listing.Cut != (records > kMaxImportEntries)) std::abort();
  for (const ImportEntry& e : listing.Entries) {
    const std::uint8_t* at = data + static_cast<std::size_t>(e.Record - 1) * foundation::kKeyquillRecSize;
    const foundation::TKeyquillRec rec = foundation::TKeyquillRec::Decode(at);
    const auto again = foundation::TKeyquillRec::Decode(rec.Encode().data());
    if (again.Script != rec.Script || again.Nickname != rec.Nickname || again.SchedYear != rec.SchedYear) std::abort();
    const ImportedMacro made = ConvertImportRecord(ImportFileType::Kq2, at, {e.Record}, 5, 46000.5);
    if (made.Rec.has_value() == !made.Refusal.empty()) std::abort();
    if (!made.Rec) continue;
    if (made.Rec->Script.size() > foundation::kMaxScriptLength || !KnownActivation(made.Rec->Activation)) std::abort();
    const foundation::TMacroRecBytes stored = made.Rec->Encode();
    if (foundation::TMacroRec::Decode(stored.data()).Script != made.Rec->Script) std::abort();
  }
  return 0;
}
