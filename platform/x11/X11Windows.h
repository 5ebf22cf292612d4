#pragma once
// Windows and messages on a real X11 desktop.
//
// Foreign windows are the window manager's clients (EWMH); their handle is
// their X window id. Our programs' windows live in two ranges:
// - top-level windows (WindowSpec::TopLevel) are real X windows, handle = X
//   id, carrying _KEYLOOM_CHANNEL (the owning pid) so that any of our
//   programs can tell them from foreign ones and route messages to them;
// - message windows have handles with the top bit set: 0x80000000 |
//   pid << 9 | index (index 1 … 511), so the handle itself names its owner.
// Messages to a window of another of our programs travel over that
// program's local socket (see X11Channel.h); its message windows are
// published in the runtime folder so FindWindow, GetWindowText and IsWindow
// never wait for a busy program.
//
// The message loop is Qt's: posted messages, due timers and listener
// notifications are dispatched from Qt's event loop (the application's exec,
// a modal dialog's exec, PumpUntil), so a modal form keeps receiving our
// messages. Needs a QCoreApplication (a QGuiApplication for ScreenSize from
// the primary output) on the program's thread.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/WindowService.h"
#include "platform/x11/ChannelFrame.h"
#include "platform/x11/X11Channel.h"

class QSocketNotifier;
class QTimer;
struct _XDisplay;

namespace platform::x11 {

constexpr Hwnd kMessageWindowBit = 0x80000000u;
inline bool IsMessageWindowHandle(Hwnd w) { return (w & kMessageWindowBit) != 0; }
inline std::uint32_t MessageWindowOwner(Hwnd w) { return (w >> 9) & 0x3FFFFF; }

class X11Windows final : public WindowService {
 public:
  // Opens its own connection to $DISPLAY and starts listening on the channel
  // in `runtimeDir` (empty: the user's runtime folder). Our programs that
  // are to reach each other use the same folder. One per process.
  explicit X11Windows(std::string runtimeDir = {});
  ~X11Windows() override;
  X11Windows(const X11Windows&) = delete;
  X11Windows& operator=(const X11Windows&) = delete;

  // False when there is no X server or the channel could not be opened.
  bool Connected() const { return display_ != nullptr && listenFd_ >= 0; }

  Hwnd CreateWindow(const WindowSpec& spec, MessageHandler handler) override;
  Hwnd RegisterWindow(std::uintptr_t native, const WindowSpec& spec, MessageHandler handler) override;
  void DestroyWindow(Hwnd w) override;
  MessageHandler SetHandler(Hwnd w, MessageHandler handler) override;
  bool PostMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) override;
  LResult SendMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) override;
  bool SendMessageTimeout(Hwnd w, std::uint32_t msg, WParam wp, LParam lp, std::uint32_t timeoutMs,
                          LResult* result) override;
  bool SendCopyData(Hwnd w, Hwnd from, std::uintptr_t tag, std::string_view bytes, std::uint32_t timeoutMs,
                    LResult* result) override;
  std::uint32_t RegisterWindowMessage(std::string_view name) override;
  void PostQuitMessage(int exitCode) override;
  std::function<bool()> SetQuitQuery(std::function<bool()> query) override {
    return std::exchange(quitQuery_, std::move(query));
  }
  bool ProcessMessages() override;
  bool WaitMessage(std::uint32_t timeoutMs) override;
  bool PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) override;
  bool QuitReceived() const override { return quitReceived_; }
  bool SetTimer(Hwnd w, std::uintptr_t id, std::uint32_t intervalMs) override;
  bool KillTimer(Hwnd w, std::uintptr_t id) override;
  int AddWindowListener(WindowListener listener) override;
  void RemoveWindowListener(int id) override;
  std::vector<Hwnd> EnumWindows() override;
  Hwnd FindWindow(std::string_view className, std::string_view title) override;
  bool IsWindow(Hwnd w) override;
  std::string GetWindowText(Hwnd w) override;
  std::string GetWindowTextUtf8(Hwnd w) override;
  bool SetWindowText(Hwnd w, std::string_view text) override;
  std::string GetClassName(Hwnd w) override;
  std::optional<Rect> GetWindowRect(Hwnd w) override;
  bool MoveWindow(Hwnd w, const Rect& r) override;
  std::uint32_t GetWindowProcessId(Hwnd w) override;
  Hwnd GetParent(Hwnd w) override;
  bool IsWindowVisible(Hwnd w) override;
  bool IsIconic(Hwnd w) override;
  bool IsZoomed(Hwnd w) override;
  bool ShowWindow(Hwnd w, ShowCommand cmd) override;
  bool SetTopmost(Hwnd w, bool topmost) override;
  Hwnd GetForegroundWindow() override;
  bool SetForegroundWindow(Hwnd w) override;
  Hwnd GetFocus() override;
  bool SetFocus(Hwnd w) override;
  bool HasKeyboard(Hwnd w) override;
  std::optional<Point> GetCaretScreenPos() override;
  Hwnd WindowFromPoint(Point p) override;
  int WindowPartFromPoint(Point p) override;
  Size ScreenSize() override;

 private:
  struct Atoms;
  struct OwnWindow {
    WindowSpec Spec;
    MessageHandler Handler;
    bool XWindow = false;  // a real top-level X window (handle = X id)
    bool Borrowed = false;  // the toolkit's window: its toolkit destroys it, never we
  };
  struct Connection {
    int Fd = -1;
    std::uint32_t Pid = 0;  // the peer process (served connections)
    std::string In;
    std::string Out;        // answers the peer has not taken yet (served connections)
    QSocketNotifier* Notifier = nullptr;       // served connections only
    QSocketNotifier* OutNotifier = nullptr;    // while answers wait
    // Since when a half frame or an untaken answer has waited with no byte
    // moving either way; max while nothing waits.
    std::chrono::steady_clock::time_point Stalled = std::chrono::steady_clock::time_point::max();
    bool Dead = false;
  };
  struct Timer {
    Hwnd Window;
    std::uintptr_t Id;
    std::uint32_t Interval;
    std::chrono::steady_clock::time_point Due;
  };
  struct Queued {
    Hwnd Window;
    std::uint32_t Msg;
    WParam W;
    LParam L;
  };
  // Where a handle leads.
  enum class Route { Nowhere, Local, Remote, Foreign };
  Route RouteOf(Hwnd w, std::uint32_t* pid);

  // --- our message loop ---
  LResult CallLocal(Hwnd w, std::uint32_t msg, WParam wp, LParam lp);
  bool DispatchOne();                     // one posted message, quit or due timer
  void TakeQuit(int exitCode);
  void DispatchWaiting();                 // everything waiting now
  void ScheduleDispatch();                // asks Qt's loop to run DispatchWaiting
  void ArmTimerWake();
  bool HasWaiting() const;

  // --- the channel ---
  void AcceptWaiting();
  void PauseAccepting(int error);         // no descriptor to take a connection with: wait for one
  void ResumeAccepting();
  void ServeConnection(int fd);           // reads and handles what a peer sent
  void HandleFrame(Connection& c, const Frame& f);
  bool SendAnswers(Connection& c, bool moved);  // false when the peer has gone or taken too little
  void CloseServed(int fd, const char* why);
  void DropStalled();                     // ends peers that stopped halfway
  void ServerLost();                      // the X server has gone
  static void ServerLostExit(_XDisplay* d, void* self);
  Connection* Outgoing(std::uint32_t pid);
  void DropOutgoing(std::uint32_t pid);
  // Sends a frame to program `pid` and waits for its reply, serving sends
  // aimed at us meanwhile. False on time-out, a refused window or a lost peer.
  bool Exchange(std::uint32_t pid, Frame frame, Deadline deadline, LResult* result);
  // Waits for any channel activity or X events until `deadline`; serves sends.
  void WaitAndServe(Deadline deadline);
  void PublishWindows();
  std::optional<PublishedWindow> PublishedOf(Hwnd w);
  Hwnd NewMessageHandle();
  // Marks an X window as one of this program's: its pid for the window
  // manager and our channel property for our other programs.
  void MarkOurs(unsigned long w);

  // --- the X side ---
  void DrainXEvents();
  void TrackClients();
  void Notify(WindowEvent::Kind kind, Hwnd w, std::uint32_t pid);
  std::vector<unsigned long> ClientList();
  unsigned long ActiveWindow();
  std::optional<long> CardinalProperty(unsigned long w, unsigned long atom);
  std::string TitleOf(unsigned long w);
  std::string Utf8TitleOf(unsigned long w);
  std::string ClassOf(unsigned long w);
  bool XWindowAlive(unsigned long w);
  std::uint32_t PidOf(unsigned long w);
  // A client window's rectangle on the screen and the widths of the frame
  // the window manager put around it.
  struct Framed {
    Rect Client;
    int Left = 0, Right = 0, Top = 0, Bottom = 0;
    Rect Frame() const { return {Client.Left - Left, Client.Top - Top, Client.Right + Right, Client.Bottom + Bottom}; }
  };
  std::optional<Framed> FrameOf(unsigned long w);
  std::optional<Rect> FrameRect(unsigned long w);
  bool IconicX(unsigned long w);
  bool HasState(unsigned long w, unsigned long state);
  unsigned long ServerTime();
  void SendClientMessage(unsigned long w, unsigned long type, long l0, long l1, long l2, long l3, long l4);
  bool WaitForWindowManager(const std::function<bool()>& confirmed);
  // Other programs' windows we took off the screen: withdrawn from the
  // window manager, kept on the root window's list for every program of
  // ours to find (and show) again, each marked with the states it had
  // (_KEYLOOM_HIDDEN_STATE, which goes with the window). Those still there,
  // still marked and still hidden: an id the server has given to another
  // window since is no hidden window.
  std::vector<unsigned long> HiddenWindows();
  void SetHiddenWindows(const std::vector<unsigned long>& windows);
  bool HideForeign(unsigned long w);
  bool ShowForeign(unsigned long w);
  bool ToForeign(Hwnd w, std::uint32_t msg, WParam wp);
  void SetXTitle(unsigned long w, std::string_view text1252);

  std::string folder_;  // the runtime folder: our sockets, window lists, message table
  _XDisplay* display_ = nullptr;
  std::unique_ptr<Atoms> atoms_;
  unsigned long root_ = 0;
  unsigned long timeWindow_ = 0;  // our unmapped window for server timestamps
  std::uint32_t pid_ = 0;

  int listenFd_ = -1;
  std::map<int, std::unique_ptr<Connection>> served_;          // by fd
  std::map<std::uint32_t, std::unique_ptr<Connection>> outgoing_;  // by peer pid
  std::vector<std::unique_ptr<Connection>> retired_;
  std::map<std::uint32_t, std::pair<std::uint32_t, LResult>> replies_;  // seq -> status, result
  std::set<std::uint32_t> inFlight_;  // sends still waiting for their reply
  std::uint32_t nextSeq_ = 1;
  int serving_ = 0;  // depth of frames being handled
  bool acceptPaused_ = false;     // the listening socket rests until a descriptor frees
  bool acceptTroubleTold_ = false;  // the developer log has heard of it since the last connection taken
  bool serverLost_ = false;

  std::map<Hwnd, OwnWindow> windows_;
  std::uint32_t nextIndex_ = 1;
  std::deque<Queued> posted_;
  std::vector<Timer> timers_;
  std::optional<int> quitPending_;
  std::function<bool()> quitQuery_;
  bool quitReceived_ = false;
  std::map<std::string, std::uint32_t> registered_;

  std::map<int, WindowListener> listeners_;
  int nextListener_ = 1;
  std::deque<WindowEvent> events_;
  std::map<unsigned long, std::uint32_t> tracked_;  // client -> pid
  unsigned long trackedActive_ = 0;

  QSocketNotifier* listenNotifier_ = nullptr;
  QSocketNotifier* xNotifier_ = nullptr;
  QTimer* dispatchTimer_ = nullptr;
  QTimer* timerWake_ = nullptr;
  QTimer* acceptRetry_ = nullptr;  // accepting again after a while without descriptors
  QTimer* stallCheck_ = nullptr;   // runs while a peer has something half done
};

}  // namespace platform::x11
