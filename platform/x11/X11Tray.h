#pragma once
// The notification area through Qt's system tray icon (the XEmbed tray or a
// status-notifier host). A desktop without a tray, such as a bare window
// manager, refuses every icon; the program runs on without one and is told
// so once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/TrayService.h"
#include "platform/WindowService.h"

class QSystemTrayIcon;

namespace platform::x11 {

class X11Tray final : public TrayService {
 public:
  // `say` hears the one line that says there is no tray; by default it goes
  // to the standard error stream.
  explicit X11Tray(WindowService& windows, std::function<void(const std::string&)> say = {});
  ~X11Tray() override;
  X11Tray(const X11Tray&) = delete;
  X11Tray& operator=(const X11Tray&) = delete;

  bool AddIcon(const TrayIcon& icon) override;
  bool ModifyIcon(const TrayIcon& icon) override;
  bool DeleteIcon(Hwnd window, std::uint32_t id) override;

 private:
  bool Ours(Hwnd window);
  bool TrayPresent();
  void Show(QSystemTrayIcon& shown, const TrayIcon& icon);

  WindowService& windows_;
  std::function<void(const std::string&)> say_;
  bool toldNoTray_ = false;
  std::map<std::pair<Hwnd, std::uint32_t>, std::unique_ptr<QSystemTrayIcon>> icons_;
};

}  // namespace platform::x11
