// Command lines from a second start or an outside program: any bytes, split
// at blanks and read as switches. Every value is made of the line's own
// arguments, "/SM" never gives minutes outside 1 … 98, and the program's path
// that leads a handed-over line is never read as a switch. Made ready for a
// start, a line is either refused whole, or taken with every "/F" and "/QLX"
// path absolute and at most 255 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/CommandSwitches.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const auto args = foundation::SplitAtBlanks(line);
  std::size_t total = 0;
  for (const std::string& a : args) total += a.size() + 1;
  if (total > size + 1) std::abort();
  for (const foundation::TSwitchArg& s : foundation::ParseSwitches(args)) {
    if (s.Value.size() > size) std::abort();
    const int minutes = foundation::SyncMinutesOf(s.Arg);
    if (minutes < 0 || minutes > 98) std::abort();
    (void)foundation::IsSwitchArgument(s.Arg);
  }
  // A handed-over line's parameters are the line's own end, past the program's path.
  const std::string_view params = foundation::ParametersOf(line);
  if (params.size() > size || (!params.empty() && params.data() + params.size() != line.data() + size)) std::abort();
  for (const foundation::TSwitchArg& s : foundation::HandedOverSwitches(line))
    if (s.Value.size() > params.size()) std::abort();
  const foundation::TStartLine ready = foundation::PrepareStartParameters(args, "/home/ann");
  if (!ready.Refusal.empty() && !ready.Parameters.empty()) std::abort();
  for (const foundation::TSwitchArg& s : foundation::ParseSwitches(ready.Parameters)) {
    if (s.Switch != foundation::TSwitch::File && s.Switch != foundation::TSwitch::QlxFile) continue;
    if (s.Value.size() > 255 || (!s.Value.empty() && s.Value.front() != '/')) std::abort();
  }
  return 0;
}
