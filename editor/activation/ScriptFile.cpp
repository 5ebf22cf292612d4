#include "editor/activation/ScriptFile.h"

#include "editor/commands/ScriptLimit.h"

namespace editor::activation {

ImportedScript ReadScriptText(std::string_view bytes) {
  ImportedScript out;
  if (!bytes.empty() && bytes.back() == '\x1a') bytes.remove_suffix(1);
  out.Text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\0') {
      out.NulsDropped = true;
    } else if (c == '\r' || c == '\n') {
      // The memo and the record keep CR LF; a file's lone CR or LF becomes
      // one, so that the limit counts what will be kept.
      out.Text += "\r\n";
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      out.Text += c;
    }
  }
  out.TooLong = out.Text.size() > commands::kScriptLimit;
  out.Fitted = commands::CutToLimit(out.Text);
  // A cut between CR and LF would leave half a line break.
  if (out.Fitted.size() < out.Text.size() && !out.Fitted.empty() && out.Fitted.back() == '\r') out.Fitted.pop_back();
  return out;
}

std::string ScriptFileBytes(std::string_view text) { return std::string(text) + "\r\n"; }

}  // namespace editor::activation
