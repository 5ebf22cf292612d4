#pragma once
// The files Keyloom ships (help pages, the program's icon, the sample macro
// file, sounds), kept apart from the user's data folder: an install puts them
// in share/keyloom-program beside its bin folder and replaces them on every
// install, so that installing again never touches a file of the user's; a
// program run from its build tree reads them from the source tree.
#include <string>
#include <string_view>

namespace platform {
class ProcessService;
}  // namespace platform

namespace foundation {

// The folder of the shipped files, without a trailing "/", for the program
// running from `executableDir` (ProcessService::ExecutableDir).
std::string ProgramDataDir(std::string_view executableDir);
std::string ProgramDataDir(platform::ProcessService& processes);

// Makes `path` a new file of the user's alone (mode 0600) holding `bytes`, as
// a shipped file becomes the user's own copy. It appears whole or not at all,
// and never in place of a file that is there: false then, and when nothing
// could be written.
bool CreateUserFile(std::string_view path, std::string_view bytes);

}  // namespace foundation
