#pragma once
// A plain text file taken into the direct editor as a macro's script, and
// the script written out again. No widgets, so the fuzz build takes it.
#include <string>
#include <string_view>

namespace editor::activation {

struct ImportedScript {
  // The file's text: NUL bytes left out (a script cannot hold them), a last
  // Ctrl+Z (the old end-of-file mark) dropped, every line break as CR LF.
  std::string Text;
  // What fits a script: Text cut where neither a token nor a character is
  // split.
  std::string Fitted;
  bool NulsDropped = false;
  // More than a script's 5000 characters.
  bool TooLong = false;
};
ImportedScript ReadScriptText(std::string_view bytes);

// The bytes an export writes: the text and one line break.
std::string ScriptFileBytes(std::string_view text);

}  // namespace editor::activation
