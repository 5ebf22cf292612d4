// The direct editor's text-file import over arbitrary file bytes: no NUL
// byte survives and one is reported, a last Ctrl+Z is gone, every line break
// is CR LF, and what fits a script is a beginning of the text within 5000
// characters that ends after a whole token and never between CR and LF.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/activation/ScriptFile.h"
#include "editor/commands/ScriptLimit.h"
#include "foundation/TokenGrammar.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const editor::activation::ImportedScript got = editor::activation::ReadScriptText(bytes);
  Check(got.Text.find('\0') == std::string::npos);
  Check(got.NulsDropped == (bytes.find('\0') != std::string_view::npos));
  for (std::size_t i = 0; i < got.Text.size(); ++i) {
    if (got.Text[i] == '\r') Check(i + 1 < got.Text.size() && got.Text[i + 1] == '\n');
    if (got.Text[i] == '\n') Check(i > 0 && got.Text[i - 1] == '\r');
  }
  // The mark itself is gone: what ends the text came before it.
  if (size >= 2 && bytes[size - 1] == '\x1a' && bytes[size - 2] != '\x1a' && bytes[size - 2] != '\0')
    Check(got.Text.empty() || got.Text.back() != '\x1a');
  Check(got.TooLong == (got.Text.size() > editor::commands::kScriptLimit));
  Check(got.Fitted.size() <= editor::commands::kScriptLimit);
  Check(std::string_view(got.Text).substr(0, got.Fitted.size()) == got.Fitted);
  if (!got.TooLong) Check(got.Fitted == got.Text);
  if (!got.Fitted.empty()) Check(got.Fitted.back() != '\r');
  // Walking the text token by token reaches the cut exactly.
  std::size_t pos = 0;
  while (pos < got.Fitted.size()) {
    std::size_t next = pos + 1;
    if (got.Text[pos] == '<') {
      const foundation::TokenMatch m = foundation::MatchToken(got.Text, pos);
      if (m) next = pos + m.Length;
    }
    pos = next;
  }
  Check(pos == got.Fitted.size() || (pos == got.Fitted.size() + 1 && got.Text[got.Fitted.size()] == '\r'));
  // Reading the text again changes nothing.
  const editor::activation::ImportedScript again = editor::activation::ReadScriptText(got.Text);
  Check(again.Text == got.Text || (got.Text.ends_with('\x1a') && again.Text.size() + 1 == got.Text.size()));
  return 0;
}
