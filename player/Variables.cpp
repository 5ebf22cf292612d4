/*
 * Applies text edits, arithmetic and cross-bank copies to three banks of variables whose memory
 * the caller owns through spans. The command functions find their destination with the slot
 * accessors, where null turns into an error text and nothing is written, while source values come
 * from the lenient readers, which fall back to empty or zero. Copies from one bank to another, and
 * text parsed into numbers, go through Store as a double, which holds every 32-bit integer
 * exactly. Nothing is remembered between calls.
 */
#include "player/Variables.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Number.h"
#include "base/Text1252.h"
#include "foundation/Utils.h"

namespace player {
namespace {

// The range is tested while the number is still signed, so a negative one cannot turn into a huge
// index. With 51 elements, 50 gives the last one, while 0 and 51 give null.
template <class T>
T* Slot(std::span<T> bank, std::int64_t n) {
  return n >= 1 && n < static_cast<std::int64_t>(bank.size()) ? &bank[static_cast<std::size_t>(n)] : nullptr;
}

// Unlike Slot this accepts index 0 and returns a copy, so a bad number reads as 0 and raises no
// error.
template <class T>
T Read(std::span<T> bank, std::int64_t n) {
  return n >= 0 && n < static_cast<std::int64_t>(bank.size()) ? bank[static_cast<std::size_t>(n)] : T{};
}

// Without the unsigned cast, characters from 0x80 up would be negative where char is signed, and
// accented letters would be trimmed as blanks.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::int64_t TruncIndex(double value) {
  // Anything beyond every bank stays an index no bank has.
  if (std::isnan(value)) return -1;
  return static_cast<std::int64_t>(std::clamp(value, -1e9, 1e9));
}

std::string Padding(std::size_t have, std::int64_t want) {
  return want > static_cast<std::int64_t>(have) ? std::string(static_cast<std::size_t>(want) - have, ' ')
                                                : std::string();
}

}  // namespace

VariableError Store(const VariableBanks& banks, Bank bank, std::int64_t n, double value, int decimals) {
  switch (bank) {
    case Bank::Text:
      if (std::string* out = banks.TextSlot(n)) {
        *out = foundation::NumToStr(1, static_cast<std::uint8_t>(decimals), value).Str();
        return std::nullopt;
      }
      return InvalidVariableText('T', n);
    case Bank::Integer:
      if (std::int32_t* out = banks.IntegerSlot(n)) {
        *out = TruncToInteger(value);
        return std::nullopt;
      }
      return InvalidVariableText('I', n);
    case Bank::Decimal:
      if (double* out = banks.DecimalSlot(n)) {
        *out = value;
        return std::nullopt;
      }
      return InvalidVariableText('D', n);
  }
  // Reached only with a bank value outside the enumerators; nothing is written and no error is
  // given.
  return std::nullopt;
}

// The view points into the bank's own string, so it must be copied before that string is changed.
std::string_view VariableBanks::TextOf(std::int64_t n) const {
  return n >= 0 && n < static_cast<std::int64_t>(Text.size()) ? std::string_view(Text[static_cast<std::size_t>(n)])
                                                               : std::string_view();
}
std::int32_t VariableBanks::IntegerOf(std::int64_t n) const { return Read(Integer, n); }
double VariableBanks::DecimalOf(std::int64_t n) const { return Read(Decimal, n); }
std::string* VariableBanks::TextSlot(std::int64_t n) const { return Slot(Text, n); }
std::int32_t* VariableBanks::IntegerSlot(std::int64_t n) const { return Slot(Integer, n); }
double* VariableBanks::DecimalSlot(std::int64_t n) const { return Slot(Decimal, n); }

std::string InvalidVariableText(char letter, std::int64_t n) {
  return letter + std::to_string(n) + " is not a valid variable name.";
}

std::int32_t TextToInteger(std::string_view text) {
  const std::int64_t v = base::ReadLenientInt(text);
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

double TextToDecimal(std::string_view text) { return base::ReadLenientFloat(text); }

// NaN is tested first because it fails both comparisons below and would reach the cast, which is
// undefined for it. -2.7 gives -2.
std::int32_t TruncToInteger(double value) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

VariableError TextManipulation(const VariableBanks& banks, int operation, std::int64_t target, std::int64_t second,
                               std::string_view text, std::int64_t start, std::int64_t count) {
  // Operations 5 and 6 write the second variable (integer or decimal) and
  // only read the target; every other one writes the target.
  if (operation == 5) return Store(banks, Bank::Integer, second, TextToInteger(banks.TextOf(target)));
  if (operation == 6) return Store(banks, Bank::Decimal, second, TextToDecimal(banks.TextOf(target)));
  // Tested before the target, so an unknown operation gives no error even when the target number
  // is bad.
  if (operation < 1 || operation > 15) return std::nullopt;
  std::string* slot = banks.TextSlot(target);
  if (!slot) return InvalidVariableText('T', target);
  std::string& t = *slot;
  switch (operation) {
    case 1:
      // Text past the first 255 characters is dropped, not just left untrimmed.
      t = foundation::TrimStr(std::string_view(t).substr(0, 255)).Str();
      break;
    case 2:
      t.erase(0, std::find_if_not(t.begin(), t.end(), IsBlankOrControl) - t.begin());
      break;
    case 3:
      // The base of the reverse iterator lies just past the last character kept; for an all-blank
      // text it is the beginning, so everything goes.
      t.erase(std::find_if_not(t.rbegin(), t.rend(), IsBlankOrControl).base(), t.end());
      break;
    case 4:
      std::erase_if(t, [](char c) { return c == '\r' || c == '\n'; });
      break;
    case 7:
      t += text;
      break;
    case 8:
      t += std::string(banks.TextOf(second));  // a copy: the second may be the target itself
      break;
    case 9:
      // A second variable outside the bank reads as empty, so the target is cleared without an
      // error.
      t = std::string(banks.TextOf(second));
      break;
    case 10: {
      // Characters from `start` (1-based; below 1 counts as 1), at most `count`.
      const std::string source(banks.TextOf(second));
      // Start 3 and count 2 on "ABCDE" give offset 2 and "CD". A start below 1 does not shorten
      // the count.
      const std::int64_t from = std::max<std::int64_t>(start, 1) - 1;
      // substr throws when the offset lies beyond the end, so that case is settled here.
      if (from >= static_cast<std::int64_t>(source.size()) || count <= 0) t.clear();
      else t = source.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(std::min<std::int64_t>(count, INT32_MAX)));
      break;
    }
    case 11:
      // Nothing is deleted from a start outside the text.
      if (start >= 1 && start <= static_cast<std::int64_t>(t.size()) && count > 0)
        t.erase(static_cast<std::size_t>(start - 1),
                static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(t.size()))));
      break;
    case 12:
      t = base::UpperCase1252(t);
      break;
    case 13:
      t = base::LowerCase1252(t);
      break;
    case 14:
      // Here start is the total width wanted, not the number of blanks: "42" with 5 gets three
      // blanks in front, and a text already that long stays as it is.
      t.insert(0, Padding(t.size(), std::min<std::int64_t>(start, 999)));
      break;
    case 15:
      t += Padding(t.size(), std::min<std::int64_t>(start, 999));
      break;
    default:
      break;
  }
  return std::nullopt;
}

VariableError IntegerArithmetic(const VariableBanks& banks, int operation, std::int64_t target, int kind1,
                                std::int64_t value1, int kind2, std::int64_t value2) {
  if (operation >= 1 && operation <= 4) {
    std::int32_t* out = banks.IntegerSlot(target);
    if (!out) return InvalidVariableText('I', target);
    // Operand values are 32-bit as the fields hold them; sums wrap as 32-bit
    // arithmetic does, computed unsigned so that the wrap is defined.
    auto operand = [&](int kind, std::int64_t v) {
      // A literal keeps its low 32 bits, so 4294967297 becomes 1, whereas a variable number is
      // looked up at full width.
      return kind == 1 ? banks.IntegerOf(v) : static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    };
    // Both operands are copied before the target is written, so the target may also be an operand.
    const std::int32_t a = operand(kind1, value1), b = operand(kind2, value2);
    const auto ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
    switch (operation) {
      case 1: *out = static_cast<std::int32_t>(ua + ub); break;
      case 2: *out = static_cast<std::int32_t>(ua - ub); break;
      case 3: *out = static_cast<std::int32_t>(ua * ub); break;
      // For -2147483648 divided by -1 the negation gives -2147483648 again. Other quotients are
      // cut toward zero, so -7 / 2 is -3.
      default:
        // The one quotient 32 bits cannot hold wraps like the others
        // instead of stopping the program.
        if (b == 0) *out = 0;
        else if (b == -1) *out = static_cast<std::int32_t>(0u - ua);
        else *out = a / b;
        break;
    }
    return std::nullopt;
  }
  // 5 … 7 copy into the text, decimal or integer bank.
  constexpr Bank kInto[] = {Bank::Text, Bank::Decimal, Bank::Integer};
  // This test must come before the table is indexed. The table's order differs from the one in
  // DecimalArithmetic.
  if (operation < 5 || operation > 7) return std::nullopt;
  // The target is the source here: outside its bank it reads as 0, and only a bad value1 gives an
  // error.
  return Store(banks, kInto[operation - 5], value1, banks.IntegerOf(target), 0);
}

VariableError DecimalArithmetic(const VariableBanks& banks, int operation, std::int64_t target, int kind1,
                                double value1, int kind2, double value2) {
  if (operation >= 1 && operation <= 4) {
    double* out = banks.DecimalSlot(target);
    if (!out) return InvalidVariableText('D', target);
    const double a = kind1 == 1 ? banks.DecimalOf(TruncIndex(value1)) : value1;
    const double b = kind2 == 1 ? banks.DecimalOf(TruncIndex(value2)) : value2;
    switch (operation) {
      case 1: *out = a + b; break;
      case 2: *out = a - b; break;
      case 3: *out = a * b; break;
      // Negative zero also compares equal to 0, so it gives 0 rather than an infinity.
      default: *out = b == 0 ? 0 : a / b; break;
    }
    return std::nullopt;
  }
  // 5 … 7 copy into the text, integer or decimal bank; the text with
  // trunc(value2) decimals.
  constexpr Bank kInto[] = {Bank::Text, Bank::Integer, Bank::Decimal};
  if (operation < 5 || operation > 7) return std::nullopt;
  // NaN is replaced first because clamp would let it through to the integer cast. 2.7 gives 2
  // places, -1 gives 0 and 40 gives 18.
  const double decimals = std::clamp(std::trunc(std::isnan(value2) ? 0 : value2), 0.0, 18.0);
  // A NaN destination becomes index -1, so the error text then names T-1, I-1 or D-1.
  return Store(banks, kInto[operation - 5], TruncIndex(value1), banks.DecimalOf(target), static_cast<int>(decimals));
}

}  // namespace player
