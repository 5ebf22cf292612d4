/*
 * Shortens a script to a length limit without splitting a step.
 */
#include "editor/commands/ScriptLimit.h"

#include "foundation/ScriptWalk.h"

namespace editor::commands {

std::string CutToLimit(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  std::size_t pos = 0;
  for (const foundation::ScriptStep& step : foundation::ScriptSteps(text)) {
    // A step that ends exactly at the limit is still kept.
    if (step.Pos + step.Length > limit) break;
    pos = step.Pos + step.Length;
  }
  return std::string(text.substr(0, pos));
}

}  // namespace editor::commands
