#include "editor/activation/ChangeType.h"

#include "editor/activation/CopyOrMove.h"
#include "editor/main/MainLink.h"
#include "editor/script/Scripting.h"
#include "foundation/HotKeys.h"

namespace editor::activation {

void ChangeScriptType(script::TDoScripting& editor, MainLink& link) {
  foundation::TMacroRec& rec = link.CurrentMacro();
  if (!MoveMacro(editor, link, rec, CopyOrMoveHeading(rec, "MOVE"))) return;
  editor.MacroType = script::MacroTypeOf(rec.Activation);
  // The page shows the other types' details from the record itself; a hot
  // key's name is the one thing its opener hands it.
  if (editor.MacroType == script::mtHotKey) {
    const auto& names = foundation::HotKeyNames();
    const auto code = static_cast<std::size_t>(rec.Activation);
    editor.HotKeyLabel.SetCaption(code < names.size() ? names[code].View() : std::string_view());
  }
  editor.DoSetup();
  editor.DoCaption();
  editor.Changed = 1;
}

void ConnectChangeType(script::TDoScripting& editor, MainLink& link) {
  editor.ChangeMacroType = [&link](script::TDoScripting& e) { ChangeScriptType(e, link); };
}

}  // namespace editor::activation
