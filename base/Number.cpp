/*
 * Scans number texts character by character and writes doubles as decimal text. ReadLeadingNumber
 * measures the number at the start of a text and hands just that part to one of the two lenient
 * readers; the integer reader also decodes the exponents needed by Overflows and FixedDigits.
 * FormatFixed and ZeroPad take rounded digits and a separate sign flag from FixedDigits, then add
 * the minus and their own padding. The functions keep no state between calls.
 */
#include "base/Number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

// Whether digits with an optional point and exponent, too far out for a
// double, are too large (rather than too small): their decimal exponent, the
// place of the first significant digit, is positive.
bool Overflows(std::string_view number) {
  std::int64_t exponent = 0;
  const std::size_t e = number.find_first_of("eE");
  if (e != std::string_view::npos) {
    bool whole = false;
    exponent = ReadLenientInt(number.substr(e + 1), &whole);
    number = number.substr(0, e);
  }
  const std::size_t point = std::min(number.find('.'), number.size());
  const std::size_t first = number.find_first_of("123456789");
  if (first == std::string_view::npos) return false;
  // The place is 3 for "123.4" and -1 for "0.05", which has one zero after its point.
  const std::int64_t place = first < point ? static_cast<std::int64_t>(point - first)
                                           : -static_cast<std::int64_t>(first - point - 1);
  // This is exponent + place > 0, written so that an exponent saturated at the 64-bit limit cannot
  // overflow a sum.
  return exponent > -place;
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
  // The value is gathered as a magnitude, and the negative range reaches one further, to 2^63.
  const std::uint64_t limit = negative ? static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1
                                       : static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t value = 0;
  std::size_t digits = 0;
  for (; i < t.size(); ++i, ++digits) {
    int d = DigitValue(t[i], radix);
    if (d < 0) break;
    // Tested before multiplying, since the product could wrap. Once at the limit, the value meets
    // this test again for each further digit and stays there, while the digits are still consumed
    // for `whole`.
    if (value > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(radix)) value = limit;
    else value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(d);
  }
  if (whole) *whole = digits > 0 && i == t.size();
  // 2^63 does not fit the signed type, so the minimum is returned without negating.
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
  // An exponent is taken only when it has a digit: "2e+" is read as 2, and the scan stops at the
  // "e", so `whole` is false.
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
  // from_chars never looks at the C library's locale, which Qt sets from the
  // user's: a comma-decimal desktop must not change what "2.5" means.
  const bool negative = t[start] == '-';
  // from_chars accepts no plus sign; the minus is dropped as well and applied to the result at the
  // end, to infinity and zero too.
  if (t[start] == '+' || t[start] == '-') ++start;
  double value = 0;
  const auto [end, ec] = std::from_chars(t.data() + start, t.data() + i, value, std::chars_format::general);
  (void)end;
  // On a range error from_chars leaves value as it was, so the result is chosen here: 1e400
  // becomes infinity, 1e-400 becomes 0.
  if (ec == std::errc::result_out_of_range) value = Overflows(t.substr(start, i - start)) ? HUGE_VAL : 0.0;
  return negative ? -value : value;
}

LeadingNumber ReadLeadingNumber(std::string_view t, bool decimal) {
  auto digit = [&t](std::size_t at) { return at < t.size() && t[at] >= '0' && t[at] <= '9'; };
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t from = i;
  while (digit(i)) ++i;
  std::size_t digits = i - from;
  if (decimal && i < t.size() && t[i] == '.') {
    ++i;
    const std::size_t frac = i;
    while (digit(i)) ++i;
    digits += i - frac;
  }
  LeadingNumber n;
  if (digits == 0) return n;
  n.Length = i;
  n.Value = decimal ? ReadLenientFloat(t.substr(0, i)) : static_cast<double>(ReadLenientInt(t.substr(0, i)));
  if (i < t.size()) {
    const char next = t[i];
    // Text that merely follows the number does not count: "5, 6" and "3em" leave Other false, and
    // so does "10x4", because an x means hexadecimal only after a single 0.
    const bool signedDigit = digit(i + 1) || (i + 1 < t.size() && (t[i + 1] == '+' || t[i + 1] == '-') && digit(i + 2));
    const bool lone0 = i - from == 1 && t[from] == '0';
    n.Other = ((next == '.' || next == ',') && digit(i + 1)) || ((next == 'e' || next == 'E') && signedDigit) ||
              ((next == 'x' || next == 'X') && lone0 && i + 1 < t.size() && DigitValue(t[i + 1], 16) >= 0);
  }
  return n;
}

int ClampDecimals(int decimals) { return decimals < 0 ? 0 : decimals > kMaxDecimals ? kMaxDecimals : decimals; }

namespace {

// Adds one unit in the last place of a string of decimal digits ("." skipped).
void IncrementDigits(std::string& s) {
  // The carry runs leftwards through nines: "1.29" becomes "1.30", while "9.99" becomes "0.00" and
  // then gets a 1 in front.
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] == '.') continue;
    if (s[i] != '9') {
      ++s[i];
      return;
    }
    s[i] = '0';
  }
  s.insert(s.begin(), '1');
}

// The digits of |value| with `decimals` places. The value is first written in
// the shortest form that reads back as the same double, and that text is
// rounded, halves away from zero: 1.005 is "1.005" to the user, so it rounds
// to "1.01" although the double lies just below, and a large number keeps
// every digit it has.
std::string FixedDigits(double value, int decimals, bool* negative) {
  decimals = ClampDecimals(decimals);
  const double mag = std::fabs(value);
  if (!std::isfinite(mag)) {
    *negative = false;
    // The sign is already part of this text, so the flag stays false and the callers add no second
    // one.
    return std::string(std::signbit(value) ? "-" : "") + (std::isnan(mag) ? "nan" : "inf");
  }
  // The shortest digits, written out without an exponent.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  const int exponent = static_cast<int>(ReadLenientInt(sci.substr(e + 1)));
  std::string s;
  if (exponent >= 0) {
    const std::size_t intLength = static_cast<std::size_t>(exponent) + 1;
    // 1500 arrives as the digits 15 with exponent 3 and is filled up to four, giving "1500."; the
    // point is written even with nothing after it, for the search below.
    if (digits.size() < intLength) digits.append(intLength - digits.size(), '0');
    s = digits.substr(0, intLength) + "." + digits.substr(intLength);
  } else {
    s = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  const std::size_t point = s.find('.');
  const std::size_t keep = point + 1 + static_cast<std::size_t>(decimals);
  // The first dropped digit alone decides, and it must be read before the cut: 2.675 with two
  // decimals keeps "2.67", drops a 5 and becomes "2.68".
  const bool roundUp = s.size() > keep && s[keep] >= '5';
  if (s.size() > keep) s.resize(keep);
  else s.append(keep - s.size(), '0');
  if (roundUp) IncrementDigits(s);
  if (decimals == 0) s.pop_back();  // the point
  *negative = value < 0 && s.find_first_not_of("0.") != std::string::npos;
  return s;
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals) {
  bool negative = false;
  std::string s = FixedDigits(value, decimals, &negative);
  // The flag is false when the digits are all zero, so -0.001 with two decimals is written "0.00".
  if (negative) s.insert(s.begin(), '-');
  if (width > 0 && s.size() < static_cast<std::size_t>(width)) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

std::string ZeroPad(double value, int width, int decimals) {
  bool negative = false;
  std::string s = FixedDigits(value, decimals, &negative);
  // One place is held back for the minus, which goes in after the zeros so that it stands before
  // them.
  std::size_t room = width > 0 ? static_cast<std::size_t>(width) - (negative ? 1 : 0) : 0;
  if (s.size() < room) s.insert(0, room - s.size(), '0');
  if (negative) s.insert(s.begin(), '-');
  return s;
}

std::string FormatShortest(double value) {
  char buf[64];
  // Without a format argument to_chars picks the shorter of plain and exponent form; 64 characters
  // hold any double written that way.
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

}  // namespace base
