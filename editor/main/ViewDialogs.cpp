/*
 * Two dialogs that edit the settings for how the macro list looks and is sorted. Both copy the
 * current state into their controls in FormShow and write to the shared settings record only in
 * OkButtonClick, so Cancel leaves it alone. OK then saves the settings, posts the player a command
 * to read them again and has the main window apply them through MainLink. The sort orders are
 * stored as strings of digits, which the helpers below turn into list rows and back.
 */
#include "editor/main/ViewDialogs.h"

#include <array>
#include <string_view>
#include <vector>

#include "base/Number.h"
#include "editor/commands/DialogEngine.h"
#include "editor/main/DialogButtons.h"
#include "editor/main/FontData.h"
#include "foundation/ProgramContext.h"
#include "foundation/Utils.h"

namespace editor {
namespace {

using foundation::TRunCommand;

constexpr int kMinCategoryWidth = 120;

// A width typed into the dialog: a whole number, else 0.
int WidthOf(const forms::Edit& edit) {
  bool whole = false;
  const std::int64_t value = base::ReadLenientInt(foundation::TrimStr(edit.Text()).View(), &whole);
  // Zero serves as the one answer for all bad input, so callers need only test for a positive
  // width. The upper bound keeps the cast to int in range.
  return whole && value > 0 && value < 100000 ? static_cast<int>(value) : 0;
}

// The names of the three lists, by digit (1 first).
constexpr std::array<std::string_view, 3> kPrimaryNames = {"Activation", "Nickname", "Scope"};
constexpr std::array<std::string_view, 7> kActivationNames = {"Hot Key",      "Snipword",    "Timed Macro",  "None",
                                                              "Window Title", "Mouse Click", "Floating Menu"};
constexpr std::array<std::string_view, 6> kScopeNames = {"Global",     "Specific Window", "Specific Program",
                                                         "PopUp Menu", "System",          "Floating Menu"};

// Each digit is a position in `names`, counted from 1: "213" over the primary names gives
// Nickname, Activation, Scope. Characters that name no entry are skipped, so a damaged setting
// gives a shorter list rather than a bad index.
template <std::size_t K>
void FillByDigits(forms::ListBox& list, const std::array<std::string_view, K>& names, std::string_view digits) {
  std::vector<std::string> rows;
  for (char d : digits) {
    const int i = d - '1';
    if (i >= 0 && i < static_cast<int>(K)) rows.emplace_back(names[static_cast<std::size_t>(i)]);
  }
  list.SetItems(rows);
}

// The inverse of FillByDigits: the rows Nickname, Activation, Scope give "213". Rows are found by
// their text, so the names within one table must differ, and a table may hold at most nine for the
// result to stay one digit per row.
template <std::size_t K>
std::string DigitsOf(const forms::ListBox& list, const std::array<std::string_view, K>& names) {
  std::string digits;
  for (const std::string& row : list.Items())
    for (std::size_t i = 0; i < K; ++i)
      if (names[i] == row) {
        digits += static_cast<char>('1' + i);
        break;
      }
  return digits;
}

// Swaps the selected row with its neighbour; with no selection, or at the end of the list, nothing
// happens. The selection is set after the new rows, so it follows the moved row and repeated
// clicks carry it further.
void Move(forms::ListBox& list, int by) {
  const int from = list.ItemIndex();
  const int to = from + by;
  if (from < 0 || to < 0 || to >= list.Count()) return;
  std::vector<std::string> rows = list.Items();
  std::swap(rows[static_cast<std::size_t>(from)], rows[static_cast<std::size_t>(to)]);
  list.SetItems(rows);
  list.SetItemIndex(to);
}

// With no selection the index is negative and both buttons go off. In a list of three, row 0
// allows only Down, row 1 both and row 2 only Up.
void EnableButtons(const forms::ListBox& list, forms::Button& up, forms::Button& down) {
  const int i = list.ItemIndex();
  up.SetEnabled(i > 0);
  down.SetEnabled(i >= 0 && i < list.Count() - 1);
}

}  // namespace

// Appearance ------------------------------------------------------------------

TDoAppear::TDoAppear(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("Appearance");
  SetClientSize(362, 216);
  for (forms::Edit* e : {&Col1Wid, &Col2Wid, &Col3Wid, &CatWid}) e->SetMaxLength(4);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  GridFont.OnClick = [this] { GridFontClick(); };
  GridTitleFont.OnClick = [this] { GridTitleFontClick(); };
  Created();
}

void TDoAppear::FormShow() {
  const foundation::TSettingsRec& s = link_.Program().Settings;
  gridFont_ = s.GridFont;
  titleFont_ = s.GridTitleFont;
  // Kept from the opening of the dialog because OK overwrites the setting before AppearanceApplied
  // is told the earlier state.
  showCategoryBefore_ = s.ShowCategory;
  // The widths come from the window's current layout and not from the settings record, so OK
  // without edits stores the widths the window reports.
  const MainLink::ListLayout layout = link_.CurrentLayout();
  Col1Wid.SetText(std::to_string(layout.Col1));
  Col2Wid.SetText(std::to_string(layout.Col2));
  Col3Wid.SetText(std::to_string(layout.Col3));
  (s.UseSpeed ? SpeedButtons : LetteredButtons).SetChecked(true);
  ShowIcons.SetChecked(s.ShowIcons);
  ShowCats.SetChecked(s.ShowCategory);
  // A layout without a category width shows the minimum, which OK accepts as it stands.
  CatWid.SetText(std::to_string(layout.CatWidth > 0 ? layout.CatWidth : kMinCategoryWidth));
}

void TDoAppear::GridFontClick() {
  forms::FontDialog dialog;
  dialog.Font = SpecOf(gridFont_);
  dialog.Effects = false;
  std::optional<forms::FontSpec> chosen = ChooseFont(dialog);
  // A cancelled font dialog leaves the font chosen so far.
  if (!chosen) return;
  // The list draws its rows plain or bold only.
  chosen->Italic = chosen->Underline = chosen->StrikeOut = false;
  gridFont_ = DataOf(*chosen);
}

void TDoAppear::GridTitleFontClick() {
  forms::FontDialog dialog;
  dialog.Font = SpecOf(titleFont_);
  const std::optional<forms::FontSpec> chosen = ChooseFont(dialog);
  if (chosen) titleFont_ = DataOf(*chosen);
}

// All widths are checked before the first setting is written. A refused value therefore changes
// nothing, and the dialog stays open with the focus on the field at fault.
void TDoAppear::OkButtonClick() {
  std::array<int, 3> widths{};
  const std::array<forms::Edit*, 3> edits = {&Col1Wid, &Col2Wid, &Col3Wid};
  for (std::size_t i = 0; i < edits.size(); ++i) {
    widths[i] = WidthOf(*edits[i]);
    if (widths[i] > 0) continue;
    MessageBox("Invalid width specified.", "Error");
    edits[i]->SetFocus();
    return;
  }
  // With the categories switched off, the typed width is neither checked nor kept; the minimum of
  // 120 is stored instead.
  int catWidth = kMinCategoryWidth;
  if (ShowCats.Checked()) {
    catWidth = WidthOf(CatWid);
    if (catWidth < kMinCategoryWidth) {
      MessageBox("Category width must be at least 120.", "Error");
      CatWid.SetFocus();
      return;
    }
  }
  foundation::TProgramContext& program = link_.Program();
  foundation::TSettingsRec& s = program.Settings;
  s.CategoryWidth = catWidth;
  s.Col1Width = widths[0];
  s.Col2Width = widths[1];
  s.Col3Width = widths[2];
  s.GridTitleFont = titleFont_;
  s.GridFont = gridFont_;
  s.ShowIcons = ShowIcons.Checked();
  s.ShowCategory = ShowCats.Checked();
  s.UseSpeed = SpeedButtons.Checked();
  link_.AppearanceApplied(showCategoryBefore_);
  foundation::SaveMainWindowSettings(program);
  foundation::SaveGridTitleFontSettings(program);
  foundation::SaveGridFontSettings(program);
  // Posted after the three saves, since it asks the player to read what they have written.
  link_.PostToPlayer(TRunCommand::ReadMainWindowSettings);
  SetModalResult(forms::mrOk);
}

// Sort Order ------------------------------------------------------------------

TSortOrder::TSortOrder(forms::Owner owner, MainLink& link) : Form(owner), link_(link) {
  SetCaption("Sort Order");
  SetClientSize(428, 326);
  WireButtons(*this, OkButton, CancelButton, [this] { OkButtonClick(); });
  HelpButton.OnClick = [this] { commands::ShowHelp(*this, "Sort Order"); };
  // The handlers hold references to the lists, which works because lists and buttons are members
  // of the same form. Each move is followed by EnableDisable, as the row may have reached an end
  // of its list.
  const auto wire = [this](forms::ListBox& list, forms::Button& up, forms::Button& down) {
    up.OnClick = [this, &list] { Move(list, -1), EnableDisable(); };
    down.OnClick = [this, &list] { Move(list, 1), EnableDisable(); };
    list.OnClick = [this] { EnableDisable(); };
  };
  wire(Primary, PrimaryUp, PrimaryDown);
  wire(Activation, ActUp, ActDown);
  wire(Scope, ScopeUp, ScopeDown);
  Created();
}

void TSortOrder::FormShow() {
  const foundation::TSettingsRec& s = link_.Program().Settings;
  FillByDigits(Primary, kPrimaryNames, s.PrimarySort.View());
  FillByDigits(Activation, kActivationNames, s.ActivationSort.View());
  FillByDigits(Scope, kScopeNames, s.ScopeSort.View());
  SortHeader.SetChecked(s.SortHeader);
  // Needed after the lists are filled, because the button states depend on their rows and
  // selection.
  EnableDisable();
}

void TSortOrder::EnableDisable() {
  EnableButtons(Primary, PrimaryUp, PrimaryDown);
  EnableButtons(Activation, ActUp, ActDown);
  EnableButtons(Scope, ScopeUp, ScopeDown);
}

void TSortOrder::OkButtonClick() {
  foundation::TSettingsRec& s = link_.Program().Settings;
  // Rebuilt from the visible rows, so characters that FillByDigits skipped are gone from the
  // setting after OK.
  s.PrimarySort = DigitsOf(Primary, kPrimaryNames);
  s.ActivationSort = DigitsOf(Activation, kActivationNames);
  s.ScopeSort = DigitsOf(Scope, kScopeNames);
  s.SortHeader = SortHeader.Checked();
  // Saving comes before the message to the player, which asks it to read these settings again.
  foundation::SaveMiscSettings(link_.Program());
  link_.PostToPlayer(TRunCommand::ReadMiscSettings);
  link_.SortApplied();
  SetModalResult(forms::mrOk);
}

}  // namespace editor
