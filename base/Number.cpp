#include "base/Number.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace base {
namespace {

int DigitValue(char c, int radix) {
  int v;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else return -1;
  return v < radix ? v : -1;
}

std::size_t SkipBlanks(std::string_view t, std::size_t i) {
  while (i < t.size() && t[i] == ' ') ++i;
  return i;
}

}  // namespace

std::int64_t ReadLenientInt(std::string_view t, bool* whole) {
  std::size_t i = SkipBlanks(t, 0);
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int radix = 10;
  if (i < t.size() && t[i] == '$') {
    radix = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    radix = 16;
    i += 2;
  }
  const std::uint64_t limit = negative ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1
                                       : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (; i < t.size(); ++i, ++digits) {
    int d = DigitValue(t[i], radix);
    if (d < 0) break;
    if (value > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(radix)) value = limit;
    else value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
  }
  if (whole) *whole = digits > 0 && i == t.size();
  if (negative) return value == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(value);
  return static_cast<std::int64_t>(value);
}

double ReadLenientFloat(std::string_view t, bool* whole) {
  std::size_t i = SkipBlanks(t, 0);
  std::size_t start = i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits > 0 && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < t.size() && t[j] >= '0' && t[j] <= '9') {
      while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
      i = j;
    }
  }
  if (whole) *whole = digits > 0 && i == t.size();
  if (digits == 0) return 0.0;
  return std::strtod(std::string(t.substr(start, i - start)).c_str(), nullptr);
}

namespace {

// The digits of |value| with `decimals` places, halves rounded away from zero.
std::string FixedDigits(double value, int decimals, bool* negative) {
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  double scale = std::pow(10.0, decimals);
  double mag = std::fabs(value);
  double scaled = mag * scale;
  // Nudge exact binary halves and the last-bit noise of decimal fractions up,
  // the way a decimal rounding of the printed digits would see them.
  if (scaled < 9.0e15) {
    double r = std::floor(scaled + 0.5 + scaled * 1e-15);
    mag = r / scale;
  }
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, mag);
  std::string s = buf;
  bool allZero = s.find_first_not_of("0.") == std::string::npos;
  *negative = value < 0 && !allZero;
  return s;
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals) {
  bool negative = false;
  std::string s = FixedDigits(value, decimals, &negative);
  if (negative) s.insert(s.begin(), '-');
  if (width > 0 && s.size() < static_cast<std::size_t>(width)) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

std::string ZeroPad(double value, int width, int decimals) {
  bool negative = false;
  std::string s = FixedDigits(value, decimals, &negative);
  std::size_t room = width > 0 ? static_cast<std::size_t>(width) - (negative ? 1 : 0) : 0;
  if (s.size() < room) s.insert(0, room - s.size(), '0');
  if (negative) s.insert(s.begin(), '-');
  return s;
}

}  // namespace base
