#pragma once
// The abbreviation text import ("&Import Text File"): a plain text file of
// items, each a marker line "<ITEM NAME>" followed by the item's keys (a
// Snipword or a hot-key name), a nickname line and the content lines, becomes
// one new macro per item. The reader works on the file's bytes, so every file
// can be tried without a desktop; taking the lock, the file dialog and
// rebuilding the list stay with the main window.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/MacroRec.h"

namespace editor {

inline constexpr std::string_view kItemMarker = "<ITEM NAME>";
// What is kept of one line and of one item's content; the rest is dropped
// (the script takes at most 5000 characters anyway).
inline constexpr std::size_t kImportLineLimit = 5000;
inline constexpr std::size_t kImportItemLimit = 7000;

inline constexpr std::string_view kImportFormatText =
    "The text file chosen does not appear to have the correct format required by Snipwords.";
inline constexpr std::string_view kImportFullText = "Maximum number of Macros has been reached.  Add not allowed.";

// Asked under an item's messages when more items follow.
inline constexpr std::string_view kImportMoreText = "Show the messages of the items that follow?";

// A box the import shows: its text and caption ("Error", "Warning"). With
// `AskMore` it ends with kImportMoreText and is answered Yes or No.
struct ImportMessage {
  std::string Text;
  std::string Caption;
  bool AskMore = false;
  friend bool operator==(const ImportMessage&, const ImportMessage&) = default;
};

struct AbbreviationItem {
  std::string Keys;
  std::string Nickname;
  std::string Content;  // the content lines joined with CR LF
  bool Cut = false;     // a line or the content was longer than its limit
  friend bool operator==(const AbbreviationItem&, const AbbreviationItem&) = default;
};

// The items of a file. False when the first line does not begin with the
// marker: the file is not one of ours and nothing is taken from it. An item
// whose file ends before its first content line is not taken. Lines end with
// CR LF, LF or CR.
bool ReadAbbreviationFile(std::string_view bytes, std::vector<AbbreviationItem>& items);

// The new macro of one item, from a cleared record: a hot-key macro when the
// keys name a hot key (in any case), else a Snipword macro, its keys cut to
// 10 characters and characters no Snipword may hold replaced by "#"; the
// content over 5000 characters is cut. Each change is told in a box. A hot
// key that a macro of the file already uses (`inUse`) is warned about and
// the item left out: false.
bool ImportedMacro(const AbbreviationItem& item, const std::vector<foundation::TActivationCode>& inUse, double now,
                   foundation::TMacroRec& out, std::vector<ImportMessage>& messages);

struct TextImportResult {
  bool FormatRefused = false;  // nothing was added
  bool Full = false;           // stopped at 500 macros
  int Added = 0;
};

// The whole import over a file of `count` macros whose activations are
// `inUse`: the messages of one item go to `show` as one box when it is
// reached, each new macro to `append`, which raises the macro count, writes
// the record and answers whether it was written (a failed write, reported
// there, ends the import). A box that asks whether to go on (AskMore)
// answered false shows no more item boxes; the items are still imported.
TextImportResult ImportAbbreviationText(std::string_view bytes, int count,
                                        std::vector<foundation::TActivationCode> inUse, double now,
                                        const std::function<bool(const ImportMessage&)>& show,
                                        const std::function<bool(foundation::TMacroRec&)>& append);

}  // namespace editor
