/*
 * Builds the arguments in one pass over the line. inArg tells an empty quoted argument from a mere
 * gap, so a pair of quotes alone gives an empty string, and a quote left open runs to the end of
 * the line.
 */
#include "platform/CommandLine.h"

namespace platform {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::string current;
  bool inArg = false, quoted = false;
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (!quoted && (c == ' ' || c == '\t')) {
      if (inArg) args.push_back(std::move(current)), current.clear(), inArg = false;
      ++i;
      continue;
    }
    inArg = true;
    if (c == '\\') {
      std::size_t n = 0;
      while (i < line.size() && line[i] == '\\') ++n, ++i;
      if (i < line.size() && line[i] == '"') {
        // Three backslashes and a quote give one backslash and a literal quote; two give one
        // backslash, and the quote then toggles quoting.
        current.append(n / 2, '\\');
        if (n % 2 == 1) current += '"', ++i;  // an escaped quote; an unescaped one acts next round
      } else {
        current.append(n, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
        current += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  if (inArg) args.push_back(std::move(current));
  return args;
}

}  // namespace platform
