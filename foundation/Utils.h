#pragma once
// Small routines both programs use everywhere: number texts, trimming and
// padding of short strings, the data folder, the screen metrics of absolute
// mouse coordinates, folder and file tests.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/DateTime.h"
#include "base/ScreenMetrics.h"
#include "base/ShortString.h"
#include "platform/Types.h"

namespace platform {
class WindowService;
}

namespace foundation {

using ShortStr = base::ShortString<255>;

// The number as text: `decimals` places (0: rounded, no point), blanks in front
// up to `width`. Every caller in the code base passes the arguments in this
// order, width first: NumToStr(1, 0, n) is the plain decimal text of n.
ShortStr NumToStr(std::uint8_t width, std::uint8_t decimals, double value);
// The same with "," between groups of three integer digits ("-123,456").
ShortStr NumToStrCommas(std::uint8_t width, std::uint8_t decimals, double value);

// Only the blank (32) counts; tabs stay.
ShortStr TrimStr(std::string_view s);
ShortStr PadLeft(std::string_view s, std::uint8_t width);
ShortStr StringOfChars(char c, std::uint8_t count);
// Drops the last three characters whatever they are and appends `tail`: the
// sync file's name is the macro file's with "KLN" in place of "KLX".
ShortStr ReplaceLast3(std::string_view s, std::string_view tail);

// The number text of NumToStr and NumToStrCommas is at most a short string
// long; a number that would need more comes in exponent form ("1e+300").

// True for a folder the program could enter; the current folder is never
// touched. Paths here and everywhere inside the programs are 1252 text.
bool DirExists(const std::string& path);
// True for anything but a folder.
bool FileExists(const std::string& path);

inline constexpr const std::array<std::uint8_t, 12>& DaysInMonth = base::kDaysInMonth;

// The data folder (macro files, icons, logs), without a trailing "/":
// $KEYLOOM_HOME, else $XDG_DATA_HOME/keyloom, else ~/.local/share/keyloom. An
// empty variable counts as unset. `env` reads a variable; tests pass their own.
// The folder comes as 1252 text; one whose name 1252 cannot hold gives
// nothing, and `refusal` the message that says so.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> ResolveProgDir(const EnvLookup& env, std::string* refusal = nullptr);
std::optional<std::string> ResolveProgDir(std::string* refusal = nullptr);

// The primary screen and the factors that turn pixels into the 0 … 65535
// coordinates of absolute mouse moves. A program keeps them in its form
// context; the settings reach them through the program context.
using TScreenMetrics = base::TScreenMetrics;
TScreenMetrics ScreenMetricsOf(platform::Size screen);
TScreenMetrics InitScreenMetrics(platform::WindowService& windows);

}  // namespace foundation
