#include "foundation/HotKeyEdit.h"

#include <QKeyEvent>

#include "forms/Form.h"
#include "foundation/HotKeys.h"
#include "hook/EventEngine.h"
#include "hook/HotKeyCodes.h"

namespace foundation {

THotKeyEdit::THotKeyEdit(forms::Container& parent, const forms::Bounds& bounds) : Edit(parent, bounds) {
  // What the user presses here is a hot key, never text.
  SetReadOnly(true);
  window_ = ParentForm().Ctx().Platform().Windows().CreateMessageWindow(
      "THotKeyEdit", [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam) {
        // A code that names no hot key changes nothing: the key shown stays.
        // Nor does a plain left click: it is the click that takes the focus
        // to a button or the list, which reaches LoomRun before the field
        // hears that it lost the focus.
        const hook::THotKeyCombo combo = hook::HotKeyCombo(static_cast<std::int64_t>(wp));
        const bool plainClick = combo.Button == 1 && !combo.Ctrl && !combo.Alt && !combo.Shift && !combo.Win;
        if (msg == hook::lmHotKeyEntry && entry_ && wp < HotKeyNames().size() && !plainClick) {
          SetCode(static_cast<int>(wp));
          if (OnHotKey) OnHotKey();
        }
        return platform::LResult{0};
      });
  OnEnter = [this] { StartEntry(); };
  OnExit = [this] { StopEntry(); };
}

THotKeyEdit::~THotKeyEdit() {
  StopEntry();
  ParentForm().Ctx().Platform().Windows().DestroyWindow(window_);
}

bool THotKeyEdit::FilterEvent(QEvent* event) {
  const auto type = event->type();
  // The entry lasts while the field has the keyboard: another window coming
  // to the front ends it as a move within the form does (the keys pressed
  // there are the hot keys they are), and coming back starts it again.
  if (type == QEvent::FocusOut) StopEntry();
  if (type == QEvent::FocusIn) StartEntry();
  if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool chord = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (chord) {
      // Accepting the override keeps the chord from the window's shortcuts
      // and accelerators; the key itself then stops here, as the hook
      // library already has it for the field.
      event->accept();
      return true;
    }
  }
  // A plain key (Tab, Enter, Escape, a letter) is the window's as anywhere.
  return Edit::FilterEvent(event);
}

void THotKeyEdit::SetCode(int code) {
  const THotKeyNames& names = HotKeyNames();
  code_ = code >= 0 && code < static_cast<int>(names.size()) ? code : -1;
  SetText(code_ < 0 ? std::string_view{} : names[static_cast<std::size_t>(code_)].View());
}

void THotKeyEdit::StartEntry() {
  if (entry_ || !OnEntryWindow) return;
  entry_ = true;
  OnEntryWindow(window_, true);
}

void THotKeyEdit::StopEntry() {
  if (!entry_) return;
  entry_ = false;
  if (OnEntryWindow) OnEntryWindow(window_, false);
}

}  // namespace foundation
