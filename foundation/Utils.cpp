/*
 * Formats numbers as short strings and answers path questions through POSIX calls. Both number
 * formatters finish in Fitted, which settles on fixed or exponent form before any padding. The
 * path tests convert 1252 text to an OS path just before asking the system. The data folder goes
 * the other way: OsProgDir builds it from environment values as OS bytes, and ResolveProgDir
 * converts the finished path once.
 */
#include "foundation/Utils.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/Number.h"
#include "base/OsPath.h"
#include "platform/WindowService.h"

namespace foundation {

namespace {

// A number too long for a short string is given in its shortest exponent
// form rather than cut to a text that reads as another number.
ShortStr Fitted(const std::string& text, double value, std::uint8_t width) {
  if (text.size() <= ShortStr::Capacity) return PadLeft(text, width);
  return PadLeft(base::FormatShortest(value), width);
}

}  // namespace

ShortStr NumToStr(std::uint8_t width, std::uint8_t decimals, double value) {
  return Fitted(base::FormatFixed(value, width, decimals), value, width);
}

ShortStr NumToStrCommas(std::uint8_t width, std::uint8_t decimals, double value) {
  std::string s = base::FormatFixed(value, 0, decimals);
  // The grouping counts the decimals that were written, not those asked for.
  const int written = base::ClampDecimals(decimals);
  // Counted from the end of the text, the place of the first comma: three digits, plus the
  // decimals and their point. With two decimals p starts at 6, so "1234567.89" becomes
  // "1234,567.89", then at p = 10 "1,234,567.89". Each step is 4 because the new comma counts too.
  std::size_t p = written == 0 ? 3 : static_cast<std::size_t>(written) + 4;
  while (p < s.size()) {
    s.insert(s.size() - p, 1, ',');
    p += 4;
  }
  // The sign counts as a character above, so "-123456" comes out of the loop as "-,123,456".
  if (s.size() > 1 && s[0] == '-' && s[1] == ',') s.erase(1, 1);
  return Fitted(s, value, width);
}

ShortStr TrimStr(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return ShortStr(s);
}

ShortStr PadLeft(std::string_view s, std::uint8_t width) {
  // Must come before the subtraction below, which is unsigned and would wrap for a longer text.
  if (s.size() >= width) return ShortStr(s);
  std::string padded(width - s.size(), ' ');
  padded.append(s);
  return ShortStr(padded);
}

ShortStr StringOfChars(char c, std::uint8_t count) { return ShortStr(std::string(count, c)); }

ShortStr ReplaceLast3(std::string_view s, std::string_view tail) {
  // A text shorter than three characters leaves nothing, so the result is the tail alone.
  ShortStr result(s.substr(0, s.size() < 3 ? 0 : s.size() - 3));
  result.Append(tail);
  return result;
}

bool DirExists(const std::string& path) {
  const std::string os = base::ToOsPath(path);
  struct stat st {};
  // For a folder, X_OK asks for the right to search it, not to list it.
  return stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(os.c_str(), X_OK) == 0;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(base::ToOsPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

namespace {

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::optional<std::string> Variable(const EnvLookup& env, const char* name) {
  std::optional<std::string> value = env(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

namespace {

std::string OsProgDir(const EnvLookup& env) {
  if (auto home = Variable(env, "KEYLOOM_HOME")) return WithoutTrailingSlash(*home);
  if (auto data = Variable(env, "XDG_DATA_HOME")) return WithoutTrailingSlash(*data) + "/keyloom";
  std::optional<std::string> home = Variable(env, "HOME");
  if (!home) {
    // The passwd record is storage that later calls may overwrite, so its folder is copied into a
    // string at once.
    const passwd* pw = getpwuid(getuid());
    home = pw && pw->pw_dir ? pw->pw_dir : "";
  }
  return WithoutTrailingSlash(*home) + "/.local/share/keyloom";
}

}  // namespace

std::optional<std::string> ResolveProgDir(const EnvLookup& env, std::string* refusal) {
  const std::string os = OsProgDir(env);
  std::optional<std::string> dir = base::FromOsPath(os);
  // Written only on failure; on success the caller's string keeps its old content.
  if (!dir && refusal) *refusal = base::PathRefusedText(os);
  return dir;
}

std::optional<std::string> ResolveProgDir(std::string* refusal) {
  return ResolveProgDir([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  }, refusal);
}

TScreenMetrics ScreenMetricsOf(platform::Size screen) { return base::ScreenMetricsOf(screen.Width, screen.Height); }

TScreenMetrics InitScreenMetrics(platform::WindowService& windows) { return ScreenMetricsOf(windows.ScreenSize()); }

}  // namespace foundation
