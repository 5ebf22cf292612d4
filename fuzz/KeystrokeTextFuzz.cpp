// The keystroke text of a "Text Type" line over arbitrary bytes: a text
// without an intruder is read back as one text line holding exactly those
// bytes, cut to the script's limit it stays one; an intruder is where it says
// it is; find and replace agree with each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/commands/KeystrokeText.h"
#include "editor/commands/ScriptLimit.h"
#include "editor/script/ScriptLines.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool OneTextLine(std::string_view text) {
  editor::script::ScriptList read;
  editor::script::BuildTheScript(read, text, true);
  if (text.empty()) return read.Lines.empty();
  return read.Lines.size() == 1 && read.Lines[0].Form == editor::script::LineForm::Text &&
         read.Lines[0].Bytes == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace editor::commands;
  if (size < 1) return 0;
  // The first byte splits the rest into a text and a pattern to find.
  const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t split = std::min<std::size_t>(data[0], all.size());
  const std::string_view pattern = all.substr(0, split % 8);
  const std::string text = TabsAsKeys(all.substr(split % 8));
  Check(text.find('\t') == std::string::npos);

  if (const auto bad = FirstIntruder(text)) {
    Check(bad->Pos < text.size() && !bad->Piece.empty());
    Check(text.compare(bad->Pos, bad->Piece.size(), bad->Piece) == 0);
  } else {
    Check(OneTextLine(text));
    Check(OneTextLine(CutToLimit(text)));
  }

  const Replaced done = ReplaceNoCase(text, pattern, "");
  std::size_t found = 0;
  for (auto at = FindNoCase(text, pattern, 0); at; at = FindNoCase(text, pattern, *at + pattern.size())) ++found;
  Check(static_cast<std::size_t>(done.Count) == found);
  Check(done.Text.size() == text.size() - found * pattern.size());
  return 0;
}
