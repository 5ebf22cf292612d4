#include "editor/commands/KeystrokeText.h"

#include <algorithm>

#include "base/Text1252.h"
#include "editor/script/ScriptLines.h"
#include "foundation/TokenGrammar.h"

namespace editor::commands {

std::string TabsAsKeys(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t') out += "<TAB>";
    else out += c;
  }
  return out;
}

std::optional<TextIntruder> FirstIntruder(std::string_view text) {
  std::optional<TextIntruder> found;
  const std::size_t control = text.find_first_of(std::string_view("\x01\x02", 2));
  if (control != std::string_view::npos) found = TextIntruder{control, std::string(1, text[control])};
  // The script's own reader decides what stays in the run, so the line a
  // dialog makes is the line a reloaded script shows.
  script::ScriptList read;
  script::BuildTheScript(read, text, true);
  const auto command = std::find_if(read.Lines.begin(), read.Lines.end(),
                                    [](const script::ScriptLine& l) { return l.Form != script::LineForm::Text; });
  if (command != read.Lines.end()) {
    // Runs next to each other are one line, so at most one run comes before
    // the first command, and a run keeps its bytes as typed.
    const std::size_t pos = command == read.Lines.begin() ? 0 : read.Lines.front().Bytes.size();
    const foundation::TokenMatch m = foundation::MatchToken(text, pos);
    const std::size_t length = m ? m.Length : text.size() - pos;
    if (!found || pos < found->Pos) found = TextIntruder{pos, std::string(text.substr(pos, length))};
  }
  return found;
}

std::optional<std::size_t> FindNoCase(std::string_view text, std::string_view pattern, std::size_t from) {
  if (pattern.empty() || from > text.size()) return std::nullopt;
  const std::string hay = base::UpperCase1252(text.substr(from));
  const std::size_t at = hay.find(base::UpperCase1252(pattern));
  if (at == std::string::npos) return std::nullopt;
  return from + at;
}

Replaced ReplaceNoCase(std::string_view text, std::string_view find, std::string_view replace) {
  Replaced out;
  if (find.empty()) {
    out.Text = std::string(text);
    return out;
  }
  const std::string hay = base::UpperCase1252(text);
  const std::string pattern = base::UpperCase1252(find);
  std::size_t from = 0;
  for (std::size_t at; (at = hay.find(pattern, from)) != std::string::npos; from = at + pattern.size()) {
    out.Text.append(text.substr(from, at - from));
    out.Text.append(replace);
    ++out.Count;
  }
  out.Text.append(text.substr(from));
  return out;
}

}  // namespace editor::commands
