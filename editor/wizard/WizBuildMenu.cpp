/*
 * Builds macros out of other macros or one ready command. CombinedScript and SingleCommandScript
 * hand back a script or a message with the control to focus, while WriteMenuFields writes straight
 * into the record and the result and cannot refuse. A menu keeps its macros as numbers in the
 * record, not as script text.
 */
#include "editor/wizard/WizBuildMenu.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "base/Number.h"
#include "editor/commands/DialogEngine.h"
#include "editor/wizard/WizBuild.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"

namespace editor::wizard {
namespace {

// The number a list row stands for (its data); 0 when there is none.
int RowNumber(const std::vector<std::string>& data, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= data.size()) return 0;
  const std::string& text = data[static_cast<std::size_t>(row)];
  int n = 0;
  // The whole text must be a number: "12" gives 12, but "12x" gives 0, which the menu build skips.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  return error == std::errc{} && end == text.data() + text.size() ? n : 0;
}

}  // namespace

KindScript CombinedScript(const WizAnswers& answers) {
  KindScript out;
  for (const std::string& nickname : answers.Items("P64NewBox")) {
    foundation::TokenFields f = foundation::BlankToken(foundation::TokenId::MacRun);
    f.SetText("nickname", nickname);
    // The first nickname that cannot be written ends the build. The tokens before it stay in
    // Script, so Ok() decides whether the script may be used.
    if (const std::optional<std::string> token = foundation::WriteToken(f)) {
      out.Script += *token;
      continue;
    }
    // A nickname the token cannot carry would run some other macro, or none.
    const std::optional<std::string> why = commands::SplitRefusal(
        nickname, commands::SplittingTexts(foundation::TokenId::MacRun, "nickname"));
    out.Message = why ? *why : "The macro \"" + nickname + "\" cannot be run from another macro.";
    out.Focus = "P64NewBox";
    return out;
  }
  return out;
}

KindScript SingleCommandScript(const BuildContext& context) {
  KindScript out;
  if (context.ChosenCommand.empty()) {
    out.Message = "A macro command has not been chosen yet.";
    out.Focus = "P58Choose";
    return out;
  }
  out.Script = context.ChosenCommand;
  return out;
}

void WriteMenuFields(const WizAnswers& answers, foundation::TMacroRec& m, WizResult& result) {
  const bool floating = answers.Chosen("P87Yes");
  // A floating menu is never a tray menu, since the tray also needs "P87No".
  const bool tray = answers.Chosen("P52Yes") && answers.Chosen("P87No");
  const bool icons = answers.Chosen("P51Icons");
  m.Scope = floating ? foundation::scFloatingMenu : foundation::scPopupMenu;
  result.IsFloating = floating;
  result.TrayChanged = tray;
  // In the tray or not, how the rows show (macro text, icons, nickname and
  // scope), and the icon size 16 × 16 … 64 × 64.
  const int size = std::clamp(answers.Index("P88IconSize"), 0, 4);
  // The clamp keeps the last character within '0' to '4', even for an index of -1 when nothing is
  // selected. A tray menu with icons and size index 2 gives "Y22".
  m.Snipword = std::string{tray ? 'Y' : 'N', answers.Chosen("P51Text") ? '1' : icons ? '2' : '3',
                           static_cast<char>('0' + size)};
  // Without icons the record's row length and direction stay as they were.
  if (icons) {
    m.MenuPerRow = static_cast<std::uint16_t>(base::ReadLenientInt(commands::TrimBlanks(answers.Text("P88NumPerRow"))));
    m.MenuVertical = answers.Chosen("P88Vert") ? 1 : 0;
  }
  // The old script and items are cleared first, so the count starts at 0 and no earlier number
  // remains behind it.
  m.Script.clear();
  m.ScriptLength = 0;
  m.MenuItems = {};
  m.MenuCount = 0;
  const std::vector<std::string> data = answers.Data("P50Macros");
  for (int row : answers.Selected("P50Macros")) {
    const int macro = RowNumber(data, row);
    // Rows without a usable number take no slot, and once MenuItems is full further rows are
    // dropped silently.
    if (macro <= 0 || m.MenuCount >= m.MenuItems.size()) continue;
    m.MenuItems[m.MenuCount++] = static_cast<std::uint16_t>(macro);
  }
}

}  // namespace editor::wizard
