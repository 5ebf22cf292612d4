// The abbreviation file (.SNP) as the import reads it: any bytes list at most
// 500 global Snipword entries, every whole record either listed or counted
// damaged, and every listed record becomes a macro whose script is its
// text, whole, wrapped or not for the clipboard, with each field in its range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/main/MacroImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace editor;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ImportListing listing = ListImportFile(bytes, ImportFileType::Snp);
  const std::size_t records = size / foundation::kSnpFileRecSize;
  const std::size_t seen = listing.Entries.size() + static_cast<std::size_t>(listing.Damaged);
  if (listing.Cut ? listing.Entries.size() != kMaxImportEntries || seen > records : seen != records) std::abort();
  for (const ImportEntry& e : listing.Entries) {
    if (e.Activation != foundation::acSnipword || e.Scope != foundation::scGlobal || e.Snipword.size() > 10)
      std::abort();
    const std::uint8_t* at = data + static_cast<std::size_t>(e.Record - 1) * foundation::kSnpFileRecSize;
    const foundation::TSnpFileRec rec = foundation::TSnpFileRec::Decode(at);
    if (foundation::TSnpFileRec::Decode(rec.Encode().data()).ExpansionText != rec.ExpansionText) std::abort();
    const ImportedMacro made = ConvertImportRecord(ImportFileType::Snp, at, {e.Record}, 5, 46000.5, {});
    if (!made.Rec || made.Rec->Snipword.Str() != e.Snipword) std::abort();
    if (made.Rec->Script != ClipboardScript(rec.ExpansionText, rec.ClipboardFlag != 0)) std::abort();
    if (made.Rec->Script.size() > foundation::kMaxScriptLength) std::abort();
    foundation::TMacroRec ranged = *made.Rec;
    foundation::BringIntoRange(ranged, {});
    if (ranged.Encode() != made.Rec->Encode()) std::abort();
  }
  return 0;
}
