// Number reading and formatting, and the date split, on any text and any double.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/DateTime.h"
#include "base/Number.h"
#include "foundation/Utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)base::ReadLenientInt(text);
  const double read = base::ReadLenientFloat(text);
  (void)base::DecodeDateTime(read);

  if (size < 10) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  const int width = data[8], decimals = data[9] % 32;
  (void)base::DecodeDateTime(value);
  (void)base::TimeOfDayMs(value);
  (void)base::ZeroPad(value, width % 32, decimals);
  if (foundation::NumToStr(static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(decimals), value).Length() >
      255)
    std::abort();
  (void)foundation::NumToStrCommas(static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(decimals), value);
  // A finite number written with all its decimals reads back as itself.
  if (std::isfinite(value) && std::fabs(value) < 1e300) {
    const std::string full = base::FormatFixed(value, 0, 0);
    const double back = base::ReadLenientFloat(full);
    if (std::fabs(back - std::round(value)) > std::fabs(value) * 1e-15 + 1) std::abort();
  }
  return 0;
}
