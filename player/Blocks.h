#pragma once
// What the block commands decide without the desktop: where a repeat body or
// a condition's parts end, whether a comparison holds, how a counter reads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/ScriptWalk.h"
#include "player/Variables.h"

namespace player {

// Where a repeat body or a condition's parts end: the player's walk rules,
// which the editor follows too.
using foundation::ConditionParts;
using foundation::FindConditionParts;
using foundation::FindRepeatEnd;

// The part of a condition to play: from `bodyStart` to the "<ELSE>" (or the
// "<ENDIF>") when the condition holds, else from after "<ELSE>" to the
// "<ENDIF>" (nothing without an "<ELSE>").
std::string_view ConditionPart(std::string_view text, std::size_t bodyStart, const ConditionParts& parts,
                               bool holds);

// Comparisons 1 equal, 2 not equal, 3 less, 4 greater, 5 greater or equal,
// 6 less or equal, 7 contains ignoring case (texts only); other numbers never hold.
bool CompareTexts(std::string_view a, int comparison, std::string_view b);
bool CompareNumbers(double a, int comparison, double b);

// "<IFVAR:" kinds 1 … 3: text, integer or decimal variable `variable`
// against `value` read as that kind; 4 … 6: against a second variable of the
// same bank, whose number stands in the value's characters 2 … 6. The
// "until" repeat compares with kinds 1 … 3 the same way. Other kinds never hold.
bool VariableConditionHolds(const VariableBanks& banks, int kind, std::int64_t variable, int comparison,
                            std::string_view value);

// Whether a window title matches a searched text, case ignored: the whole
// title equals it, or (not `whole`) the title contains it. An empty title
// never matches.
bool TitleMatches(std::string_view title, std::string_view text, bool whole);

// The text of a counter token: the value in decimal, padded with zeros to
// `width` digits ("<I>" 1 … "<IIII>" 4); longer numbers are written whole.
std::string CounterText(std::int64_t value, int width);

}  // namespace player
