#pragma once
// The display texts of script lines: one row per token and sub-code, giving
// the command kind of the line and the text that follows the kind's name.
// The parser builds every command line's display from here, and the command
// dialogs' bridges build the display of the lines they make from the same
// rows, so a line reads the same however it was made.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/TokenFields.h"

namespace editor::script {

struct DisplayRow {
  foundation::TokenId Id;
  std::string_view SubField;  // the field whose value picks the row; empty: none
  int From = 0, To = 0;       // the values of SubField this row serves
  int Kind = 0;               // the command kind of the line
  // What follows the kind's name. "{how:field}" stands for a field's value:
  // N whole number, T text, NV number or "variable N" + number, R0 and R2
  // decimals, tail file name after the last folder, cut50/cut40/head15/head25
  // a text's beginning; the other forms are the few displays that need more
  // than one field (see DisplayTexts.cpp).
  std::string_view Template;
};

std::span<const DisplayRow> DisplayRows();

// The row that serves these fields, or null: a token of no kind, or a
// sub-code outside the listed values.
const DisplayRow* FindDisplayRow(const foundation::TokenFields& fields);

struct LineLook {
  int Kind = 0;
  std::string Display;
};

// The kind and display text of a command line with these fields; nothing
// when no row serves them.
std::optional<LineLook> LookOf(const foundation::TokenFields& fields);

// The rows where a line just made by its command dialog reads otherwise than
// the same line read from a script (a long web address cut, the desktop
// dialog's own names of its choices, the file and folder name sources); such
// a line shows the script's text once the script is read again.
std::span<const DisplayRow> MadeDisplayRows();

// The kind and display text of a line a command dialog has just made.
std::optional<LineLook> MadeLookOf(const foundation::TokenFields& fields);

// The display of a "Text Type" line: the run's first 50 characters, with
// "..." only when the run is longer than 53.
std::string TextTypeDisplay(std::string_view run);

inline constexpr std::string_view kDisabledDisplay = "Disabled Line";

// The display of a line that keeps a token the editor has no command for.
std::string KeptDisplay(std::string_view bytes);

// The moment the date and time lines show their formats with: 30 March 1998,
// 15:04:23.
inline constexpr double kSampleMoment = 35884.0 + (15 * 3600 + 4 * 60 + 23) / 86400.0;

}  // namespace editor::script
