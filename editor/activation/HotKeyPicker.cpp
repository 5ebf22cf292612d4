/*
 * Draws and fills the hot-key list that dialogs share, works out which codes are held by macros of
 * given scopes, wires a key field to the hook table, and asks before a desktop-reserved code is
 * taken. SetKeyListDrawing has the list call DrawKeyRow for its rows, and FillKeyList supplies the
 * text that DrawKeyRow splits again. Both the row uses and the held codes come from one count,
 * CountHotKeyUse.
 */
#include "editor/activation/HotKeyPicker.h"

#include <QPainter>
#include <QRect>
#include <algorithm>

#include "base/Text1252.h"
#include "editor/main/MainLink.h"
#include "hook/GlobData.h"

namespace editor::activation {

void SetKeyListDrawing(forms::ListBox& list) {
  list.SetOwnerDraw(kKeyRowHeight);
  // The handler keeps a reference to the list, so the list must outlive it; the palette is read at
  // each draw.
  list.OnDrawItem = [&list](QPainter& canvas, int index, const QRect& rect, bool selected) {
    DrawKeyRow(canvas, list.Item(index), rect, selected, list.Widget()->palette());
  };
}

void FillKeyList(forms::ListBox& list, const hook::TGlobData& glob) {
  list.SetItems(foundation::HotKeyListItems(foundation::CountHotKeyUse(glob, {}).InUse));
}

void DrawKeyRow(QPainter& canvas, std::string_view text, const QRect& rect, bool selected, const QPalette& palette) {
  canvas.fillRect(rect, selected ? palette.highlight() : palette.base());
  QFont font = canvas.font();
  font.setBold(false);
  font.setItalic(false);
  canvas.setFont(font);
  canvas.setPen(selected ? palette.highlightedText().color() : palette.windowText().color());
  // For "Ctrl+A  (2 macros in use)" the parenthesis is at 8, so the name is the first 7 characters
  // and the use is "2 macros in use". A row without a parenthesis is all name.
  const std::size_t open = text.find('(');
  // The name and its blank at the left; what stands between the parentheses
  // at three fifths of the row.
  const std::string_view name = open == std::string_view::npos ? text : text.substr(0, open >= 1 ? open - 1 : 0);
  std::string_view use;
  if (open != std::string_view::npos) {
    use = text.substr(open + 1);
    if (!use.empty() && use.back() == ')') use.remove_suffix(1);
  }
  const auto draw = [&](int x, std::string_view part) {
    canvas.drawText(QRect(x, rect.top(), std::max(0, rect.right() - x), rect.height()), Qt::AlignLeft | Qt::AlignTop,
                    QString::fromStdString(base::Cp1252ToUtf8(part)));
  };
  draw(rect.left() + 2, name);
  // The division comes first: a row 203 wide gives 40 * 3, so the use starts 120 from the left.
  if (!use.empty()) draw(rect.left() + rect.width() / 5 * 3, use);
}

TGlobalKeys GlobalKeysOf(const hook::TGlobData& glob, std::initializer_list<std::uint16_t> scopes) {
  return foundation::CountHotKeyUse(glob, scopes).Held;
}

void ConnectKeyEntry(foundation::THotKeyEdit& field, MainLink& link) {
  field.OnEntryWindow = [&link](platform::Hwnd window, bool on) {
    if (on) {
      link.SetSecWind(window, true);
      return;
    }
    const hook::TGlobData& table = link.Table();
    if (table.Get(hook::gd::HotKeyEntrySet) != 0 && table.Get(hook::gd::HotKeyEntryWindow) == window)
      link.SetSecWind(window, false);
  };
}

bool CheckBad(forms::Form& form, int code) {
  const auto& reserved = foundation::kDesktopHotKeyCodes;
  // The sign is tested before the cast, which would turn -1 into a huge code.
  if (code < 0 || std::find(reserved.begin(), reserved.end(), static_cast<std::uint32_t>(code)) == reserved.end())
    return false;
  const std::string name(foundation::HotKeyNames()[static_cast<std::size_t>(code)].View());
  const std::string text = name + " may be used internally by Windows 95, 98 or NT. " +
                           " This may cause the hot key not to function correctly." + " Would you still like to use " +
                           name + "?";
  // Any answer but Yes counts as No.
  return form.MessageBox(text, "Warning", forms::MessageButtons::YesNo) != forms::mrYes;
}

}  // namespace editor::activation
