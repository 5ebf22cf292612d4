#pragma once
// System settings on the real desktop: display modes through XRandR, key
// repeat through XKB, the X screen saver, printers through CUPS, the session
// through systemd-logind on the system bus, the desktop's own settings
// program, folders through the shell, and the X bell. What X11 has no
// equivalent for (window border width, the wallpaper, cascading and tiling
// windows, the shell's run and find dialogs) is refused.
#include <memory>

#include "platform/ProcessService.h"
#include "platform/ShellService.h"
#include "platform/SystemService.h"

namespace platform::x11 {

class X11System final : public SystemService {
 public:
  X11System(ProcessService& processes, ShellService& shell);
  ~X11System() override;

  std::vector<DisplayMode> DisplayModes() override;
  DisplayChange ChangeDisplayMode(const DisplayMode& mode, bool testOnly) override;
  bool SetKeyboardDelay(int delay) override;
  bool SetKeyboardSpeed(int speed) override;
  bool SetScreenSaveTimeout(int seconds) override;
  bool ScreenSaveActive() override;
  bool SetScreenSaveActive(bool active) override;
  bool StartScreenSaver() override;
  bool SetBorderWidth(int) override { return false; }
  bool SetWallpaper(const Wallpaper&) override { return false; }
  bool WallpaperAvailable() override { return false; }
  std::vector<std::string> Printers() override;
  bool SetDefaultPrinter(std::string_view name) override;
  bool OpenControlPanel(std::string_view applet, char page) override;
  bool MayEndSession(SessionEnd how) override;
  bool EndSession(SessionEnd how) override;
  bool HasShellFunctions() override { return true; }
  bool RunShellFunction(ShellFunction function) override;
  bool ExploreFolder(std::string_view folder) override;
  bool ExploreSpecialFolder(SpecialFolder folder) override;
  bool ArrangeWindows(Arrangement) override { return false; }
  void Beep() override;

  // The key repeat as XKB has it now, for checks: delay and interval in ms.
  bool RepeatRate(unsigned& delayMs, unsigned& intervalMs);
  // The screen saver's time-out in seconds (0: off).
  int ScreenSaveTimeout();

 private:
  struct Display;
  bool SetRepeat(int delayMs, int intervalMs);
  ProcessService& processes_;
  ShellService& shell_;
  std::unique_ptr<Display> x_;
};

}  // namespace platform::x11
