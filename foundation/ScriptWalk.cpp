/*
 * Splits a script into a flat list of steps in text order. ScriptSteps hands the whole text to
 * Walk, which records a step for each token, reference, CR LF pair or single character and calls
 * itself for the bodies of repeat and condition blocks. FindRepeatEnd and FindConditionParts give
 * it the bounds of those bodies; an opener without a closer stays an ordinary step, and the walk
 * goes on right behind it.
 */
#include "foundation/ScriptWalk.h"

#include <initializer_list>

#include "foundation/TokenFields.h"

namespace foundation {
namespace {

// `pos` must not exceed the text's size, or substr throws; a name longer than the rest of the text
// just fails to match.
bool StartsWithAny(std::string_view text, std::size_t pos, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names)
    if (text.substr(pos, name.size()) == name) return true;
  return false;
}

// The repeat tokens that open a block: the older forms, and the current form
// of the kinds the player loops (the other kinds play as characters).
bool OpensRepeat(std::string_view text, std::size_t pos, const TokenMatch& m) {
  switch (m.Id()) {
    case TokenId::Repeat:
    case TokenId::Rep:
    case TokenId::PromptRep: return true;
    case TokenId::Rep3: {
      const std::int32_t kind = ReadToken(text, pos, m).Int32("kind");
      return kind == 1 || kind == 2 || kind == 5 || kind == 6 || kind == 7;
    }
    default: return false;
  }
}

bool OpensCondition(TokenId id) { return id == TokenId::IfVar || id == TokenId::IfOth || id == TokenId::IfMess; }

// Walks text[from, end) as the player walks a text of that length: positions
// stay those of the whole script.
void Walk(std::string_view script, std::size_t from, std::size_t end, std::vector<ScriptStep>& out) {
  // Cutting only the tail keeps positions valid for the whole script, while no token, reference or
  // search for a closer can reach past the block.
  const std::string_view text = script.substr(0, end);
  std::size_t pos = from;
  while (pos < end) {
    ScriptStep step{pos, 1, {}, end};
    const char c = text[pos];
    if (c == '%') {
      if (const std::size_t n = ReferenceLength(text, pos)) step.Length = n;
    } else if (c == '\r' && pos + 1 < end && text[pos + 1] == '\n') {
      step.Length = 2;
    } else if (c == '<') {
      if (const TokenMatch m = MatchToken(text, pos)) {
        step.Match = m;
        step.Length = m.Length;
      }
    }
    out.push_back(step);
    const std::size_t next = pos + step.Length;
    if (step.Match && OpensRepeat(text, pos, step.Match)) {
      // `next - 1` is the opener's last character, so the search starts at `next`. With a
      // 7-character opener at 0 and then "ab<ENDREP>", the body is 7 to 9, and the closer at 9
      // becomes a step of this level.
      if (const std::optional<std::size_t> close = FindRepeatEnd(text, next - 1)) {
        Walk(script, next, *close, out);
        pos = *close;
        continue;
      }
    } else if (step.Match && OpensCondition(step.Match.Id())) {
      if (const std::optional<ConditionParts> parts = FindConditionParts(text, next - 1)) {
        Walk(script, next, parts->Else.value_or(parts->EndIf), out);
        if (parts->Else) {
          const std::size_t afterElse = *parts->Else + std::string_view("<ELSE>").size();
          // "<ELSE>" lies outside both bodies, so neither inner walk records it; its step carries
          // this level's end.
          out.push_back({*parts->Else, afterElse - *parts->Else, MatchToken(text, *parts->Else), end});
          Walk(script, afterElse, parts->EndIf, out);
        }
        pos = parts->EndIf;
        continue;
      }
    }
    pos = next;
  }
}

}  // namespace

std::size_t ReferenceLength(std::string_view text, std::size_t pos) {
  if (pos + 1 >= text.size() || text[pos] != '%') return 0;
  const char kind = text[pos + 1];
  if (kind != 'T' && kind != 'N' && kind != 'D') return 0;
  const std::size_t close = text.find('%', pos + 2);
  return (close == std::string_view::npos ? text.size() : close + 1) - pos;
}

std::optional<std::size_t> FindRepeatEnd(std::string_view text, std::size_t from) {
  int depth = 0;
  for (std::size_t p = text.find('<', from + 1); p != std::string_view::npos; p = text.find('<', p + 1)) {
    // Only the prefix counts: a nested "<REP3:" of any kind needs its own "<ENDREP>", even one
    // OpensRepeat turns down.
    if (StartsWithAny(text, p, {"<REP:", "<REP3:", "<REPEAT:", "<PROMPTREP>"})) {
      ++depth;
    } else if (StartsWithAny(text, p, {"<ENDREP>"})) {
      if (depth == 0) return p;
      --depth;
    }
  }
  return std::nullopt;
}

std::optional<ConditionParts> FindConditionParts(std::string_view text, std::size_t from) {
  int depth = 0;
  ConditionParts parts;
  for (std::size_t p = text.find('<', from + 1); p != std::string_view::npos; p = text.find('<', p + 1)) {
    if (StartsWithAny(text, p, {"<IFVAR:", "<IFOTH:", "<IFMESS:"})) {
      ++depth;
    } else if (depth == 0 && StartsWithAny(text, p, {"<ELSE>"})) {
      parts.Else = p;
    } else if (StartsWithAny(text, p, {"<ENDIF>"})) {
      if (depth == 0) {
        parts.EndIf = p;
        return parts;
      }
      --depth;
    }
  }
  // An "<ELSE>" found without its "<ENDIF>" is dropped too.
  return std::nullopt;
}

std::vector<ScriptStep> ScriptSteps(std::string_view text) {
  std::vector<ScriptStep> steps;
  Walk(text, 0, text.size(), steps);
  return steps;
}

}  // namespace foundation
