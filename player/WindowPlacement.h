#pragma once
// What the window and program commands decide before they touch the
// desktop: where a size or position token puts its window, and how a launch
// text becomes a program with its argument vector or a document for the
// desktop to open.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TokenGrammar.h"
#include "platform/Types.h"

namespace player {

// The new frame of a window of frame `r` on a screen of `screen` for one of
// the size and position tokens with its field values a and b; nothing for
// another token. Sizes keep the position, moves keep the size.
std::optional<platform::Rect> PlacedWindow(foundation::TokenId id, std::int64_t a, std::int64_t b,
                                           const platform::Rect& r, platform::Size screen);

// The parameters of a launch split into arguments the way a command line is:
// at blanks, except inside double quotes, which group and are dropped.
std::vector<std::string> SplitParameters(std::string_view parameters);

// Whether a launch runs the file rather than handing it to the desktop's
// opener, decided as a file manager does, without running it: an executable
// regular file of a program type, a system program (ELF) or a script (a "#!"
// line) whose name is not a document's. A document type (text, PDF, picture,
// office file, ...) is no program even with the execute bit.
bool IsProgramFile(std::string_view path);

// The first file named `file` in the folders of `pathVariable` (":"-separated;
// an empty entry is the current folder), or nothing: with `executable`, an
// executable regular file (what a shell would run by the name, whatever its
// type); without, any file or folder.
std::optional<std::string> FindOnPath(std::string_view file, std::string_view pathVariable, bool executable = true);
// The program's PATH environment variable.
std::string PathVariable();

// How a launch text is started.
struct StartPlan {
  // A program started directly with its arguments; otherwise a document,
  // folder or address handed to the desktop with the parameters as they stand.
  bool Program = true;
  std::string File;  // the program's path as found, or the target as written
  std::vector<std::string> Args;
  std::string Parameters;
};
// One rule for every way a file is named: a name without a folder is found
// first along `pathVariable` as a shell finds a command, then in the current
// folder, then as any file or folder along `pathVariable`. The file found, or
// the one named by its path, decides: a program file (IsProgramFile) starts as
// a program, by its path; an existing document (executable or not) or folder,
// and an address ("scheme://…", "www.…", "mailto:…"), goes to the desktop;
// anything else is tried as a program, whose start then fails when it is
// nowhere.
StartPlan PlanStart(std::string_view file, std::string_view parameters, std::string_view pathVariable);

// The reason of a failed launch, as the launch error message words it.
std::string LaunchFailureReason(int answer);
// The answer a failed start gives: 2 when the file is nowhere, 31 for a
// document no program opens, 5 for a program that would not start.
int LaunchFailureAnswer(const StartPlan& plan);

}  // namespace player
