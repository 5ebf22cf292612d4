#pragma once
// The Quick Wizard's build of a new macro on Finish: the answers of the pages
// become a complete record (activation, scope, schedule, mouse activation,
// Snipword options, nickname, icon) with the script of the kind, made of the
// player's tokens. The builder never writes the macro file: the opener appends
// the record when the result says it was saved.
//
// What the build needs beside the pages comes through BuildContext, so that a
// test gives fixed values and the form fills it from the main window.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "editor/wizard/WizAnswers.h"
#include "foundation/DateTimeFormats.h"
#include "foundation/MacroRec.h"
#include "foundation/Settings.h"

namespace editor::wizard {

// A program as a list row shows it and the program it stands for, kept
// together from the list to the record.
struct ProgramPair {
  std::string Name;
  std::string Path;
};

// The pair behind the selected row of `list` (its shown text and its data);
// empty when no row is selected.
ProgramPair ChosenProgram(const WizAnswers& answers, std::string_view list);

struct BuildContext {
  // The cell chosen in page 4's symbol grid (column × 8 + row).
  int SymbolIndex = 75;
  // The date and time formats as pages 18 and 19 list them.
  std::span<const std::string_view> DateFormats = foundation::kDateFormatNames;
  std::span<const std::string_view> TimeFormats = foundation::kTimeFormatNames;
  // The macros of the open file, macro n at n - 1.
  std::span<const foundation::TMacroSummary> Macros;
  // The reserved-key question for a hot-key code: true when the user
  // answered No (the wizard then stays on its last page).
  std::function<bool(int code)> ReservedKeyRefused;
  // The installed programs chosen on page 8 (the macro's program) and on
  // page 32 (the program to launch).
  ProgramPair ScopeProgram;
  ProgramPair StartProgram;
  // The picture chosen on page 10.
  std::string IconName = "MAIN";
  // The Snipword settings "Case Sensative" and "No Remove".
  std::int32_t CaseSensative = 3;
  bool NoRemove = false;
  // The present date and time, days since 1899-12-30.
  double Now = 0;
};

struct WizBuild {
  // False when the build was refused: the wizard stays on its last page.
  bool Built = false;
  // Why, for an "Error" box, and the control to focus; both empty when the
  // user refused a reserved hot key (the question was the message).
  std::string Message;
  std::string Focus;
  // The new macro, as far as it was built.
  foundation::TMacroRec Macro;
  WizResult Result;
};

// The build of Finish for a kind of the wizard from its answers: kinds 1 … 6,
// 8 … 17, 19 … 24 and 30 have their scripts here (kinds 7 and 18 finish
// their capture elsewhere); any other kind gets the record and the
// activation tail with an empty script.
WizBuild FinishUp(int kind, const WizAnswers& answers, const BuildContext& context);

}  // namespace editor::wizard
