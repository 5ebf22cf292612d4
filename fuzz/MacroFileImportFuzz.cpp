// A macro file (.KLX) as the import reads it, with its menus renumbered: the
// first two bytes choose how many macros the open file holds and which
// entries are chosen; no damaged record is listed, every imported macro has
// each field in its range, and every imported menu points only at macros the
// import adds, within the 500, and keeps no item past its count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "editor/main/MacroImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace editor;
  if (size < 2) return 0;
  const int countBefore = data[0] % (foundation::kMaxMacros + 1);
  const std::uint8_t pick = data[1];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const ImportListing listing = ListImportFile(bytes, ImportFileType::Klx);
  std::vector<int> chosen;
  for (std::size_t i = 0; i < listing.Entries.size(); ++i)
    if ((pick >> (i % 8)) & 1) chosen.push_back(listing.Entries[i].Record);
  for (int record : chosen) {
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data()) +
                     static_cast<std::size_t>(record - 1) * foundation::kMacroRecSize;
    if (foundation::TMacroRec::Damaged(at)) std::abort();
    const ImportedMacro made = ConvertImportRecord(ImportFileType::Klx, at, chosen, countBefore, 0, {});
    if (!made.Rec || made.Rec->Scope == foundation::scSystem || made.Rec->Category != 0) std::abort();
    if (!KnownActivation(made.Rec->Activation)) std::abort();
    foundation::TMacroRec ranged = *made.Rec;
    foundation::BringIntoRange(ranged, {});
    if (ranged.Encode() != made.Rec->Encode()) std::abort();
    if (!made.Rec->IsMenu()) continue;
    const auto& items = made.Rec->MenuItems;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const int n = items[i];
      if (i >= made.Rec->MenuCount) {
        if (n != 0) std::abort();
      } else if (n <= countBefore || n > countBefore + static_cast<int>(chosen.size()) || n > foundation::kMaxMacros) {
        std::abort();
      }
    }
  }
  return 0;
}
