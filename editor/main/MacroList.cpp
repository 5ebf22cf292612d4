/*
 * Builds the rows of a macro grid and answers questions about them by row number. MacroListItems
 * gathers plain items from the activation table and the settings record, and MacroListSortOf takes
 * the three sort texts from the same record. Fill filters the items, turns each remaining one into
 * a SortKey and stores the sorted result in rows_. The row queries, the cell texts and the typed
 * search read rows_, so row numbers hold until the next Fill. The typed text lives in searchText_,
 * which Fill leaves alone.
 */
#include "editor/main/MacroList.h"

#include <algorithm>
#include <array>

#include "base/Text1252.h"
#include "foundation/HotKeys.h"
#include "foundation/Settings.h"
#include "hook/GlobData.h"

namespace editor {
namespace {

using namespace foundation;

// The activation kinds and scopes in the numbering of the sort settings.
int ActivationKind(TActivationCode a) {
  // A code without a case of its own counts as a hot key, kind 1.
  switch (a) {
    case acSnipword: return 2;
    case acTimedMacro: return 3;
    case acNone: return 4;
    case acWindowTitle: return 5;
    case acMouseClick: return 6;
    case acFloatingMenu: return 7;
    default: return 1;
  }
}

// A code without a case of its own counts as a window scope, kind 2, just as ScopeText words it.
int ScopeKind(TScopeCode s) {
  switch (s) {
    case scGlobal: return 1;
    case scProgram: return 3;
    case scPopupMenu: return 4;
    case scSystem: return 5;
    case scFloatingMenu: return 6;
    default: return 2;
  }
}

// The position of a kind's digit in its sort setting; a setting that lost
// the digit puts the kind last.
int Rank(std::string_view order, int kind) {
  // With the order "2134567", Snipwords (kind 2) get rank 0 and hot keys (kind 1) rank 1. Kinds
  // must stay single digits for this lookup to work.
  const std::size_t at = order.find(static_cast<char>('0' + kind));
  return at == std::string_view::npos ? 10 : static_cast<int>(at);
}

// One sort key: a rank and a text, compared in that order.
using KeyPart = std::pair<int, std::string>;

// Array and pair compare lexicographically, so a later part counts only when the earlier ones are
// equal in both rank and text.
struct SortKey {
  std::array<KeyPart, 3> Parts;
  friend bool operator<(const SortKey& a, const SortKey& b) { return a.Parts < b.Parts; }
};

SortKey KeyOf(const MacroListItem& m, const MacroListSort& sort) {
  const int kind = ActivationKind(m.Activation);
  KeyPart activation{Rank(sort.Activation, kind), {}};
  // The text stays empty for kinds other than Snipwords and hot keys, so two timed macros, for
  // example, tie here and the next key part decides.
  if (kind == 2) activation.second = base::UpperCase1252(m.Snipword);
  if (kind == 1) activation.second = ActivationText(m.Activation, {});
  const int scope = ScopeKind(m.Scope);
  KeyPart scopePart{Rank(sort.Scope, scope), {}};
  if (scope == 2 || scope == 3) scopePart.second = base::UpperCase1252(m.ScopeTitle);
  KeyPart nickname{0, base::UpperCase1252(m.Nickname)};

  // Missing digits fall back to "1" and "2", so an empty setting sorts by activation, nickname,
  // scope.
  const char first = sort.Primary.empty() ? '1' : sort.Primary[0];
  const char second = sort.Primary.size() > 1 ? sort.Primary[1] : '2';
  // The third key is whichever is left over, so a third digit is not read. A second digit that
  // fits neither test takes the other branch: "11" sorts like "132".
  if (first == '1')
    return second == '2' ? SortKey{{activation, nickname, scopePart}} : SortKey{{activation, scopePart, nickname}};
  if (first == '2')
    return second == '1' ? SortKey{{nickname, activation, scopePart}} : SortKey{{nickname, scopePart, activation}};
  // A first digit other than 1 or 2 ends here, with scope as the first key.
  return second == '2' ? SortKey{{scopePart, nickname, activation}} : SortKey{{scopePart, activation, nickname}};
}

constexpr std::array<std::string_view, kMacroListColumns> kHeaders = {"", "Icon", "Activation", "Nickname",
                                                                      "Scope"};

}  // namespace

std::vector<MacroListItem> MacroListItems(const hook::TGlobData& glob, const TSettingsRec& settings) {
  namespace gd = hook::gd;
  // The count is clamped because it drives the index into settings.Macros below; a negative count
  // gives an empty list.
  const int count = std::clamp(glob.Get(gd::MacroCount), 0, kMaxMacros);
  std::vector<MacroListItem> items;
  items.reserve(static_cast<std::size_t>(count));
  for (int n = 1; n <= count; ++n) {
    // Macro numbers start at 1 in the table, but the summaries are indexed from 0.
    const TMacroSummary& sum = settings.Macros[static_cast<std::size_t>(n - 1)];
    items.push_back({n, glob.Get(gd::MacroActivation, n), static_cast<TScopeCode>(glob.Get(gd::MacroScope, n)),
                     glob.Get(gd::MacroScopeText, n).Str(), sum.Nickname.Str(), sum.Snipword.Str(), sum.Category,
                     glob.Get(gd::MacroEnabled, n) != 0});
  }
  return items;
}

MacroListSort MacroListSortOf(const TSettingsRec& settings) {
  return {settings.PrimarySort.Str(), settings.ActivationSort.Str(), settings.ScopeSort.Str()};
}

std::string HeaderClickSort(int column, std::string_view primary) {
  std::string_view wanted;
  if (column == colActivation) wanted = "132";
  if (column == colNickname) wanted = "213";
  if (column == colScope) wanted = "321";
  // Only the first digits are compared: a click on Activation while the setting is "123" returns
  // an empty text, although "132" differs from it. Other columns leave `wanted` empty and end here
  // too.
  if (wanted.empty() || (!primary.empty() && primary[0] == wanted[0])) return {};
  return std::string(wanted);
}

std::string ActivationText(TActivationCode activation, std::string_view snipword) {
  switch (activation) {
    case acTimedMacro: return "Timed Macro";
    case acSnipword: return std::string(snipword);
    case acNone: return "None";
    case acFloatingMenu: return "Floating Menu";
    case acMouseClick: return "Mouse Click";
    case acWindowTitle: return "Window Title";
    default:
      // The bound keeps the code inside the table of hot key names; a code beyond it gives an
      // empty text.
      return activation <= kLastHotKeyCode ? HotKeyNames()[activation].Str() : std::string();
  }
}

std::string ScopeText(TScopeCode scope, std::string_view scopeTitle) {
  switch (scope) {
    case scGlobal: return "GLOBAL";
    case scProgram: return "Program: " + std::string(scopeTitle);
    case scPopupMenu: return "Popup Menu";
    case scSystem: return "SYSTEM";
    case scFloatingMenu: return "Floating Menu";
    default: return "Window: " + std::string(scopeTitle);
  }
}

void MacroList::Fill(std::vector<MacroListItem> items, const MacroListSort& sort, std::int32_t category) {
  if (category != -1)
    std::erase_if(items, [category](const MacroListItem& m) { return m.Category != category; });
  // Keys are built once per item and sorted together with the item's index, so the upper-casing is
  // not repeated in every comparison.
  std::vector<std::pair<SortKey, std::size_t>> keys;
  keys.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) keys.emplace_back(KeyOf(items[i], sort), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  rows_.clear();
  rows_.reserve(items.size());
  // Each index occurs once in `keys`, so no item is moved from twice.
  for (const auto& k : keys) rows_.push_back(std::move(items[k.second]));
}

const MacroListItem* MacroList::ItemAt(int row) const {
  // The pointer leads into rows_ and goes stale at the next Fill. Row 0, the header, gives null
  // like a row past the end.
  return row >= 1 && row <= Rows() ? &rows_[static_cast<std::size_t>(row - 1)] : nullptr;
}

int MacroList::MacroAt(int row) const {
  const MacroListItem* m = ItemAt(row);
  return m ? m->Macro : 0;
}

int MacroList::ReverseSort(int macro) const {
  for (int row = 1; row <= Rows(); ++row)
    if (MacroAt(row) == macro) return row;
  return -1;
}

std::string MacroList::CellText(int column, int row) const {
  if (column < 0 || column >= kMacroListColumns) return {};
  // The header must be answered before ItemAt, which gives null for row 0.
  if (row == 0) return std::string(kHeaders[static_cast<std::size_t>(column)]);
  const MacroListItem* m = ItemAt(row);
  if (!m) return {};
  switch (column) {
    // This is the position in the list, which changes with sorting, not the macro's number in the
    // file.
    case colNumber: return std::to_string(row);
    case colActivation: return ActivationText(m->Activation, m->Snipword);
    case colNickname: return m->Nickname;
    case colScope: return ScopeText(m->Scope, m->ScopeTitle);
    default: return {};
  }
}

bool MacroList::Inactive(int row) const {
  const MacroListItem* m = ItemAt(row);
  return m && !m->Active;
}

void MacroList::KeyDown(int virtualKey) {
  // 17 is Ctrl and 18 is Alt; 33 to 40 run from Page Up to the Down arrow and include End and
  // Home.
  if (virtualKey == 17 || virtualKey == 18 || (virtualKey >= 33 && virtualKey <= 40)) searchText_.clear();
}

int MacroList::KeyPress(std::uint8_t c) {
  if (c == '\t' || c == '\n' || c == '\r' || c == 27) {
    searchText_.clear();
    return -1;
  }
  // Backspace shortens the text and searches again; once the text is empty, DoSearchIt returns -1
  // and the selection stays.
  if (c == 8) {
    if (searchText_.empty()) return -1;
    searchText_.pop_back();
  } else {
    if (searchText_.size() >= kMaxSearchText) return -1;
    // The character is kept even when no row matches, so further typing finds nothing until
    // Backspace or a clearing key.
    searchText_.push_back(static_cast<char>(base::UpperChar1252(c)));
  }
  return DoSearchIt();
}

int MacroList::DoSearchIt() const {
  // Without this check an empty text would be a prefix of the first row and select it.
  if (searchText_.empty()) return -1;
  for (int row = 1; row <= Rows(); ++row) {
    const MacroListItem& m = rows_[static_cast<std::size_t>(row - 1)];
    // Both sides are upper-cased, so typing "ti" finds "Timed Macro". The scan starts at the top,
    // so the first match in display order wins.
    if (base::UpperCase1252(ActivationText(m.Activation, m.Snipword)).starts_with(searchText_)) return row;
  }
  return -1;
}

}  // namespace editor
