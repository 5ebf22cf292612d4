/*
 * Runs the direct editor as a modal dialog on the main window's current record and reports whether
 * it was saved. The dialog gets its schedule and move routines as callbacks, so both open over the
 * dialog itself. DoModify hands the selected macro to it through ModifySelected.
 */
#include "editor/activation/DirectRoute.h"

#include "editor/activation/CopyOrMove.h"
#include "editor/activation/ModHotKeys.h"
#include "editor/commands/ScheduleDialog.h"
#include "editor/main/MainWin.h"
#include "foundation/HotKeys.h"

namespace editor::activation {

// `macro` is used only to ask whether a hot key is shared; the record edited is `CurMacro`,
// whatever the number.
bool ModifyDirectly(TMainWin& main, bool isNew, int macro) {
  TModHotKeys dialog(main, main, main.CurMacro);
  const script::TMacroType type = script::MacroTypeOf(main.CurMacro.Activation);
  dialog.MacroType = type;
  dialog.IsModify = isNew ? 0 : 1;
  dialog.Saved = 0;
  dialog.EditSchedule = [&dialog](foundation::TMacroRec& rec) { commands::EditSchedule(dialog, rec); };
  dialog.MoveMacro = [&dialog, &main](foundation::TMacroRec& rec, std::string_view heading) {
    return MoveMacro(dialog, main, rec, heading);
  };
  if (type == script::mtHotKey) {
    dialog.KeyShared = main.KeyShared(macro) ? 1 : 0;
    const auto& names = foundation::HotKeyNames();
    const auto code = static_cast<std::size_t>(main.CurMacro.Activation);
    // A code beyond the name table leaves the label empty.
    dialog.HotKeyLabel.SetCaption(code < names.size() ? names[code].View() : std::string_view());
  } else if (type == script::mtNone) {
    dialog.HotKeyLabel.SetCaption("None");
  }
  dialog.ShowModal();
  return dialog.Saved == 1;
}

void DoModify(TMainWin& main) {
  main.ModifySelected([&main](int n) { return ModifyDirectly(main, false, n); });
}

}  // namespace editor::activation
