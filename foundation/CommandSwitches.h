#pragma once
// The tray program's command line, and the command lines a second start or an
// outside program hands over: which switch each argument is and the value
// that follows "/F", "/A" and "/QLX". On Linux a path starts with a slash and
// may hold blanks, so a value runs over the following arguments up to the
// next argument that is itself a switch (not up to the next slash), and keeps
// its case: "/QLX /home/ann/My Macros/x.qlx" names that file. Everything here
// comes from outside the program; nothing reads beyond the text it is given.
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The switches, tested in this order on an argument (letters in any case).
enum class TSwitch {
  None,
  Browse,       // "/B", "/BA"
  AutoSync,     // "/S"
  File,         // "/F" file
  Nickname,     // "/A" nickname
  QlxFile,      // "/QLX" file
  NetworkMode,  // "/N"
  SyncMinutes,  // "/SM" n
  NoIni,        // "/NOINI"
  TrayOn,       // "/T"
  TrayOff,      // "/H"
  EditorOff,    // "/EN"
  EditorOn,     // "/EY"
  NoEditor,     // "/NSE"
};

// The switch one argument is, by the table's tests (whole or starting with).
TSwitch SwitchOf(std::string_view arg);

// An argument that stands as a switch of its own and so ends a value: a
// switch's name as it is ("/T", "/qlx"), or "/SM" with its minutes. A path
// such as "/home/ann" is none, though it starts like "/H".
bool IsSwitchArgument(std::string_view arg);

// "/SM" n: the minutes when n is a number from 1 to 98, else 0.
int SyncMinutesOf(std::string_view arg);

struct TSwitchArg {
  TSwitch Switch = TSwitch::None;
  std::string Arg;    // the argument as given
  std::string Value;  // "/F", "/A", "/QLX": the value, blanks at its ends taken off
};

// The arguments (without the program's own path) as switches, in order. The
// value of "/F", "/A" or "/QLX" is what follows the switch's letters in its
// own argument and the arguments after it, joined by blanks, up to the next
// switch argument; those arguments are part of the value, not switches.
std::vector<TSwitchArg> ParseSwitches(const std::vector<std::string>& args);

// A command line handed over as one text: its arguments, split at blanks.
std::vector<std::string> SplitAtBlanks(std::string_view line);

// A program's whole command line as one text, the way a second start hands
// it over: the program's path, then the parameters joined by blanks. A path
// holding a blank or a double quote goes in double quotes, its own quotes
// left out (nobody reads the path; it only has to end where it ends).
std::string JoinCommandLine(const std::vector<std::string>& commandLine);

// What follows the program's path in such a text: the path is the quoted
// text when the line starts with a quote, else its first word. The path is
// never a switch, wherever the program lives ("/apps/..." starts like "/A").
std::string_view ParametersOf(std::string_view line);

// The switches of a program's own command line (its path first) and of one
// handed over as a text; in neither is the program's path read as a switch.
std::vector<TSwitchArg> CommandLineSwitches(const std::vector<std::string>& commandLine);
std::vector<TSwitchArg> HandedOverSwitches(std::string_view line);

// A start's own parameters (UTF-8, as the system gives them) made ready to
// read and to hand over to a running copy: Windows-1252 like all the
// programs' text, each relative "/F" and "/QLX" path made absolute in the
// start's working folder `folderOs` (UTF-8), each value as one argument after
// its switch's letters. A parameter with a character 1252 lacks, or a path
// longer than a path field holds, refuses the whole line: nothing of it is
// used, and `Refusal` says why.
struct TStartLine {
  std::vector<std::string> Parameters;
  std::string Refusal;
};
TStartLine PrepareStartParameters(const std::vector<std::string>& args, std::string_view folderOs);

// The words of a path too long for a path field.
std::string FileNameTooLongText(std::string_view path);

// Upper case of the ASCII letters; other bytes stay. Nicknames are compared so.
std::string UpperAscii(std::string_view text);

}  // namespace foundation
