#pragma once
// The Help of both programs' windows: a window asks through its context
// (forms::Context::ShowHelp), which each program points at its help pages.
#include <functional>
#include <string>
#include <string_view>

#include "forms/Forms.h"

namespace foundation {

// A Help button's work: the program's help at `keyword`.
void ShowHelp(forms::Form& from, std::string_view keyword);
// A program's ShowHelp: the topic's page of the help folder of `progDir` (the
// shipped files, ProgramDataDir)
// (OpenHelpTopic), with a box on the window when it cannot be opened.
std::function<void(forms::Form&, std::string_view)> HelpPages(std::string progDir);

}  // namespace foundation
