#pragma once
// Reading LoomRun's command line and the command lines that a second start
// hands over: which switch a parameter is, and the value that follows a
// switch in the whole line. Both come from outside the program, so neither
// reads beyond the text it is given nor trusts its length.
#include <string>
#include <string_view>

namespace monitor {

// The switches a parameter may be, tested in this order.
enum class TSwitch {
  None,
  Browse,        // "/B", "/BA"
  AutoSync,      // "/S"
  File,          // "/F" file
  Nickname,      // "/A" nickname
  QlxFile,       // "/QLX" file
  NetworkMode,   // "/N"
  SyncMinutes,   // "/SM" n
  NoIni,         // "/NOINI"
  TrayOn,        // "/T"
  TrayOff,       // "/H"
  EditorOff,     // "/EN"
  EditorOn,      // "/EY"
  NoEditor,      // "/NSE"
};

// The switch one parameter is (letters in any case).
TSwitch SwitchOf(std::string_view param);

// The value after the first parameter that starts with `sw` ("/F", "/A",
// "/QLX"; letters matched in any case) in the whole command line: up to the
// next switch (" /") or the end, without leading and trailing blanks, so that
// a file name may hold blanks and slashes. False when no parameter starts so.
bool SwitchValue(std::string_view commandLine, std::string_view sw, std::string& value);

// "/SM" n: the minutes when n is a number from 1 to 98, else 0.
int SyncMinutesOf(std::string_view param);

// Upper case of the ASCII letters; other bytes stay.
std::string UpperAscii(std::string_view text);

}  // namespace monitor
