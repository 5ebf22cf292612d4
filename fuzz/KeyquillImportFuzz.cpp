// The keyboard-macro file (.KQ2) as the import reads it: any bytes list at
// most 500 entries, every whole record either listed or counted damaged, a
// piece of a record at the end told; each record reads back as it was
// written, and every converted macro fits a macro record with each field in
// its range.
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
  const std::size_t seen = listing.Entries.size() + static_cast<std::size_t>(listing.Damaged);
  if (listing.Cut ? listing.Entries.size() != kMaxImportEntries || seen > records : seen != records) std::abort();
  if (listing.PartialTail != (size % foundation::kKeyquillRecSize != 0)) std::abort();
  for (const ImportEntry& e : listing.Entries) {
    const std::uint8_t* at = data + static_cast<std::size_t>(e.Record - 1) * foundation::kKeyquillRecSize;
    if (foundation::TKeyquillRec::Damaged(at)) std::abort();
    const foundation::TKeyquillRec rec = foundation::TKeyquillRec::Decode(at);
    const auto again = foundation::TKeyquillRec::Decode(rec.Encode().data());
    if (again.Script != rec.Script || again.Nickname != rec.Nickname || again.SchedYear != rec.SchedYear) std::abort();
    const ImportedMacro made = ConvertImportRecord(ImportFileType::Kq2, at, {e.Record}, 5, 46000.5, {});
    if (made.Rec.has_value() == !made.Refusal.empty()) std::abort();
    if (!made.Rec) continue;
    if (made.Rec->Script.size() > foundation::kMaxScriptLength || !KnownActivation(made.Rec->Activation)) std::abort();
    foundation::TMacroRec ranged = *made.Rec;
    foundation::BringIntoRange(ranged, {});
    if (ranged.Encode() != made.Rec->Encode()) std::abort();
    const foundation::TMacroRecBytes stored = made.Rec->Encode();
    if (foundation::TMacroRec::Decode(stored.data()).Script != made.Rec->Script) std::abort();
  }
  return 0;
}
