// The script editor's lines over arbitrary script bytes: writing the lines
// read from a script gives the script back, except the older token forms,
// which are written in their current form; and reading that text again gives
// the same lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/script/ScriptLines.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

bool HasOlderForm(std::string_view text) {
  for (std::string_view name : {"<REPEAT:", "<REP:", "<PROMPTREP>", "<WPOS:", "<LAUNCH:", "<LAUNCHNO:", "<LAUNCHYES:"})
    if (text.find(name) != std::string_view::npos) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace editor::script;
  if (size > 5000) return 0;  // a macro's script holds no more
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ScriptList first;
  BuildTheScript(first, text, true);
  const std::string written = ScriptText(first.Lines);
  if (!HasOlderForm(text)) Check(written == text);

  ScriptList second;
  BuildTheScript(second, written, true);
  Check(second.Lines.size() == first.Lines.size());
  for (std::size_t i = 0; i < first.Lines.size(); ++i) {
    const ScriptLine& a = first.Lines[i];
    const ScriptLine& b = second.Lines[i];
    Check(SameContent(a, b));
    // An older repeat form shows the numbers it was written with.
    if (a.Record.Id != foundation::TokenId::Rep3) Check(a.Display == b.Display);
  }
  Check(ScriptText(second.Lines) == written);
  return 0;
}
