#pragma once
// The windows of every program on the simulated desktop: titles, classes,
// rectangles, owners, visibility, minimised and maximised state, topmost
// bands, z-order, the foreground window, the keyboard focus and the caret,
// and what input reached each window. Every change is recorded as an effect.
// A window manager plan makes activation, moves and shows late or refused.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputService.h"
#include "platform/Types.h"
#include "platform/WindowService.h"

namespace platform::sim {

class EffectsLog;

// What reached a window while it had the keyboard focus.
struct WindowInput {
  std::vector<InputEvent> Keys;
  std::string Text;  // the characters those keys typed (Windows-1252)
};

// An area of a top-level window that is not client area (its title bar, a
// scroll bar, a button of the frame ...), relative to the window's top-left
// corner.
struct WindowPartArea {
  Rect Area{};
  int Part = hit::Client;  // hit:: code
};

struct WindowRec {
  Hwnd Handle = kNoWindow;
  std::uint32_t Pid = 0;
  Hwnd Parent = kNoWindow;
  std::vector<Hwnd> Children;
  std::string Title, ClassName;
  bool TopLevel = false;  // listed by EnumWindows; controls and message windows are not
  bool Visible = false, ToolWindow = false, Minimized = false, Maximized = false, Topmost = false;
  Rect Bounds{};                   // screen coordinates, for controls too
  Rect RestoreBounds{};            // while maximised
  std::optional<Point> Caret;      // relative to the window's top-left corner
  Hwnd LastFocus = kNoWindow;      // top-level: the control that last had the focus
  MessageHandler Handler;
  WindowInput Received;
  bool Closing = false;
  std::vector<WindowPartArea> Parts;  // top-level: the rest is client area
};

// How the window manager treats requests for a window: it carries them out
// after `DelayMs`, or refuses them.
struct ManagerPlan {
  std::uint32_t DelayMs = 0;
  bool Refuses = false;
};

class WindowTable {
 public:
  explicit WindowTable(EffectsLog& effects) : effects_(effects) {}

  // `actor` is the process that makes the change (0: the test's world). A
  // visible top-level window becomes the foreground window when created.
  Hwnd Create(std::uint32_t pid, const WindowSpec& desc, MessageHandler handler, Hwnd parent, std::uint32_t actor);
  // Sends WM_DESTROY to the window and its controls, then removes them.
  void Destroy(Hwnd w, std::uint32_t actor);
  // Removes the windows of a killed process, without running its handlers.
  void DestroyAllOf(std::uint32_t pid, std::uint32_t actor);
  // Told of every window once it is gone.
  std::function<void(Hwnd, std::uint32_t pid)> OnDestroyed;
  // Told of changes among the top-level windows (for window listeners).
  std::function<void(const WindowEvent&)> OnEvent;

  const WindowRec* Find(Hwnd w) const;
  // Calls the window's handler; 0 when it has none.
  LResult Call(Hwnd w, std::uint32_t msg, WParam wp, LParam lp);
  MessageHandler SetHandler(Hwnd w, MessageHandler handler);

  // Top-level windows, front first: the topmost band, then the others.
  const std::vector<Hwnd>& ZOrder() const { return z_; }
  // Windows that are neither top-level nor controls (message windows), oldest first.
  std::vector<Hwnd> MessageWindows() const;
  Hwnd RootOf(Hwnd w) const;

  bool SetText(Hwnd w, std::string_view text, std::uint32_t actor);
  bool Move(Hwnd w, const Rect& r, std::uint32_t actor);
  // Showing never activates a window; hiding or minimising the foreground
  // window hands the foreground to the next window in z-order.
  bool Show(Hwnd w, ShowCommand cmd, std::uint32_t actor);
  bool SetTopmost(Hwnd w, bool on, std::uint32_t actor);
  bool SetForeground(Hwnd w, std::uint32_t actor);
  // Focuses a window or control; its top-level window becomes the foreground.
  bool SetFocus(Hwnd w, std::uint32_t actor);
  bool SetCaret(Hwnd w, std::optional<Point> posInWindow);

  Hwnd Foreground() const { return foreground_; }
  Hwnd Focus() const { return focus_; }
  std::optional<Point> CaretScreenPos() const;
  Hwnd FromPoint(Point p) const;
  // The parts of a top-level window that are not client area; the first
  // area that holds a point names its part.
  bool SetParts(Hwnd w, std::vector<WindowPartArea> parts);
  // The part (hit:: code) of the top-level window under the point.
  int PartFromPoint(Point p) const;

  // The window manager's plan for `w`; kNoWindow sets the plan of every
  // window that has none of its own.
  void PlanManager(Hwnd w, ManagerPlan plan);
  ManagerPlan ManagerFor(Hwnd w) const;

  Size ScreenSize() const { return screen_; }
  void SetScreenSize(Size s) { screen_ = s; }

  // Input reaching the focused window, with the character it typed.
  void Receive(const InputEvent& e, std::optional<unsigned char> typed);
  // What reached a window, also after it was closed; empty for an unknown one.
  const WindowInput& Received(Hwnd w) const;

 private:
  WindowRec* Get(Hwnd w);
  void BringToFront(Hwnd w);
  void SetBounds(WindowRec& r, const Rect& bounds);
  void ActivateNext(std::uint32_t actor);
  void Collect(Hwnd w, std::vector<Hwnd>* out) const;
  void Tell(WindowEvent::Kind kind, Hwnd w, std::uint32_t pid);
  Hwnd Deepest(Hwnd w, Point p) const;

  EffectsLog& effects_;
  std::map<Hwnd, WindowRec> windows_;
  std::map<Hwnd, WindowInput> closedInput_;
  std::vector<Hwnd> z_;
  Hwnd foreground_ = kNoWindow, focus_ = kNoWindow;
  Hwnd nextHandle_ = 0x00010004;
  Size screen_{1024, 768};
  std::map<Hwnd, ManagerPlan> managerPlans_;
};

}  // namespace platform::sim
