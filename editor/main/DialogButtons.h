#pragma once
// The OK and Cancel buttons of the main window's dialogs: OK is the default
// button and runs the dialog's check, Cancel answers Escape and closes.
#include <functional>

#include "forms/Forms.h"

namespace editor {

inline void WireButtons(forms::Form& form, forms::Button& ok, forms::Button& cancel, std::function<void()> okClick) {
  ok.SetDefault(true);
  ok.OnClick = std::move(okClick);
  cancel.SetCancel(true);
  cancel.OnClick = [&form] { form.SetModalResult(forms::mrCancel); };
}

}  // namespace editor
