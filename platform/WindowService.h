#pragma once
// Windows and messages: our programs' own message windows with a queue per
// program, posted and sent messages, registered messages, timers delivered
// through the queue, and the top-level windows of every program on the desktop.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace platform {

enum class ShowCommand { Hide, Normal, Minimize, Maximize, Restore, Show };

struct WindowSpec {
  std::string Title;      // Windows-1252
  std::string ClassName;  // Windows-1252
  bool TopLevel = true;   // listed by EnumWindows; false for pure message windows
  bool Visible = false;
  bool ToolWindow = false;  // no taskbar button
  Rect Bounds{};
};

class WindowService {
 public:
  virtual ~WindowService() = default;

  // --- this program's windows and its message queue ---
  virtual Hwnd CreateWindow(const WindowSpec& spec, MessageHandler handler) = 0;
  virtual void DestroyWindow(Hwnd w) = 0;
  // Replaces a window's procedure and returns the previous one (subclassing).
  virtual MessageHandler SetHandler(Hwnd w, MessageHandler handler) = 0;

  // Puts a message on the queue of the program that owns `w` (kBroadcast: of
  // every top-level window). False when there is no such window.
  virtual bool PostMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) = 0;
  // Calls the window's procedure and returns its result; 0 for no window.
  // kBroadcast sends to every top-level window in turn.
  virtual LResult SendMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) = 0;
  // The same id for the same name (compared case-insensitively) in every
  // program, from kFirstRegisteredMessage upwards.
  virtual std::uint32_t RegisterWindowMessage(std::string_view name) = 0;
  virtual void PostQuitMessage(int exitCode) = 0;

  // Dispatches every message now waiting for this program, timers that are
  // due included. Returns false once WM_QUIT has been taken from the queue.
  virtual bool ProcessMessages() = 0;
  // Waits until a message for this program is waiting or the time-out ends;
  // true when a message is waiting.
  virtual bool WaitMessage(std::uint32_t timeoutMs) = 0;
  virtual bool QuitReceived() const = 0;

  // Timers post WM_TIMER (wParam = id) to `w` every `intervalMs`. Setting an
  // existing id restarts it with the new interval.
  virtual bool SetTimer(Hwnd w, std::uintptr_t id, std::uint32_t intervalMs) = 0;
  virtual bool KillTimer(Hwnd w, std::uintptr_t id) = 0;

  // --- every window on the desktop ---
  // Top-level windows, front first (the foreground window leads).
  virtual std::vector<Hwnd> EnumWindows() = 0;
  virtual bool IsWindow(Hwnd w) = 0;
  virtual std::string GetWindowText(Hwnd w) = 0;
  virtual bool SetWindowText(Hwnd w, std::string_view text) = 0;
  virtual std::string GetClassName(Hwnd w) = 0;
  virtual std::optional<Rect> GetWindowRect(Hwnd w) = 0;
  virtual bool MoveWindow(Hwnd w, const Rect& r) = 0;
  virtual std::uint32_t GetWindowProcessId(Hwnd w) = 0;
  virtual Hwnd GetParent(Hwnd w) = 0;
  virtual bool IsWindowVisible(Hwnd w) = 0;
  virtual bool IsIconic(Hwnd w) = 0;
  virtual bool IsZoomed(Hwnd w) = 0;
  virtual bool ShowWindow(Hwnd w, ShowCommand cmd) = 0;
  virtual bool SetTopmost(Hwnd w, bool topmost) = 0;

  virtual Hwnd GetForegroundWindow() = 0;
  virtual bool SetForegroundWindow(Hwnd w) = 0;
  // The window with the keyboard focus (a top-level window or its control).
  virtual Hwnd GetFocus() = 0;
  virtual bool SetFocus(Hwnd w) = 0;
  // Caret position of the focused window, in screen coordinates.
  virtual std::optional<Point> GetCaretScreenPos() = 0;
  virtual Hwnd WindowFromPoint(Point p) = 0;

  // Primary screen size in pixels.
  virtual Size ScreenSize() = 0;
};

}  // namespace platform
