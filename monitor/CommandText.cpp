/*
 * Looks up one switch's value in a whole command line.
 */
#include "monitor/CommandText.h"

namespace monitor {

bool SwitchValue(std::string_view commandLine, std::string_view sw, std::string& value) {
  value.clear();
  const TSwitch wanted = SwitchOf(sw);
  if (wanted != TSwitch::File && wanted != TSwitch::Nickname && wanted != TSwitch::QlxFile) return false;
  for (const foundation::TSwitchArg& a : foundation::HandedOverSwitches(commandLine)) {
    if (a.Switch != wanted) continue;
    // The first match wins, even with an empty value: "/F a /F b" gives "a".
    value = a.Value;
    return true;
  }
  return false;
}

}  // namespace monitor
