#include "foundation/TaskIcon.h"

namespace foundation {

TTaskIcon::TTaskIcon(platform::Platform& platform) : platform_(platform) {
  window_ = platform_.Windows().CreateMessageWindow(
      "TTaskIcon", [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
        return WindowProc(msg, wp, lp);
      });
}

TTaskIcon::~TTaskIcon() {
  SetActive(false);
  platform_.Windows().DestroyWindow(window_);
}

platform::TrayIcon TTaskIcon::Data() const {
  return {window_, id_, platform::WM_USER, icon_, toolTip_.Str()};
}

void TTaskIcon::SetActive(bool active) {
  if (active == active_) return;
  auto& tray = platform_.Tray();
  // A refused add or delete leaves the state as it was.
  const bool accepted = active ? tray.AddIcon(Data()) : tray.DeleteIcon(window_, id_);
  if (accepted) active_ = active;
}

void TTaskIcon::Modify() {
  if (active_) platform_.Tray().ModifyIcon(Data());  // a refused change is ignored
}

void TTaskIcon::SetIcon(std::string_view picture) {
  if (picture == icon_) return;
  icon_ = picture;
  Modify();
}

void TTaskIcon::SetToolTip(std::string_view tip) {
  const std::string_view shown = tip.substr(0, platform::kTrayTipMax);
  if (shown == toolTip_.View()) return;
  toolTip_ = shown;
  Modify();
}

void TTaskIcon::SetTaskIconID(std::uint32_t id) {
  if (id == id_) return;
  if (!active_) {
    id_ = id;
    return;
  }
  // The tray names an icon by its id: the entry under the old id goes and
  // one under the new id takes its place.
  auto& tray = platform_.Tray();
  if (!tray.DeleteIcon(window_, id_)) return;
  id_ = id;
  if (!tray.AddIcon(Data())) active_ = false;
}

platform::LResult TTaskIcon::WindowProc(std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
  if (msg != platform::WM_USER || wp != id_) return 0;
  switch (static_cast<std::uint32_t>(lp)) {
    case platform::WM_LBUTTONUP:
      if (OnClick) OnClick();
      break;
    case platform::WM_LBUTTONDBLCLK:
      if (OnDblClick) OnDblClick();
      break;
    case platform::WM_RBUTTONUP:
      if (OnRightClick) {
        const platform::Point at = platform_.Input().GetCursorPos();
        OnRightClick(at.X, at.Y);
      }
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace foundation
