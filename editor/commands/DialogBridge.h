#pragma once
// The one way a bridge runs its dialog: reopened from the line's fields when a
// line is modified, set up for the chosen kind when a line is new, shown
// modally; the token it built, or "" when it was cancelled.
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
