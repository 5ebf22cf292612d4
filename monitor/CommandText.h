#pragma once
// Reading LoomRun's command line and the command lines that a second start
// hands over: which switch a parameter is, and the value that follows a
// switch. The reading itself is the shared one of the switches (a value runs
// to the next argument that is a switch of its own); these are its forms for
// a whole line. Both come from outside the program, so neither reads beyond
// the text it is given nor trusts its length.
#include <string>
#include <string_view>

#include "foundation/CommandSwitches.h"

namespace monitor {

using foundation::SwitchOf;
using foundation::SyncMinutesOf;
using foundation::TSwitch;
using foundation::UpperAscii;

// The value after the first parameter that is the switch `sw` ("/F", "/A",
// "/QLX"; letters in any case) in the whole line (the program's path first,
// never a switch), its parameters split at blanks: up to the next parameter
// that is a switch, without outer blanks. Nothing when `sw` does not occur.
bool SwitchValue(std::string_view commandLine, std::string_view sw, std::string& value);

}  // namespace monitor
