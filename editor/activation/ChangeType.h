#pragma once
// "Change Macro T&ype" of the script editor: the copy-or-move dialog in its
// move mode gives the macro in `CurMacro` another activation, and the
// editor's "&Properties" page and caption follow the new type.
namespace editor {
class MainLink;
}
namespace editor::script {
class TDoScripting;
}

namespace editor::activation {

// The change itself, on `link`'s `CurMacro` (the record the editor edits).
// Nothing changes when the dialog is cancelled.
void ChangeScriptType(script::TDoScripting& editor, MainLink& link);

// Gives the editor's "Change Macro T&ype" button its routine.
void ConnectChangeType(script::TDoScripting& editor, MainLink& link);

}  // namespace editor::activation
