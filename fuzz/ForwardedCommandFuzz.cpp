// The command line a second start of LoomRun hands over: any bytes. Each
// value is made of the line's words, and every parameter is read as some switch or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "monitor/CommandText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::string value;
  for (std::string_view sw : {"/A", "/F", "/QLX"}) {
    if (monitor::SwitchValue(line, sw, value) && value.size() > size) std::abort();
    // Every word of a value is a word of the line.
    for (const std::string& word : foundation::SplitAtBlanks(value))
      if (line.find(word) == std::string_view::npos) std::abort();
  }
  for (const std::string& param : foundation::SplitAtBlanks(line)) {
    (void)monitor::SwitchOf(param);
    const int minutes = monitor::SyncMinutesOf(param);
    if (minutes < 0 || minutes > 98) std::abort();
  }
  return 0;
}
