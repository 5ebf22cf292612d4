#pragma once
// Splitting a command line into its arguments the way the programs' own
// command lines are split, with no shell anywhere: blanks separate
// arguments; double quotes group blanks into one argument and are removed;
// inside quotes, two quotes give one literal quote; 2n backslashes before a
// quote give n backslashes and the quote acts, 2n+1 give n backslashes and
// a literal quote; other backslashes are plain characters.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace platform
