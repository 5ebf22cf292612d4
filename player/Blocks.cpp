/*
 * Picks which slice of a script's condition to play, evaluates comparisons and formats counters,
 * keeping no state between calls. VariableConditionHolds fetches its operands from the banks and
 * hands them to CompareTexts or CompareNumbers; both end in the Compare template, so codes 1 to 6
 * mean the same for texts and numbers.
 */
#include "player/Blocks.h"

#include "base/Text1252.h"

namespace player {
namespace {

bool Contains(std::string_view haystack, std::string_view needle) {
  return base::UpperCase1252(haystack).find(base::UpperCase1252(needle)) != std::string::npos;
}

template <class T>
bool Compare(const T& a, int comparison, const T& b) {
  switch (comparison) {
    case 1: return a == b;
    case 2: return a != b;
    case 3: return a < b;
    case 4: return a > b;
    case 5: return a >= b;
    case 6: return a <= b;
    default: return false;
  }
}

}  // namespace

// The result is a view into `text`, so it lives only as long as the caller's buffer. With
// "ab<ELSE>cd<ENDIF>" and bodyStart 0, Else is 2 and EndIf 10: "ab" when the condition holds,
// otherwise "cd" from offset 8.
std::string_view ConditionPart(std::string_view text, std::size_t bodyStart, const ConditionParts& parts,
                               bool holds) {
  if (holds) return text.substr(bodyStart, parts.Else.value_or(parts.EndIf) - bodyStart);
  if (!parts.Else) return {};
  const std::size_t start = *parts.Else + std::string_view("<ELSE>").size();
  return text.substr(start, parts.EndIf - start);
}

bool CompareTexts(std::string_view a, int comparison, std::string_view b) {
  if (comparison == 7) return Contains(a, b);
  // By the characters' codes, as unsigned bytes.
  auto bytes = [](std::string_view s) {
    return std::basic_string_view<unsigned char>(reinterpret_cast<const unsigned char*>(s.data()), s.size());
  };
  // Unsigned bytes put codes from 0x80 up after ASCII, even where plain char is signed.
  return Compare(bytes(a), comparison, bytes(b));
}

bool CompareNumbers(double a, int comparison, double b) { return Compare(a, comparison, b); }

bool VariableConditionHolds(const VariableBanks& banks, int kind, std::int64_t variable, int comparison,
                            std::string_view value) {
  // Kinds 4 … 6 name the second variable by its letter and number ("T12").
  const std::int64_t other = kind >= 4 ? TextToInteger(value.substr(std::min<std::size_t>(1, value.size()), 5)) : 0;
  // For "T12" `other` is 12; the min above keeps substr from throwing on an empty value.
  switch (kind) {
    case 1: return CompareTexts(banks.TextOf(variable), comparison, value);
    case 2: return CompareNumbers(banks.IntegerOf(variable), comparison, TextToInteger(value));
    case 3: return CompareNumbers(banks.DecimalOf(variable), comparison, TextToDecimal(value));
    case 4: return CompareTexts(banks.TextOf(variable), comparison, banks.TextOf(other));
    case 5: return CompareNumbers(banks.IntegerOf(variable), comparison, banks.IntegerOf(other));
    case 6: return CompareNumbers(banks.DecimalOf(variable), comparison, banks.DecimalOf(other));
    default: return false;
  }
}

bool TitleMatches(std::string_view title, std::string_view text, bool whole) {
  if (title.empty()) return false;
  if (whole) return base::UpperCase1252(title) == base::UpperCase1252(text);
  return Contains(title, text);
}

std::string CounterText(std::int64_t value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  // The minus sign takes one place of the width: -5 at width 3 gives "-05".
  const std::size_t room = static_cast<std::size_t>(width) - (value < 0 ? 1 : 0);
  if (digits.size() < room) digits.insert(0, room - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

}  // namespace player
