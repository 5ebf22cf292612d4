#pragma once
// Windows and messages: our programs' own message windows with a queue per
// program, posted and sent messages, registered messages, timers delivered
// through the queue, the waits that keep a program responsive, and the
// top-level windows of every program on the desktop.
//
// Contract every backend keeps (a real X11 desktop can keep no more):
// - Our windows and foreign windows. A window created through CreateWindow
//   belongs to the calling program ("ours"); a window of any other process
//   that is not one of our programs is "foreign". Of a foreign window we know
//   its title, class, rectangle, state and process, nothing else: its
//   controls and caret are "none" (see GetFocus, GetCaretScreenPos).
// - Messages between our programs carry plain integers. A pointer in wParam
//   or lParam means nothing in another process; byte payloads go as copy-data.
// - Foreign windows receive only what has a meaning there: WM_CLOSE and
//   WM_SYSCOMMAND with SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE or SC_RESTORE. Any
//   other message to a foreign window is refused (false or 0).
// - The window manager may refuse or delay activation, moves and shows: the
//   calls that ask it wait up to kWindowManagerWaitMs for its confirmation and
//   return false when it refused or did not answer in time (the change may
//   still happen later). Callers check the result.
// - Notifications (window listeners) are asynchronous: they arrive on the next
//   pump of the listening program, never inside the call that caused them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Types.h"

namespace platform {

enum class ShowCommand { Hide, Normal, Minimize, Maximize, Restore, Show };

// Hit-test codes: the part of a window a point lies on.
namespace hit {
constexpr int Nowhere = 0, Client = 1, Caption = 2, SysMenu = 3, MenuBar = 5, HScroll = 6, VScroll = 7,
              MinButton = 8, MaxButton = 9, Left = 10, Right = 11, Top = 12, TopLeft = 13, TopRight = 14,
              Bottom = 15, BottomLeft = 16, BottomRight = 17, Border = 18;
}  // namespace hit

// The part of a framed window at `p`, from its client rectangle and the
// frame the window manager put around it (left, right, top, bottom widths):
// the client area, the caption (the frame above the client, which holds the
// title bar), an edge or corner of the border, or nowhere outside the frame.
// A window manager tells no more than that.
int FramePartAt(const Rect& client, int left, int right, int top, int bottom, Point p);

// How long the window operations wait for the window manager to confirm.
constexpr std::uint32_t kWindowManagerWaitMs = 1000;

// The largest copy-data payload; longer ones are refused.
constexpr std::size_t kMaxCopyDataBytes = 65536;

struct WindowSpec {
  std::string Title;      // Windows-1252
  std::string ClassName;  // Windows-1252
  bool TopLevel = true;   // listed by EnumWindows; false for pure message windows
  bool Visible = false;
  bool ToolWindow = false;  // no taskbar button
  Rect Bounds{};
};

// A change among the top-level windows of the desktop (ours and foreign).
struct WindowEvent {
  enum class Kind { Created, Destroyed, Activated, TitleChanged };
  Kind Type = Kind::Created;
  Hwnd Window = kNoWindow;
  std::uint32_t Pid = 0;  // the window's process (0 when no longer known)
};
// Called on the next pump of the program that added it; never swallows.
using WindowListener = std::function<void(const WindowEvent&)>;

class WindowService {
 public:
  virtual ~WindowService() = default;

  // --- this program's windows and its message queue ---
  virtual Hwnd CreateWindow(const WindowSpec& spec, MessageHandler handler) = 0;
  // A window of this program that only receives messages (timers, grabs,
  // notifications); it is never listed among the desktop's windows.
  Hwnd CreateMessageWindow(std::string_view className, MessageHandler handler) {
    WindowSpec spec;
    spec.ClassName = std::string(className);
    spec.TopLevel = false;
    return CreateWindow(spec, std::move(handler));
  }
  // A top-level window that the form layer draws, made one of this
  // program's windows: listed among the desktop's windows, found by its
  // title, reached by what our other programs post and send to it (the
  // handler gets it). `native` is the toolkit's id of that window on this
  // desktop (an X window id), 0 where the toolkit's windows are not on it
  // (offscreen widgets, the simulated desktop): the desktop then gives the
  // window one of its own, as CreateWindow does. DestroyWindow ends the
  // registration and leaves a native window to its toolkit.
  virtual Hwnd RegisterWindow(std::uintptr_t native, const WindowSpec& spec, MessageHandler handler) {
    (void)native;
    return CreateWindow(spec, std::move(handler));
  }
  virtual void DestroyWindow(Hwnd w) = 0;
  // Replaces a window's procedure and returns the previous one (subclassing).
  // Only for this program's own windows; others give an empty handler.
  virtual MessageHandler SetHandler(Hwnd w, MessageHandler handler) = 0;

  // Puts a message on the queue of the program that owns `w` (kBroadcast: of
  // every top-level window; foreign windows take only what they understand).
  // False when there is no such window, its program has ended, or `w` is
  // foreign and the message has no meaning there.
  virtual bool PostMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) = 0;
  // Calls the window's procedure and returns its result; 0 for no window or
  // a refused message. To another of our programs this waits as long as the
  // receiver takes; while it waits, this program serves messages sent to it
  // (so two programs may send to each other) but dispatches nothing posted.
  // kBroadcast sends to every top-level window in turn and returns 0.
  virtual LResult SendMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) = 0;
  // SendMessage that gives up after `timeoutMs`: true with the procedure's
  // result in `*result` (when not null) once the receiver answered; false
  // when there is no such window, the message is refused, or the receiver
  // did not answer in time (it is busy, blocked or hung). While it waits,
  // this program serves messages sent to it, nothing else. Not for kBroadcast.
  virtual bool SendMessageTimeout(Hwnd w, std::uint32_t msg, WParam wp, LParam lp, std::uint32_t timeoutMs,
                                  LResult* result) = 0;
  // Sends `bytes` to a window of one of our programs as WM_COPYDATA (see
  // CopyData), with `from` as the sending window, waiting up to `timeoutMs`
  // like SendMessageTimeout. False for a foreign window, a payload over
  // kMaxCopyDataBytes, or no answer in time.
  virtual bool SendCopyData(Hwnd w, Hwnd from, std::uintptr_t tag, std::string_view bytes, std::uint32_t timeoutMs,
                            LResult* result) = 0;
  // The same id for the same name (compared case-insensitively) in every
  // program, from kFirstRegisteredMessage upwards; 0 for an empty name.
  virtual std::uint32_t RegisterWindowMessage(std::string_view name) = 0;
  virtual void PostQuitMessage(int exitCode) = 0;
  // Asked when a WM_QUIT posted to one of this program's windows (another
  // program ends this one) is taken, before it ends the loop: `query` may
  // ask the user, and false keeps the program running (it ends itself later
  // with PostQuitMessage, which nothing asks about). Returns the query it
  // replaces; an empty one lets every WM_QUIT end the loop.
  virtual std::function<bool()> SetQuitQuery(std::function<bool()> query) = 0;

  // Dispatches every message now waiting for this program, timers that are
  // due and waiting listener notifications included. Returns false once
  // WM_QUIT has been taken from the queue.
  virtual bool ProcessMessages() = 0;
  // Waits until a message for this program is waiting or the time-out ends;
  // true when a message is waiting. Dispatches nothing posted, but serves
  // messages that other programs send meanwhile.
  virtual bool WaitMessage(std::uint32_t timeoutMs) = 0;
  // The wait that keeps the program responsive: dispatches this program's
  // messages, timers and notifications (and, on the real desktop, Qt's
  // events) until `done` holds, the time-out ends, or WM_QUIT is taken.
  // Returns done(). `done` is checked before anything is dispatched.
  virtual bool PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) = 0;
  virtual bool QuitReceived() const = 0;

  // Timers post WM_TIMER (wParam = id) to `w`, one of this program's windows,
  // every `intervalMs`. Setting an existing id restarts it with the new interval.
  virtual bool SetTimer(Hwnd w, std::uintptr_t id, std::uint32_t intervalMs) = 0;
  virtual bool KillTimer(Hwnd w, std::uintptr_t id) = 0;

  // --- notifications ---
  // Hears top-level windows appear, go, become active and change title, on
  // the next pump of this program. Removed when the program ends.
  virtual int AddWindowListener(WindowListener listener) = 0;
  virtual void RemoveWindowListener(int id) = 0;

  // --- every window on the desktop ---
  // Top-level windows, front first (the foreground window leads).
  virtual std::vector<Hwnd> EnumWindows() = 0;
  // The first window whose class and title equal the ones given, ignoring
  // case (an empty class or title matches any): top-level windows front
  // first, then the message windows of our programs, which EnumWindows does
  // not list. kNoWindow when none matches.
  virtual Hwnd FindWindow(std::string_view className, std::string_view title) = 0;
  virtual bool IsWindow(Hwnd w) = 0;
  virtual std::string GetWindowText(Hwnd w) = 0;
  // The title as the desktop holds it, in UTF-8: GetWindowText gives "?" for
  // what Windows-1252 lacks, this tells such a title from one really holding
  // "?". A desktop whose titles are all Windows-1252 gives GetWindowText's.
  virtual std::string GetWindowTextUtf8(Hwnd w);
  // The title a title the user wrote is compared with: GetWindowText's,
  // but a character Windows-1252 lacks is the byte with code 1, which no
  // stored title holds, so it never matches a "?" the user typed.
  std::string TitleToCompare(Hwnd w);
  // Ours: sets the title at once. Foreign: asks the window manager, which may
  // ignore it; true once asked.
  virtual bool SetWindowText(Hwnd w, std::string_view text) = 0;
  virtual std::string GetClassName(Hwnd w) = 0;
  // The frame rectangle in screen pixels (decorations included).
  virtual std::optional<Rect> GetWindowRect(Hwnd w) = 0;
  // Moves and sizes the frame; waits for the window manager (see above).
  virtual bool MoveWindow(Hwnd w, const Rect& r) = 0;
  // 0 when the window is gone or its process cannot be told.
  virtual std::uint32_t GetWindowProcessId(Hwnd w) = 0;
  virtual Hwnd GetParent(Hwnd w) = 0;
  virtual bool IsWindowVisible(Hwnd w) = 0;
  virtual bool IsIconic(Hwnd w) = 0;
  virtual bool IsZoomed(Hwnd w) = 0;
  // Waits for the window manager (see above); Hide and Show of our own
  // windows take effect at once.
  virtual bool ShowWindow(Hwnd w, ShowCommand cmd) = 0;
  virtual bool SetTopmost(Hwnd w, bool topmost) = 0;

  virtual Hwnd GetForegroundWindow() = 0;
  // Asks the window manager to activate `w` and waits for it (see above):
  // false when it refused or did not confirm in time.
  virtual bool SetForegroundWindow(Hwnd w) = 0;
  // The window with the keyboard focus: a control of ours, or for a foreign
  // foreground window that window itself (its controls are never known).
  virtual Hwnd GetFocus() = 0;
  // Focuses one of our windows or controls; false for a foreign window.
  virtual bool SetFocus(Hwnd w) = 0;
  // Whether the keys typed now reach `w`: the keyboard focus is on it or on
  // a window inside it. The window manager and the program hand the focus on
  // in their own time, after the foreground changed.
  virtual bool HasKeyboard(Hwnd w) = 0;
  // Caret position of the focused window, in screen coordinates; none when
  // the focus is in a foreign window (a real desktop cannot tell).
  virtual std::optional<Point> GetCaretScreenPos() = 0;
  // The top-level window under the point (our controls for our windows).
  virtual Hwnd WindowFromPoint(Point p) = 0;
  // The part (hit:: code) of the top-level window under the point;
  // hit::Nowhere over no window.
  virtual int WindowPartFromPoint(Point p) = 0;

  // Primary screen size in pixels.
  virtual Size ScreenSize() = 0;
};

}  // namespace platform
