#include "foundation/Utils.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/Number.h"
#include "platform/WindowService.h"

namespace foundation {

ShortStr NumToStr(std::uint8_t width, std::uint8_t decimals, double value) {
  return ShortStr(base::FormatFixed(value, width, decimals));
}

ShortStr NumToStrCommas(std::uint8_t width, std::uint8_t decimals, double value) {
  std::string s = base::FormatFixed(value, 0, decimals);
  std::size_t p = decimals == 0 ? 3 : static_cast<std::size_t>(decimals) + 4;
  while (p < s.size()) {
    s.insert(s.size() - p, 1, ',');
    p += 4;
  }
  if (s.size() > 1 && s[0] == '-' && s[1] == ',') s.erase(1, 1);
  return PadLeft(s, width);
}

ShortStr TrimStr(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return ShortStr(s);
}

ShortStr PadLeft(std::string_view s, std::uint8_t width) {
  if (s.size() >= width) return ShortStr(s);
  std::string padded(width - s.size(), ' ');
  padded.append(s);
  return ShortStr(padded);
}

ShortStr StringOfChars(char c, std::uint8_t count) { return ShortStr(std::string(count, c)); }

ShortStr ReplaceLast3(std::string_view s, std::string_view tail) {
  ShortStr result(s.substr(0, s.size() < 3 ? 0 : s.size() - 3));
  result.Append(tail);
  return result;
}

bool DirExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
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

std::string ResolveProgDir(const EnvLookup& env) {
  if (auto home = Variable(env, "KEYLOOM_HOME")) return WithoutTrailingSlash(*home);
  if (auto data = Variable(env, "XDG_DATA_HOME")) return WithoutTrailingSlash(*data) + "/keyloom";
  std::optional<std::string> home = Variable(env, "HOME");
  if (!home) {
    const passwd* pw = getpwuid(getuid());
    home = pw && pw->pw_dir ? pw->pw_dir : "";
  }
  return WithoutTrailingSlash(*home) + "/.local/share/keyloom";
}

std::string ResolveProgDir() {
  return ResolveProgDir([](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  });
}

TScreenMetrics ScreenMetricsOf(platform::Size screen) {
  TScreenMetrics m;
  m.ScreenWidth = screen.Width;
  m.ScreenHeight = screen.Height;
  // A desktop that reports no screen gets no factors rather than infinite ones.
  if (screen.Width > 0) m.ScreenXFactor = 65535.0 / screen.Width;
  if (screen.Height > 0) m.ScreenYFactor = 65535.0 / screen.Height;
  return m;
}

TScreenMetrics InitScreenMetrics(platform::WindowService& windows) { return ScreenMetricsOf(windows.ScreenSize()); }

}  // namespace foundation
