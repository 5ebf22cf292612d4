#pragma once
// What the dialogs that choose a hot key share: the key list with the number
// of macros on each code, drawn as the name and, at three fifths of the row,
// the use; the codes held by macros whose scope lets no other macro share
// their key; key entry through a field that the hook library sends the
// combinations pressed to; and the question before a code the desktop may
// take for itself.
#include <QPalette>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "forms/Forms.h"
#include "foundation/HotKeyEdit.h"
#include "foundation/HotKeys.h"

class QPainter;
class QRect;

namespace hook {
class TGlobData;
}

namespace editor {
class MainLink;
}

namespace editor::activation {

inline constexpr int kKeyRowHeight = 18;
using TGlobalKeys = std::array<std::uint8_t, hook::kHotKeyCodeCount>;

// Rows of 18 pixels, each drawn as the name and the use (once per list).
void SetKeyListDrawing(forms::ListBox& list);
// Fills `list` with one row per hot-key code, in code order, with its use
// by the macros of the table.
void FillKeyList(forms::ListBox& list, const hook::TGlobData& glob);
// One row: `text` is a row of the list ("Ctrl+A  (2 macros in use)").
void DrawKeyRow(QPainter& canvas, std::string_view text, const QRect& rect, bool selected, const QPalette& palette);

// The codes taken by a macro whose scope is one of `scopes`.
TGlobalKeys GlobalKeysOf(const hook::TGlobData& glob, std::initializer_list<std::uint16_t> scopes);

// The field registers its own window for key entry while it has the focus.
// Leaving it gives the entry up only while the table names this field's
// window: a field of a dialog opened above may hold it by now.
void ConnectKeyEntry(foundation::THotKeyEdit& field, MainLink& link);

// Asks before a code the desktop may use itself: true when the user said No
// (the caller stays in its dialog), false for Yes or any other code.
bool CheckBad(forms::Form& form, int code);

}  // namespace editor::activation
