#pragma once
// The notification area (the system tray): icons with a picture and a tip,
// each owned by one of this program's windows, which hears the mouse on it.
//
// Clicks come back as `Callback` posted to the icon's window: wParam the
// icon's id, lParam WM_LBUTTONUP, WM_LBUTTONDBLCLK or WM_RBUTTONUP. A desktop
// without a tray refuses every call.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace platform {

// The longest tip the tray shows; longer tips are cut.
constexpr std::size_t kTrayTipMax = 63;

struct TrayIcon {
  Hwnd Window = kNoWindow;  // one of this program's windows; with Id it names the icon
  std::uint32_t Id = 0;
  std::uint32_t Callback = WM_USER;
  std::string Picture;  // an image file (a Windows-1252 path), or a built-in picture's name
  std::string Tip;      // Windows-1252, at most kTrayTipMax characters
  friend bool operator==(const TrayIcon&, const TrayIcon&) = default;
};

class TrayService {
 public:
  virtual ~TrayService() = default;
  // Shows a new icon; false when the tray refuses or the icon is there already.
  virtual bool AddIcon(const TrayIcon& icon) = 0;
  // Changes the picture and tip of the icon named by Window and Id; false
  // when it is not there or the tray refuses.
  virtual bool ModifyIcon(const TrayIcon& icon) = 0;
  // Removes it; false when it is not there or the tray refuses.
  virtual bool DeleteIcon(Hwnd window, std::uint32_t id) = 0;
};

}  // namespace platform
