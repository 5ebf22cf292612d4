#pragma once
// How the main window opens the direct editor. Built into the main window's
// library, since it runs on the main window's opener frame.
namespace editor {
class TMainWin;
}

namespace editor::activation {

// The main window's "Modify &Directly": the selected macro in the direct
// editor on the opener frame (guards, lock, password gate), written back and
// LoomRun told when it was saved. Menus and system macros have their own
// dialogs and are left alone here.
void DoModify(TMainWin& main);

// The direct editor on the main window's `CurMacro`: an existing macro
// (`isNew` false; `CurMacro` holds its record) or a new one (`CurMacro`
// holds the activation and its details the Add Macro dialog collected).
// True when it saved into `CurMacro`; the caller writes the record (a new
// macro with TMainWin::AppendNewMacro) and tells LoomRun.
bool ModifyDirectly(TMainWin& main, bool isNew, int macro = 0);

}  // namespace editor::activation
