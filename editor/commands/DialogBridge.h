#pragma once
// A bridge for a dialog whose new line starts from the controls as the dialog
// is made and is set up by the row itself (`forNew`); the line modified is
// reopened from its fields alone. DialogRow (Bridges.h) is the usual way,
// which puts the controls to their defaults and picks the kind's choice.
// Shown modally; the token it built, or "" when it was cancelled.
#include <functional>
#include <string>

#include "editor/commands/Bridges.h"

namespace editor::commands {

template <class D>
std::string RunDialogBridge(const BridgeCall& call, const std::function<void(D&)>& forNew,
                            const std::function<void(D&)>& before = {}) {
  D dialog(call.Owner);
  if (before) before(dialog);
  if (call.Line) {
    // A line of another family's token cannot be reopened here; leaving it
    // alone is the safe answer.
    if (!dialog.PresetFromToken(call.Line->Record)) return {};
  } else if (forNew) {
    forNew(dialog);
  }
  dialog.ShowModal();
  return dialog.TokenText;
}

}  // namespace editor::commands
