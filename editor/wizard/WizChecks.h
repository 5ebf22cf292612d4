#pragma once
// The checks the Quick Wizard makes before it leaves a page on Next (and
// before it builds the macro on the last one): per page a list of checks, each
// with when it applies, what it refuses, its message and the control that then
// gets the focus, run in order by one routine that stops at the first refusal.
// Only the page shown is looked at; Back never checks.
//
// The checks show nothing themselves: ValidData hands the refusal back and the
// wizard form shows its box and moves the focus. What they need from the rest
// of the editor (the date and time, the macro table, the file system, a Yes/No
// answer) comes through CheckContext, so tests give fixed answers.
#include <functional>
#include <optional>
#include <string>

#include "editor/wizard/WizAnswers.h"

namespace editor::wizard {

// Every member is set by the caller; the checks call only those their page needs.
struct CheckContext {
  int Kind = 0;  // the wizard kind 1 … 30
  // The clock's date and time (days since 1899-12-30).
  std::function<double()> Now;
  // A macro of global, pop-up menu, system or floating-menu scope is started
  // by hot-key code `code` (0 … 720).
  std::function<bool(int code)> KeyUsedGlobally;
  // Another macro is started by this Snipword (case not minded).
  std::function<bool(const std::string& snipword)> SnipwordInUse;
  std::function<bool(const std::string& path)> FileExists;
  std::function<bool(const std::string& path)> DirExists;
  // A question with Yes and No buttons in a box with this caption; true for Yes.
  std::function<bool(const std::string& question, const std::string& caption)> Ask;
};

// What the wizard shows when it stays on the page.
struct Refusal {
  std::string Message;  // empty: the user answered No to a question, nothing more is shown
  std::string Caption = "Error";
  std::string Focus;  // the control that gets the focus; empty: the focus stays
};

// What the hot-key page leaves for the scope page: a hot key that a global
// macro already has may only play in one window.
enum class ScopeChoice {
  Unchanged,   // not the hot-key page
  GlobalOpen,  // P7Global enabled
  WindowOnly,  // P7Global disabled and P7SpecWin chosen
};

struct CheckOutcome {
  std::optional<Refusal> Refused;
  ScopeChoice Scope = ScopeChoice::Unchanged;
  bool Ok() const { return !Refused; }
};

// Whether the wizard may move on from `page`.
CheckOutcome ValidData(int page, const WizAnswers& answers, const CheckContext& context);

}  // namespace editor::wizard
