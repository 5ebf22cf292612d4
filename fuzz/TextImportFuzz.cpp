// The abbreviation text import: any file gives items within the line and item
// limits, and macros whose records hold what they say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "editor/main/TextImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<editor::AbbreviationItem> items;
  if (editor::ReadAbbreviationFile(bytes, items) != bytes.starts_with(editor::kItemMarker)) std::abort();
  for (const editor::AbbreviationItem& item : items)
    if (item.Content.size() > editor::kImportItemLimit || item.Nickname.size() > editor::kImportLineLimit)
      std::abort();
  int added = 0;
  const auto result = editor::ImportAbbreviationText(
      bytes, 495, {}, 46000.25, [](const editor::ImportMessage&) { return true; },
      [&](foundation::TMacroRec& rec) {
        if (rec.Script.size() > foundation::kMaxScriptLength || rec.ScriptLength != rec.Script.size()) std::abort();
        ++added;
        return true;
      });
  if (result.Added != added || added > 5) std::abort();
  return 0;
}
