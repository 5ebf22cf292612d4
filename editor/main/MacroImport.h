#pragma once
// What the import and export of macros read and make, without widgets: the
// type of an import file by its name, the entries it lists, the conversion
// of each record into a macro of the open file, and the renumbering of the
// menus that travel with their items. The dialogs (ImportExport.h) hold the
// lists, the boxes and the writes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ImportRecords.h"
#include "foundation/MacroRec.h"

namespace editor {

enum class ImportFileType : int { Unknown = 0, Klx = 1, Kq2 = 2, Snp = 3 };

// By the last four characters of the name, in any case.
ImportFileType ImportTypeOfName(std::string_view name);
// Bytes per record of the type; 0 for Unknown.
std::size_t ImportRecordSize(ImportFileType type);

// The import's tables hold this many entries; the rest of a file is left
// unlisted, with kImportListCutText.
inline constexpr int kMaxImportEntries = 500;
inline constexpr std::string_view kImportListCutText =
    "The file holds more than 500 macros.  Only the first 500 are listed.";

struct ImportEntry {
  std::string Nickname;
  foundation::TScopeCode Scope = 0;
  foundation::TActivationCode Activation = 0;
  std::string Title;  // its first 20 characters
  std::string Snipword;
  int Record = 0;  // the record's number in the file, from 1
  friend bool operator==(const ImportEntry&, const ImportEntry&) = default;
};

// What the import says of a file whose end is a piece of a record, as
// LoomRun says it of its own file, and of damaged records it leaves out.
inline constexpr std::string_view kImportPartialText =
    "The import file ends with an incomplete macro.  It has been ignored.";
inline constexpr std::string_view kImportDamagedOneText =
    "The import file holds a damaged macro.  It has been left out.";
// Between the two: the number of damaged macros.
inline constexpr std::string_view kImportDamagedText = "The import file holds ";
inline constexpr std::string_view kImportDamagedTail = " damaged macros.  They have been left out.";

struct ImportListing {
  std::vector<ImportEntry> Entries;
  bool Cut = false;          // more records than the tables hold
  bool PartialTail = false;  // the file ends with a piece of a record
  int Damaged = 0;           // records that hold no macro (Damaged of their type), left out
};

// The entries of a file's bytes in file order: system macros of a macro
// file and damaged records are left out; a piece of a record at the end is
// no record. A macro file's entry has its scope in range (BringIntoRange)
// and its activation as it is, so that one of none of the kinds shows as such.
ImportListing ListImportFile(std::string_view bytes, ImportFileType type);
// What the dialog tells of a listing: its damaged records, its piece of a
// record, its cut; empty when the file is whole and listed whole.
std::string ImportListingNotes(const ImportListing& listing);

using foundation::KnownActivation;
bool IsHotKeyCode(foundation::TActivationCode code);
// The list's first and third columns: an activation no macro of ours can
// have shows "Unknown".
std::string ImportActivationText(foundation::TActivationCode activation, std::string_view snipword);
std::string ImportScopeText(foundation::TScopeCode scope, std::string_view title);

// A menu's items through `to`: each item's macro number becomes `to(item)`;
// an item for which it gives 0 is dropped, and MenuCount is what is kept.
template <class To>
void RenumberMenu(foundation::TMacroRec& menu, To to) {
  std::uint16_t kept = 0;
  const std::size_t count = std::min<std::size_t>(menu.MenuCount, menu.MenuItems.size());
  for (std::size_t i = 0; i < count; ++i)
    if (const int n = to(static_cast<int>(menu.MenuItems[i])); n > 0)
      menu.MenuItems[kept++] = static_cast<std::uint16_t>(n);
  for (std::size_t i = kept; i < menu.MenuItems.size(); ++i) menu.MenuItems[i] = 0;
  menu.MenuCount = kept;
}

// The position (from 1) of `n` in `chosen`; 0 when it is not there.
int PositionAmong(const std::vector<int>& chosen, int n);

// Export: the menu's items point to the chosen macros' records in the new
// file, which holds the chosen macros in that order.
void RenumberExportedMenu(foundation::TMacroRec& menu, const std::vector<int>& chosenMacros);

// One record of an import file as a macro of the open file, or why not.
struct ImportedMacro {
  std::optional<foundation::TMacroRec> Rec;
  std::string Refusal;  // a "Warning" box, when there is no record
  bool TrayMenu = false;
  bool FloatMenu = false;
};

// `chosenRecords`: the file's record numbers of the selected entries in list
// order; `countBefore`: the open file's macros before the import; `now`: the
// time stamp of a converted record; `defaults`: the settings' rules for a
// Snipword without its own. The macro has every field in range (BringIntoRange).
ImportedMacro ConvertImportRecord(ImportFileType type, const std::uint8_t* record,
                                  const std::vector<int>& chosenRecords, int countBefore, double now,
                                  const foundation::TRangeDefaults& defaults);

// The script a keyboard-macro record becomes: its program launch rewritten
// as our tokens, its text wrapped for the clipboard; nothing when the result
// would not fit a macro or the launch cannot be written as a token.
std::optional<std::string> KeyquillScript(const foundation::TKeyquillRec& rec);
// The scope a keyboard macro comes with: window and program scopes as they
// are, anything else global.
foundation::TScopeCode KeyquillScope(foundation::TScopeCode scope);
std::string ClipboardScript(std::string_view text, bool clipboard);

}  // namespace editor
