#pragma once
// What each of our programs does before anything else, so that both start
// and fail the same way.
#include <optional>
#include <string>
#include <string_view>

namespace platform::x11 {

class X11Desktop;

// A write past the file-size limit (`ulimit -f`) fails with its error, which
// the programs report, instead of ending the program with SIGXFSZ.
void IgnoreFileSizeSignal();
// A write to a connection whose other end went fails with EPIPE, which its
// caller handles, instead of ending the program with SIGPIPE: the input
// connection a hold's watch shut is opened again (X11Input), a peer gone is
// dropped. The programs we start get the signal's default back.
void IgnoreBrokenPipeSignal();

// Whether the X display of $DISPLAY answers. When it is not set or cannot be
// opened, the one line to print instead (naming the display), since Qt
// would end the program with a message of its own.
std::optional<std::string> DisplayProblem(std::string_view program);

// All of the above, then the runtime folder shared with Qt
// (ShareRuntimeFolder): nothing when the program can go on, else the exit
// code (the reason is printed on stderr).
std::optional<int> SetUpProcess(std::string_view program);

// A folder we write into, made with any missing parents when it is missing;
// the folders made here are private to the user (0700), folders that exist
// keep their mode. `osPath` is the operating system's form of the path.
// Nothing when the folder is there, else the sentence that says which folder
// could not be made.
std::optional<std::string> MakeOwnFolder(const std::string& osPath);
// The data folder (1252 text) and the settings folder of `desktop`, made as
// above before the first settings load: a new account has neither.
std::optional<std::string> MakeProgramFolders(std::string_view progDir, const X11Desktop& desktop);

}  // namespace platform::x11
