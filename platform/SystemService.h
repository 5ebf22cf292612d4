#pragma once
// System settings and the session: display modes, keyboard repeat, the screen
// saver, window borders, the wallpaper, the default printer, control panel
// pages, ending the session, the desktop functions of the shell and the beep.
//
// A desktop without a facility answers false (or an empty list); the callers
// report that the way they report any other refusal.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct DisplayMode {
  int Width = 0, Height = 0;
  int BitsPerPixel = 0;
  int Frequency = 0;  // Hz; 0 when the display does not say
  friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

enum class DisplayChange { Done, RestartNeeded, BadMode, Failed };

enum class WallpaperStyle { Tiled = 0, Centred = 1, Stretched = 2, Placed = 3 };

struct Wallpaper {
  std::string File;  // 1252
  WallpaperStyle Style = WallpaperStyle::Tiled;
  int X = 0, Y = 0;  // Placed only
  friend bool operator==(const Wallpaper&, const Wallpaper&) = default;
};

enum class SessionEnd { LogOff, Reboot, Shutdown, PowerOff };

// The desktop functions of the shell, by the numbers the scripts use.
enum class ShellFunction : int {
  MinimizeAll = 4, UndoMinimizeAll = 5, Suspend = 6, EjectPC = 7,
  SetTime = 8, FindComputer = 9, FindFiles = 10, FileRun = 11,
};

// Folders the shell can open by kind.
enum class SpecialFolder : int {
  Desktop = 0, Programs = 2, ControlPanel = 3, Printers = 4, Personal = 5, Favorites = 6, Startup = 7,
  Recent = 8, RecycleBin = 10, StartMenu = 11, DesktopFolder = 16, MyComputer = 17, Network = 18, Fonts = 20,
};

enum class Arrangement { Cascade, TileHorizontal, TileVertical };

class SystemService {
 public:
  virtual ~SystemService() = default;

  // The modes of the current display, numbered by their place in the list.
  virtual std::vector<DisplayMode> DisplayModes() = 0;
  // `testOnly`: only whether the change would work.
  virtual DisplayChange ChangeDisplayMode(const DisplayMode& mode, bool testOnly) = 0;

  // Keyboard repeat for this session: delay 0 (shortest) … 3, speed 0 (slowest) … 31.
  virtual bool SetKeyboardDelay(int delay) = 0;
  virtual bool SetKeyboardSpeed(int speed) = 0;

  virtual bool SetScreenSaveTimeout(int seconds) = 0;
  virtual bool ScreenSaveActive() = 0;
  virtual bool SetScreenSaveActive(bool active) = 0;
  virtual bool StartScreenSaver() = 0;

  virtual bool SetBorderWidth(int width) = 0;
  virtual bool SetWallpaper(const Wallpaper& wallpaper) = 0;
  // The desktop takes a wallpaper from us at all.
  virtual bool WallpaperAvailable() { return true; }

  virtual std::vector<std::string> Printers() = 0;  // names in 1252
  virtual bool SetDefaultPrinter(std::string_view name) = 0;

  // The desktop's settings program; `applet` (may be empty) names a page of it.
  virtual bool OpenControlPanel(std::string_view applet, char page) = 0;

  // Whether the session manager lets this user end the session that way.
  virtual bool MayEndSession(SessionEnd how) = 0;
  // Asks the session manager; applications are not forced to close.
  virtual bool EndSession(SessionEnd how) = 0;

  // The shell's desktop functions exist at all (none of the calls below works without them).
  virtual bool HasShellFunctions() = 0;
  virtual bool RunShellFunction(ShellFunction function) = 0;
  virtual bool ExploreFolder(std::string_view folder) = 0;
  virtual bool ExploreSpecialFolder(SpecialFolder folder) = 0;
  virtual bool ArrangeWindows(Arrangement how) = 0;

  virtual void Beep() = 0;
};

}  // namespace platform
