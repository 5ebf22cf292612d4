/*
 * Reads command lines into lists of switches with their values and makes a start's own parameters
 * ready to hand over. CommandLineSwitches takes an argument list and HandedOverSwitches one text;
 * both drop the program's path and end in ParseSwitches. There SwitchOf classifies an argument by
 * loose prefix tests, while the stricter IsSwitchArgument decides where a value ends.
 * JoinCommandLine and ParametersOf must agree on the quoting of the path, since one writes what
 * the other skips. No state is kept between calls.
 */
#include "foundation/CommandSwitches.h"

#include <optional>

#include "base/OsPath.h"
#include "base/ShortString.h"
#include "base/Text1252.h"

namespace foundation {
namespace {

// Whole names only, in upper case, because IsSwitchArgument compares them with an upper-cased
// argument. "/F", "/A" and "/QLX" are among them, so "/F" directly followed by "/A" gets an empty
// value.
constexpr std::string_view kSwitchNames[] = {"/B",  "/BA", "/S", "/F",     "/A", "/QLX", "/N",
                                             "/SM", "/NOINI", "/T", "/H", "/EN", "/EY",  "/NSE"};

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// How many letters of the argument the value switch takes.
std::size_t SwitchLength(TSwitch s) { return s == TSwitch::QlxFile ? 4 : 2; }

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// "/S" and "/N" are compared whole because they also begin "/SM", "/NOINI" and "/NSE"; as prefix
// tests at their places they would take those arguments first.
TSwitch SwitchOf(std::string_view arg) {
  const std::string p = UpperAscii(arg);
  const std::string_view v = p;
  if (v == "/B" || v == "/BA") return TSwitch::Browse;
  if (v == "/S") return TSwitch::AutoSync;
  if (v.starts_with("/F")) return TSwitch::File;
  if (v.starts_with("/A")) return TSwitch::Nickname;
  if (v.starts_with("/QLX")) return TSwitch::QlxFile;
  if (v == "/N") return TSwitch::NetworkMode;
  if (v.starts_with("/SM")) return TSwitch::SyncMinutes;
  if (v.starts_with("/NOINI")) return TSwitch::NoIni;
  if (v.starts_with("/T")) return TSwitch::TrayOn;
  if (v.starts_with("/H")) return TSwitch::TrayOff;
  if (v.starts_with("/EN")) return TSwitch::EditorOff;
  if (v.starts_with("/EY")) return TSwitch::EditorOn;
  if (v.starts_with("/NSE")) return TSwitch::NoEditor;
  return TSwitch::None;
}

bool IsSwitchArgument(std::string_view arg) {
  const std::string p = UpperAscii(arg);
  for (const std::string_view name : kSwitchNames)
    if (p == name) return true;
  // "/SM15" ends a value, "/SMITH" does not. A bare "/SM" has no digits and is matched by the name
  // table instead.
  return p.starts_with("/SM") && IsDigits(std::string_view(p).substr(3));
}

int SyncMinutesOf(std::string_view arg) {
  std::string_view digits = arg.size() > 3 ? arg.substr(3) : std::string_view{};
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  // At most two digits keep the sum below 100, so it cannot overflow. "/SM 45" gives 45; "/SM99"
  // passes here but fails the range test below and gives 0.
  if (digits.size() > 2 || !IsDigits(digits)) return 0;
  int n = 0;
  for (const char c : digits) n = n * 10 + (c - '0');
  return n >= 1 && n <= 98 ? n : 0;
}

std::vector<TSwitchArg> ParseSwitches(const std::vector<std::string>& args) {
  std::vector<TSwitchArg> out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    TSwitchArg s{SwitchOf(args[i]), args[i], {}};
    if (s.Switch == TSwitch::File || s.Switch == TSwitch::Nickname || s.Switch == TSwitch::QlxFile) {
      std::string value = args[i].substr(SwitchLength(s.Switch));
      // Advancing i here consumes the arguments that belong to the value, so the outer loop does
      // not classify them again. "/Fa", "b", "/T" gives File with the value "a b", then TrayOn.
      while (i + 1 < args.size() && !IsSwitchArgument(args[i + 1])) {
        if (!value.empty()) value += ' ';
        value += args[++i];
      }
      s.Value = std::string(Trim(value));
    }
    out.push_back(std::move(s));
  }
  return out;
}

std::vector<std::string> SplitAtBlanks(std::string_view line) {
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < line.size()) {
    std::size_t end = line.find(' ', start);
    if (end == std::string_view::npos) end = line.size();
    // Blanks in a row make end equal start, so they yield no empty argument.
    if (end > start) args.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

std::string JoinCommandLine(const std::vector<std::string>& commandLine) {
  std::string line;
  if (!commandLine.empty()) {
    const std::string& path = commandLine.front();
    // An empty path is quoted too: ParametersOf then skips the empty pair of quotes instead of
    // taking the first parameter for the path.
    if (path.empty() || path.find_first_of(" \"") != std::string::npos) {
      line += '"';
      for (const char c : path)
        if (c != '"') line += c;
      line += '"';
    } else {
      line = path;
    }
  }
  for (std::size_t i = 1; i < commandLine.size(); ++i) {
    line += ' ';
    line += commandLine[i];
  }
  return line;
}

std::string_view ParametersOf(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == ' ') ++at;
  if (at < line.size() && line[at] == '"') {
    const std::size_t close = line.find('"', at + 1);
    // Without a closing quote the path has no known end, so there are no parameters. Otherwise the
    // rest keeps its leading blank, which SplitAtBlanks drops.
    return close == std::string_view::npos ? std::string_view{} : line.substr(close + 1);
  }
  const std::size_t blank = line.find(' ', at);
  return blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
}

std::vector<TSwitchArg> CommandLineSwitches(const std::vector<std::string>& commandLine) {
  // Also guards the begin() + 1 below, which an empty list would not allow.
  if (commandLine.size() < 2) return {};
  return ParseSwitches({commandLine.begin() + 1, commandLine.end()});
}

std::vector<TSwitchArg> HandedOverSwitches(std::string_view line) {
  return ParseSwitches(SplitAtBlanks(ParametersOf(line)));
}

std::string FileNameTooLongText(std::string_view path) { return "File name too long: " + std::string(path); }

TStartLine PrepareStartParameters(const std::vector<std::string>& args, std::string_view folderOs) {
  TStartLine line;
  std::vector<std::string> converted;
  for (const std::string& a : args) {
    // All arguments are converted before any is parsed, so a refusal here returns with Parameters
    // still empty.
    std::optional<std::string> text = base::Utf8ToCp1252Exact(a);
    if (!text) {
      line.Refusal = base::PathRefusedText(a);
      return line;
    }
    converted.push_back(std::move(*text));
  }
  for (TSwitchArg& s : ParseSwitches(converted)) {
    if (s.Switch != TSwitch::File && s.Switch != TSwitch::Nickname && s.Switch != TSwitch::QlxFile) {
      line.Parameters.push_back(std::move(s.Arg));
      continue;
    }
    // The letters go out in the case they were given, and the value follows as a separate
    // argument: "/fx.klx" becomes "/f" and then the path.
    line.Parameters.push_back(s.Arg.substr(0, SwitchLength(s.Switch)));
    if (s.Value.empty()) continue;
    if (s.Switch != TSwitch::Nickname) {
      if (s.Value.front() != '/') {
        // The folder is converted only when a relative path needs it, so a folder that 1252 cannot
        // hold does not refuse a line of absolute paths.
        const std::optional<std::string> folder = base::FromOsPath(folderOs);
        if (!folder) {
          // Switches handled earlier in the loop are already in Parameters and must go, since a
          // refused line hands over nothing.
          line.Parameters.clear();
          line.Refusal = base::PathRefusedText(folderOs);
          return line;
        }
        // "x.klx" in "/home/ann" becomes "/home/ann/x.klx"; the root folder already ends in a
        // slash and gets no second one.
        s.Value = *folder + (folder->ends_with('/') ? "" : "/") + s.Value;
      }
      // Measured after the folder was put in front, because the absolute path is what has to fit
      // the field.
      if (s.Value.size() > base::ShortString<>::Capacity) {
        line.Parameters.clear();
        line.Refusal = FileNameTooLongText(s.Value);
        return line;
      }
    }
    line.Parameters.push_back(std::move(s.Value));
  }
  return line;
}

}  // namespace foundation
