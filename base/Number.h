#pragma once
// Reading and writing numbers the way the programs' files and tokens do.
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// The lenient integer reading used for settings values and token fields:
// leading blanks are skipped, then an optional sign, then an optional "$" or
// "0x" hexadecimal prefix; digits are taken up to the first character that is
// not one, and the digits read so far give the value (none: 0). `whole` tells
// whether the entire text was a number (at least one digit and nothing left).
// Values beyond the 64-bit range saturate.
std::int64_t ReadLenientInt(std::string_view text, bool* whole = nullptr);

// The same for decimal numbers: blanks, sign, digits, an optional point with
// digits, an optional exponent; stops at the first character that does not fit.
double ReadLenientFloat(std::string_view text, bool* whole = nullptr);

// The number a typed text begins with, as the dialogs read one: an optional
// sign and digits, for a decimal also a point and digits (no blanks skipped,
// no "$" or "0x", no exponent). `Length` counts its characters, 0 when the
// text begins with no number ("nan", "inf", ""). `Other` tells that the text
// goes on as a number of another form, so that its leading part is not the
// number the user wrote: an exponent ("1e3"), a point or a comma with digits
// after an integer's digits or a decimal's ("1.5" as an integer, "1,5",
// "1.5.2"), a hexadecimal number ("0x10").
struct LeadingNumber {
  double Value = 0;
  std::size_t Length = 0;
  bool Other = false;
};
LeadingNumber ReadLeadingNumber(std::string_view text, bool decimal);

// Formatting keeps at most this many decimals; more are taken as this many.
inline constexpr int kMaxDecimals = 18;
int ClampDecimals(int decimals);

// Fixed-point formatting: `decimals` places (0: rounded to a whole number, no
// point), halves rounded away from zero, blanks in front up to `width`.
// Neither reading nor formatting depends on the C library's locale.
std::string FormatFixed(double value, int width, int decimals);

// The shortest text that reads back as the same value, in exponent form when
// that is shorter ("1e+300"), for numbers too long to write out in full.
std::string FormatShortest(double value);

// A token field: the number with `decimals` places, zero-padded on the left to
// `width` characters, a minus sign taking the first place ("-005" in width 4,
// "01.50" for 1.5 in width 5 with 2 decimals). A number that needs more room
// is written whole; the dialogs that build tokens keep their values in range.
std::string ZeroPad(double value, int width, int decimals = 0);

}  // namespace base
