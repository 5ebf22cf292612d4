#include "monitor/CommandText.h"

namespace monitor {

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

TSwitch SwitchOf(std::string_view param) {
  const std::string p = UpperAscii(param);
  const std::string_view v = p;
  if (v == "/B" || v == "/BA") return TSwitch::Browse;
  if (v == "/S") return TSwitch::AutoSync;
  // A parameter is the first switch whose test fits, in this order.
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

bool SwitchValue(std::string_view commandLine, std::string_view sw, std::string& value) {
  value.clear();
  if (sw.empty()) return false;
  // A switch starts a parameter: paths hold slashes of their own, so "/A"
  // inside "/opt/Apps" is none.
  const std::string line = UpperAscii(commandLine);
  const std::string wanted = UpperAscii(sw);
  std::size_t at = line.find(wanted);
  while (at != std::string::npos && at > 0 && line[at - 1] != ' ') at = line.find(wanted, at + 1);
  if (at == std::string::npos) return false;
  std::string_view rest = commandLine.substr(at + sw.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // The value runs to the next switch (a blank and a slash) or the end.
  rest = rest.substr(0, rest.find(" /"));
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  value = std::string(rest);
  return true;
}

int SyncMinutesOf(std::string_view param) {
  std::string_view digits = param.size() > 3 ? param.substr(3) : std::string_view{};
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  if (digits.empty() || digits.size() > 2) return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 98 ? n : 0;
}

}  // namespace monitor
