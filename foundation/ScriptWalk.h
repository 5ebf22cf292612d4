#pragma once
// How the player walks a script, without playing it: which characters one
// step takes together (a token, a variable reference, a CR LF pair) and where
// a repeat or condition block ends. The player plays by these rules, and the
// editor cuts and joins scripts only between the steps they give.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/TokenGrammar.h"

namespace foundation {

// The length of the variable reference at text[pos]: "%T", "%N" or "%D" up to
// and with the next "%", or to the end of the text when none follows; 0 when
// no reference starts there.
std::size_t ReferenceLength(std::string_view text, std::size_t pos);

// Blocks are found by scanning forward for their closer with a depth count
// of the openers met on the way, at every "<" whatever token it starts.
// `from` is the position of the opening token's ">"; the result is the
// position of the matching closer, none when the text ends first.
std::optional<std::size_t> FindRepeatEnd(std::string_view text, std::size_t from);

struct ConditionParts {
  std::size_t EndIf = 0;
  // The last "<ELSE>" at the condition's own depth.
  std::optional<std::size_t> Else;
};
std::optional<ConditionParts> FindConditionParts(std::string_view text, std::size_t from);

// One step of the walk.
struct ScriptStep {
  std::size_t Pos = 0;
  std::size_t Length = 0;
  TokenMatch Match;    // a token; empty for a character, a CR LF pair or a reference
  std::size_t End = 0;  // where the text walked ends: the script's end, or the closer of the block around the step
};

// The steps of the whole script, in order. A repeat or condition body is
// walked as the player plays it, as a text of its own that ends at its
// closer (or "<ELSE>"); the walk then goes on at that closer.
std::vector<ScriptStep> ScriptSteps(std::string_view text);

}  // namespace foundation
