#pragma once
// TTaskIcon: one icon in the notification area with its picture and tip. It
// owns a message window of its program, which receives the tray's callback
// and turns it into the click events.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/ShortString.h"
#include "platform/Platform.h"

namespace foundation {

class TTaskIcon {
 public:
  explicit TTaskIcon(platform::Platform& platform);
  // Removes the icon when it is shown, so none stays behind.
  ~TTaskIcon();
  TTaskIcon(const TTaskIcon&) = delete;
  TTaskIcon& operator=(const TTaskIcon&) = delete;

  // Shown in the tray. Changes only when the tray accepts the add or delete.
  bool Active() const { return active_; }
  void SetActive(bool active);
  // The picture: an image file or the name of a built-in picture.
  const std::string& Icon() const { return icon_; }
  void SetIcon(std::string_view picture);
  // At most 63 characters reach the tray; the rest is cut here.
  std::string_view ToolTip() const { return toolTip_.View(); }
  void SetToolTip(std::string_view tip);
  std::uint32_t TaskIconID() const { return id_; }
  void SetTaskIconID(std::uint32_t id);

  // Left button released, left double click, right button released (with
  // the cursor's screen position).
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void(int x, int y)> OnRightClick;

  // The window that receives the tray's callback (WM_USER).
  platform::Hwnd Handle() const { return window_; }

 private:
  platform::TrayIcon Data() const;
  void Modify();
  platform::LResult WindowProc(std::uint32_t msg, platform::WParam wp, platform::LParam lp);

  platform::Platform& platform_;
  platform::Hwnd window_ = platform::kNoWindow;
  bool active_ = false;
  std::string icon_;
  base::ShortString<64> toolTip_;
  std::uint32_t id_ = 0;
};

}  // namespace foundation
