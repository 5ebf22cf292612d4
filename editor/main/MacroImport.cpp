/*
 * Turns the records of three import file types into this program's macro records, in two stages.
 * ListImportFile cuts the bytes into fixed-size records and lists the usable ones under their
 * numbers in the file, with notes on what was left out. ConvertImportRecord then builds one macro
 * from a chosen record, rewriting its script as tokens or its menu items as new macro numbers
 * where needed. PositionAmong ties the stages together: a record's place among the chosen ones
 * decides the number it gets.
 */
#include "editor/main/MacroImport.h"

#include <algorithm>
#include <utility>

#include "base/Text1252.h"
#include "editor/main/MacroList.h"
#include "foundation/TokenFields.h"
#include "foundation/Utils.h"

namespace editor {

using namespace foundation;

ImportFileType ImportTypeOfName(std::string_view name) {
  // Keeps size() - 4 from wrapping round on a short name. Only the last four characters count, in
  // either case, so "macros.klx" is Klx.
  if (name.size() < 4) return ImportFileType::Unknown;
  const std::string ext = base::UpperCase1252(name.substr(name.size() - 4));
  if (ext == ".KLX") return ImportFileType::Klx;
  if (ext == ".KQ2") return ImportFileType::Kq2;
  if (ext == ".SNP") return ImportFileType::Snp;
  return ImportFileType::Unknown;
}

std::size_t ImportRecordSize(ImportFileType type) {
  switch (type) {
    case ImportFileType::Klx: return kMacroRecSize;
    case ImportFileType::Kq2: return kKeyquillRecSize;
    case ImportFileType::Snp: return kSnpFileRecSize;
    case ImportFileType::Unknown: break;
  }
  // Zero means that the type has no record layout; callers must test for it before dividing by the
  // size.
  return 0;
}

ImportListing ListImportFile(std::string_view bytes, ImportFileType type) {
  ImportListing out;
  const std::size_t size = ImportRecordSize(type);
  if (size == 0) return out;
  // Only whole records are read. With a record size of 100, a file of 250 bytes gives two records
  // and sets PartialTail.
  const std::size_t records = bytes.size() / size;
  out.PartialTail = bytes.size() % size != 0;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < records; ++i) {
    const std::uint8_t* at = data + i * size;
    // The raw bytes are tested before anything is decoded. The last arm can only be Snp, because
    // Unknown has already returned with size 0.
    const bool damaged = type == ImportFileType::Klx   ? TMacroRec::Damaged(at)
                         : type == ImportFileType::Kq2 ? TKeyquillRec::Damaged(at)
                                                       : TSnpFileRec::Damaged(at);
    if (damaged) {
      ++out.Damaged;
      continue;
    }
    ImportEntry e;
    // The number counts from 1 over all records, including damaged and skipped ones. If record 2
    // is damaged, the list shows 1 and 3, and the numbers still lead back to the right bytes.
    e.Record = static_cast<int>(i + 1);
    switch (type) {
      case ImportFileType::Klx: {
        TMacroRec r = TMacroRec::Decode(at);
        // Taken before BringIntoRange can alter the record, so the list shows the activation code
        // as the file has it.
        e.Activation = r.Activation;
        BringIntoRange(r, {});
        // The continue belongs to the for loop: a system macro is left out without being counted
        // as damaged.
        if (r.Scope == scSystem) continue;
        e.Nickname = r.Nickname.Str();
        e.Scope = r.Scope;
        e.Title = r.Title.Str().substr(0, 20);
        e.Snipword = r.Snipword.Str();
        break;
      }
      case ImportFileType::Kq2: {
        const TKeyquillRec r = TKeyquillRec::Decode(at);
        e.Nickname = r.Nickname.Str();
        // Uses the same mapping as the conversion, so the list shows the scope that the macro will
        // really get.
        e.Scope = KeyquillScope(r.Scope);
        e.Activation = r.Activation;
        e.Title = r.Title.Str().substr(0, 20);
        break;
      }
      case ImportFileType::Snp:
        e.Scope = scGlobal;
        e.Activation = acSnipword;
        e.Snipword = TSnpFileRec::Decode(at).Snipword.Str();
        break;
      case ImportFileType::Unknown: break;
    }
    // Tested only once a further usable record has turned up, so a file with exactly
    // kMaxImportEntries of them is not reported as cut. Damaged records after the cut are not
    // counted.
    if (static_cast<int>(out.Entries.size()) == kMaxImportEntries) {
      out.Cut = true;
      break;
    }
    out.Entries.push_back(std::move(e));
  }
  return out;
}

std::string ImportListingNotes(const ImportListing& listing) {
  std::vector<std::string> notes;
  if (listing.Damaged == 1) notes.emplace_back(kImportDamagedOneText);
  if (listing.Damaged > 1)
    notes.push_back(std::string(kImportDamagedText) + std::to_string(listing.Damaged) + std::string(kImportDamagedTail));
  if (listing.PartialTail) notes.emplace_back(kImportPartialText);
  if (listing.Cut) notes.emplace_back(kImportListCutText);
  std::string text;
  // Puts a blank line between notes but none before the first; a listing without problems gives an
  // empty text.
  for (const std::string& note : notes) text += (text.empty() ? "" : "\n\n") + note;
  return text;
}

bool IsHotKeyCode(TActivationCode code) { return code <= kLastHotKeyCode; }

std::string ImportActivationText(TActivationCode activation, std::string_view snipword) {
  // Codes that KnownActivation rejects never reach ActivationText, which matters because the list
  // carries codes straight from the file.
  return KnownActivation(activation) ? ActivationText(activation, snipword) : "Unknown";
}

std::string ImportScopeText(TScopeCode scope, std::string_view title) {
  switch (scope) {
    case scGlobal: return "GLOBAL";
    case scPopupMenu: return "POPUP MENU";
    case scFloatingMenu: return "FLOATING MENU";
    default: return std::string(title.substr(0, 20));
  }
}

// Gives the place counted from 1, or 0 when n is absent: in {4, 9, 2} the number 9 gives 2. A
// repeated number gives its first place.
int PositionAmong(const std::vector<int>& chosen, int n) {
  const auto it = std::find(chosen.begin(), chosen.end(), n);
  return it == chosen.end() ? 0 : static_cast<int>(it - chosen.begin()) + 1;
}

void RenumberExportedMenu(TMacroRec& menu, const std::vector<int>& chosenMacros) {
  // An exported file numbers its macros by their place among the chosen ones, so the items must
  // follow. An item that is not exported maps to 0.
  RenumberMenu(menu, [&](int item) { return PositionAmong(chosenMacros, item); });
}

std::string ClipboardScript(std::string_view text, bool clipboard) {
  if (!clipboard) return std::string(text);
  // A token that cannot be written adds nothing to the script.
  const auto plain = [](TokenId id) { return WriteToken(BlankToken(id)).value_or(std::string()); };
  // Tokens without fields: written once for a whole import.
  static const std::string before = plain(TokenId::BegClip);
  static const std::string after = plain(TokenId::EndClip) + plain(TokenId::ClipP);
  std::string script;
  script.reserve(before.size() + text.size() + after.size());
  return script.append(before).append(text).append(after);
}

namespace {

constexpr std::string_view kLaunchMark = "<LAUNCH>";
constexpr std::string_view kParamMark = "<PARAM>";
// The launch line is read from the script's first characters; the program
// starts at its tenth.
constexpr std::size_t kLaunchLine = 255;
// The mark fills indexes 0 to 7 and the character at index 8 is skipped, so the program begins at
// index 9.
constexpr std::size_t kProgramStart = 9;

std::optional<std::string> TextToken(TokenId id, std::string_view field, std::string text) {
  TokenFields t = BlankToken(id);
  t.SetText(FieldName(field), std::move(text));
  return WriteToken(t);
}

// Without "<PARAM>" the rest of the line is the program. With it, the text after the mark is the
// folder: "<LAUNCH> a.exe<PARAM>C:\x" has the mark at 14, giving program "a.exe" and folder
// "C:\x".
std::optional<std::string> LaunchScript(std::string_view script) {
  const std::size_t launch = script.find(kLaunchMark);
  const std::string_view line = script.substr(0, kLaunchLine);
  const auto from = [&](std::size_t start, std::size_t end) {
    // Yields an empty text for an empty or reversed range; substr would throw if a very short line
    // ended before start.
    return start < end ? std::string(line.substr(start, end - start)) : std::string();
  };
  std::size_t param = line.find(kParamMark);
  // A "<PARAM>" before the launch belongs to no program.
  if (param != std::string_view::npos && param < launch) param = std::string_view::npos;
  if (param == std::string_view::npos) return TextToken(TokenId::Launch, "program", from(kProgramStart, line.size()));
  const auto folder = TextToken(TokenId::ChDir, "folder", from(param + kParamMark.size(), line.size()));
  const auto program = TextToken(TokenId::Launch, "program", from(kProgramStart, param));
  // If either token cannot be written, the whole script is given up, so that no program is
  // launched without its folder.
  if (!folder || !program) return std::nullopt;
  // The folder change comes first, so that it is in force when the program starts.
  return *folder + *program;
}

}  // namespace

TScopeCode KeyquillScope(TScopeCode scope) {
  // Menus and system macros keep no script in our record, so such a
  // record would turn its script into menu items: it comes as a global macro.
  return scope == scWindow || scope == scProgram ? scope : scGlobal;
}

namespace {

std::string Quoted(std::string_view nickname) { return "\"" + std::string(nickname) + "\""; }

}  // namespace

std::optional<std::string> KeyquillScript(const TKeyquillRec& rec) {
  std::optional<std::string> script;
  // A launch mark takes precedence, and the clipboard flag is then ignored.
  if (rec.Script.find(kLaunchMark) != std::string::npos) script = LaunchScript(rec.Script);
  else script = ClipboardScript(rec.Script, rec.ClipboardFlag != 0);
  // Measured after the conversion, because the added tokens can push a script over the limit that
  // fitted before.
  if (script && script->size() > kMaxScriptLength) return std::nullopt;
  return script;
}

ImportedMacro ConvertImportRecord(ImportFileType type, const std::uint8_t* record,
                                  const std::vector<int>& chosenRecords, int countBefore, double now,
                                  const TRangeDefaults& defaults) {
  // Ends with either Rec or Refusal filled, or neither for Unknown. The record must be a complete
  // one of the given type; damage is tested in ListImportFile, not here.
  ImportedMacro out;
  switch (type) {
    case ImportFileType::Klx: {
      TMacroRec r = TMacroRec::Decode(record);
      // The import file's categories mean nothing in this file.
      r.Category = 0;
      if (r.IsMenu()) {
        // In a menu the Snipword field holds option letters: the first stands for the tray menu,
        // the fourth for the floating one, so "YNNY" sets both. The size tests cover shorter
        // texts.
        const std::string_view options = r.Snipword.View();
        out.TrayMenu = options.size() >= 1 && options[0] == 'Y';
        out.FloatMenu = options.size() >= 4 && options[3] == 'Y';
        RenumberMenu(r, [&](int item) {
          const int k = PositionAmong(chosenRecords, item);
          // With 10 macros present and records {3, 7} chosen, item 7 is second and becomes 12.
          // This holds only if the macros are added in chosen order after the existing ones. Items
          // not chosen, or landing beyond kMaxMacros, become 0.
          return k > 0 && countBefore + k <= kMaxMacros ? countBefore + k : 0;
        });
      }
      out.Rec = std::move(r);
      break;
    }
    case ImportFileType::Kq2: {
      const TKeyquillRec k = TKeyquillRec::Decode(record);
      std::optional<std::string> script = KeyquillScript(k);
      if (!script) {
        const std::string limit = NumToStrCommas(1, 0, kMaxScriptLength).Str();
        out.Refusal = "The macro " + Quoted(k.Nickname.View()) +
                      " cannot be imported: its script would not fit the " + limit +
                      " character limit as a Keyloom script.";
        break;
      }
      TMacroRec r;
      r.Script = std::move(*script);
      r.Nickname = k.Nickname.View();
      r.Title = k.Title.View();
      r.Activation = k.Activation;
      r.Scope = KeyquillScope(k.Scope);
      r.Active = k.Active;
      r.ScriptLength = k.ScriptLength;
      r.TopmostOnly = k.TopmostOnly;
      r.SchedKind = k.SchedKind;
      r.SchedDays = k.SchedDays;
      r.SchedHour = k.SchedHour;
      r.SchedMinute = k.SchedMinute;
      r.SchedMonth = k.SchedMonth;
      r.SchedDay = k.SchedDay;
      r.SchedPastHour = k.SchedPastHour;
      r.SchedMinutes = k.SchedMinutes;
      r.SchedWeekday = k.SchedWeekday;
      r.SchedYear = k.SchedYear;
      r.SchedPM = k.SchedPM;
      // From here on the values are fixed ones or the time passed in, not taken from the Keyquill
      // record.
      r.IconName = "MAIN";
      r.LastModified = now;
      r.SnipCase = 3;
      r.SnipKeep = 1;
      out.Rec = std::move(r);
      break;
    }
    case ImportFileType::Snp: {
      const TSnpFileRec s = TSnpFileRec::Decode(record);
      TMacroRec r;
      r.Script = ClipboardScript(s.ExpansionText, s.ClipboardFlag != 0);
      r.Snipword = s.Snipword.View();
      r.Activation = acSnipword;
      r.Scope = scGlobal;
      r.Active = s.Active;
      r.ScriptLength = s.ScriptLength;
      r.IconName = "MAIN";
      // The schedule is filled with fixed values, since none is taken from the snipword record.
      r.SchedKind = 1;
      r.SchedMonth = 1;
      r.SchedDay = 1;
      r.SchedPastHour = 15;
      r.SchedMinutes = 15;
      r.SchedWeekday = 1;
      r.SchedYear = 1998;
      r.SchedPM = 1;
      r.TopmostOnly = 1;
      r.LastModified = now;
      r.SnipCase = 3;
      r.SnipKeep = 1;
      out.Rec = std::move(r);
      break;
    }
    case ImportFileType::Unknown: break;
  }
  // Runs last, once all fields are set, so that each type of import passes the same range check; a
  // refused macro has no record to check.
  if (out.Rec) BringIntoRange(*out.Rec, defaults);
  return out;
}

}  // namespace editor
