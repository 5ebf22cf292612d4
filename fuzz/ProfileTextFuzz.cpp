// The settings file in memory on any bytes: a write reads back as written,
// from the text itself and from the bytes it writes, and what was there
// before under other names stays as it read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ProfileText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::ProfileText text(bytes);
  const std::string before = text.GetString("Misc", "Use Tray", "dflt", 255);
  // The first line names the section and key written, the second the value.
  const std::size_t end = bytes.find('\n');
  const std::string_view head = bytes.substr(0, end == std::string_view::npos ? 0 : end);
  const std::string section(head.substr(0, head.find('|')));
  const std::string key(head.find('|') == std::string_view::npos ? "Key" : head.substr(head.find('|') + 1));
  const std::string value = "a value";
  if (!text.WriteString(section, key, value)) return 0;
  if (text.GetString(section, key, "", 255) != value) std::abort();
  const platform::ProfileText again(text.Bytes());
  if (again.GetString(section, key, "", 255) != value) std::abort();
  const bool sameEntry = again.GetString("Misc", "Use Tray", "x", 255) == value;
  if (!sameEntry && again.GetString("Misc", "Use Tray", "dflt", 255) != before) std::abort();
  return 0;
}
