#include "platform/x11/X11Windows.h"

// Qt first: Xlib defines macros (None, Bool, Status …) that Qt's headers use as names.
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "base/Text1252.h"
#include "platform/x11/X11Channel.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11MessageTable.h"

namespace platform::x11 {

using Clock = std::chrono::steady_clock;

struct X11Windows::Atoms {
  Atom ClientList, ClientListStacking, ActiveWindow, CloseWindow, MoveResize, FrameExtents, WmState, NetWmState,
      StateHidden, StateMaxVert, StateMaxHorz, StateAbove, StateSkipTaskbar, WmName, NetWmName, Utf8String, NetWmPid,
      WmProtocols, DeleteWindow, WindowType, TypeUtility, Channel, TimeStamp;
};

namespace {

Display* D(_XDisplay* d) { return reinterpret_cast<Display*>(d); }

// Titles and classes of the X side: UTF-8 in _NET_WM_NAME, Latin-1 in the
// older STRING properties.
std::string Latin1To1252(std::string_view latin1) {
  std::u32string text;
  for (unsigned char c : latin1) text.push_back(c);
  return base::UnicodeToCp1252(text);
}

std::string Cp1252ToLatin1(std::string_view bytes) {
  std::string out;
  for (char32_t c : base::Cp1252ToUnicode(bytes)) out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  return out;
}

bool Matches(std::string_view want, std::string_view have) { return want.empty() || SameNameIgnoringCase(want, have); }

bool ProcessAlive(std::uint32_t pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// A peer that writes faster than we handle waits in its socket, not in our memory.
constexpr std::size_t kReadLimit = 2 * (kFrameHeader + kMaxFramePayload);

constexpr long kSourcePager = 2;
constexpr long kStateRemove = 0, kStateAdd = 1;
constexpr int kIconicState = 3;

}  // namespace

X11Windows::X11Windows(std::string runtimeDir)
    : folder_(runtimeDir.empty() ? RuntimeFolder() : std::move(runtimeDir)), atoms_(std::make_unique<Atoms>()) {
  pid_ = static_cast<std::uint32_t>(getpid());
  display_ = reinterpret_cast<_XDisplay*>(XOpenDisplay(nullptr));
  if (display_) {
    Display* d = D(display_);
    root_ = DefaultRootWindow(d);
    const char* names[] = {"_NET_CLIENT_LIST",         "_NET_CLIENT_LIST_STACKING",   "_NET_ACTIVE_WINDOW",
                           "_NET_CLOSE_WINDOW",        "_NET_MOVERESIZE_WINDOW",      "_NET_FRAME_EXTENTS",
                           "WM_STATE",                 "_NET_WM_STATE",               "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_SKIP_TASKBAR", "WM_NAME",                   "_NET_WM_NAME",
                           "UTF8_STRING",              "_NET_WM_PID",                 "WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",         "_NET_WM_WINDOW_TYPE",         "_NET_WM_WINDOW_TYPE_UTILITY",
                           "_KEYLOOM_CHANNEL",         "_KEYLOOM_TIME"};
    constexpr int count = sizeof names / sizeof names[0];
    static_assert(sizeof(Atoms) == count * sizeof(Atom));
    Atom values[count];
    XInternAtoms(d, const_cast<char**>(names), count, False, values);
    std::memcpy(static_cast<void*>(atoms_.get()), values, sizeof values);
    // Root properties tell us of windows coming, going and activated.
    XSelectInput(d, root_, PropertyChangeMask);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.event_mask = PropertyChangeMask;
    timeWindow_ = XCreateWindow(d, root_, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                                CWOverrideRedirect | CWEventMask, &attrs);
    XFlush(d);
  }
  listenFd_ = ListenChannel(ChannelPath(folder_, pid_));
  PublishWindows();

  if (QCoreApplication::instance()) {
    dispatchTimer_ = new QTimer;
    dispatchTimer_->setSingleShot(true);
    QObject::connect(dispatchTimer_, &QTimer::timeout, [this] { DispatchWaiting(); });
    timerWake_ = new QTimer;
    timerWake_->setSingleShot(true);
    timerWake_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timerWake_, &QTimer::timeout, [this] { DispatchWaiting(); });
    if (listenFd_ >= 0) {
      listenNotifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read);
      QObject::connect(listenNotifier_, &QSocketNotifier::activated, [this] { AcceptWaiting(); });
    }
    if (display_) {
      xNotifier_ = new QSocketNotifier(ConnectionNumber(D(display_)), QSocketNotifier::Read);
      QObject::connect(xNotifier_, &QSocketNotifier::activated, [this] {
        DrainXEvents();
        if (HasWaiting()) ScheduleDispatch();
      });
    }
  }
}

X11Windows::~X11Windows() {
  delete listenNotifier_;
  delete xNotifier_;
  delete dispatchTimer_;
  delete timerWake_;
  for (auto& [fd, c] : served_) {
    delete c->Notifier;
    close(fd);
  }
  for (auto& [pid, c] : outgoing_) close(c->Fd);
  for (auto& c : retired_) delete c->Notifier;
  if (listenFd_ >= 0) {
    close(listenFd_);
    unlink(ChannelPath(folder_, pid_).c_str());
  }
  unlink(WindowListPath(folder_, pid_).c_str());
  if (display_) {
    for (auto& [h, w] : windows_)
      if (w.XWindow) XDestroyWindow(D(display_), h);
    XDestroyWindow(D(display_), timeWindow_);
    XCloseDisplay(D(display_));
  }
}

// ---------------------------------------------------------------- routing

X11Windows::Route X11Windows::RouteOf(Hwnd w, std::uint32_t* pid) {
  if (w == kNoWindow || w == kBroadcast) return Route::Nowhere;
  if (windows_.count(w)) return Route::Local;
  if (IsMessageWindowHandle(w)) {
    const std::uint32_t owner = MessageWindowOwner(w);
    if (owner == pid_) return Route::Nowhere;
    *pid = owner;
    return Route::Remote;
  }
  if (!display_) return Route::Nowhere;
  // Our programs' top-level windows name their owner; a foreign client that
  // copies the property only reaches a program that refuses the handle.
  if (auto owner = CardinalProperty(w, atoms_->Channel)) {
    if (static_cast<std::uint32_t>(*owner) == pid_) return Route::Nowhere;
    *pid = static_cast<std::uint32_t>(*owner);
    return Route::Remote;
  }
  return XWindowAlive(w) ? Route::Foreign : Route::Nowhere;
}

// ---------------------------------------------------------------- our windows

Hwnd X11Windows::NewMessageHandle() {
  if (pid_ > 0x3FFFFF) return kNoWindow;
  for (int tries = 0; tries < 511; ++tries) {
    const std::uint32_t index = nextIndex_;
    nextIndex_ = nextIndex_ % 511 + 1;
    const Hwnd h = kMessageWindowBit | (pid_ << 9) | index;
    if (!windows_.count(h)) return h;
  }
  return kNoWindow;
}

Hwnd X11Windows::CreateWindow(const WindowSpec& spec, MessageHandler handler) {
  Hwnd h = kNoWindow;
  const bool xWindow = spec.TopLevel && display_;
  if (xWindow) {
    Display* d = D(display_);
    const Rect& b = spec.Bounds;
    const Window w = XCreateSimpleWindow(d, root_, b.Left, b.Top, static_cast<unsigned>(std::max(1, b.Width())),
                                         static_cast<unsigned>(std::max(1, b.Height())), 0, 0,
                                         WhitePixel(d, DefaultScreen(d)));
    h = static_cast<Hwnd>(w);
    const std::string cls = Cp1252ToLatin1(spec.ClassName);
    XClassHint hint{const_cast<char*>(cls.c_str()), const_cast<char*>(cls.c_str())};
    XSetClassHint(d, w, &hint);
    XSizeHints size{};
    size.flags = USPosition | USSize;
    size.x = b.Left;
    size.y = b.Top;
    XSetWMNormalHints(d, w, &size);
    const long pid = pid_;
    XChangeProperty(d, w, atoms_->NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XChangeProperty(d, w, atoms_->Channel, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    Atom protocols[] = {atoms_->DeleteWindow};
    XSetWMProtocols(d, w, protocols, 1);
    if (spec.ToolWindow) {
      const long type = static_cast<long>(atoms_->TypeUtility), skip = static_cast<long>(atoms_->StateSkipTaskbar);
      XChangeProperty(d, w, atoms_->WindowType, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&type), 1);
      XChangeProperty(d, w, atoms_->NetWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&skip), 1);
    }
    SetXTitle(w, spec.Title);
    XSelectInput(d, w, StructureNotifyMask | PropertyChangeMask);
    if (spec.Visible) XMapWindow(d, w);
    XFlush(d);
  } else {
    h = NewMessageHandle();
    if (h == kNoWindow) return kNoWindow;
  }
  windows_[h] = OwnWindow{spec, std::move(handler), xWindow};
  PublishWindows();
  return h;
}

void X11Windows::DestroyWindow(Hwnd w) {
  if (!windows_.count(w)) return;
  // The handler still sees its window while WM_DESTROY runs.
  CallLocal(w, WM_DESTROY, 0, 0);
  auto it = windows_.find(w);
  if (it == windows_.end()) return;  // the WM_DESTROY handler destroyed it already
  const bool xWindow = it->second.XWindow;
  windows_.erase(it);
  std::erase_if(timers_, [w](const Timer& t) { return t.Window == w; });
  std::erase_if(posted_, [w](const Queued& q) { return q.Window == w; });
  if (xWindow && display_) {
    XDestroyWindow(D(display_), w);
    XFlush(D(display_));
  }
  PublishWindows();
}

MessageHandler X11Windows::SetHandler(Hwnd w, MessageHandler handler) {
  auto it = windows_.find(w);
  if (it == windows_.end()) return {};
  std::swap(it->second.Handler, handler);
  return handler;
}

LResult X11Windows::CallLocal(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
  auto it = windows_.find(w);
  if (it == windows_.end() || !it->second.Handler) return 0;
  // A copy: the handler may replace itself or destroy its window.
  MessageHandler handler = it->second.Handler;
  return handler(w, msg, wp, lp);
}

void X11Windows::PublishWindows() {
  std::vector<PublishedWindow> list;
  for (const auto& [h, w] : windows_) list.push_back({h, w.Spec.ClassName, w.Spec.Title});
  ReplaceFile(WindowListPath(folder_, pid_), EncodeWindowList(list));
}

std::optional<PublishedWindow> X11Windows::PublishedOf(Hwnd w) {
  const std::uint32_t owner = MessageWindowOwner(w);
  std::string bytes;
  if (!ProcessAlive(owner) || !ReadWholeFile(WindowListPath(folder_, owner), bytes, 1 << 20)) return std::nullopt;
  auto list = DecodeWindowList(bytes);
  if (!list) return std::nullopt;
  for (auto& p : *list)
    if (p.Window == w) return p;
  return std::nullopt;
}

// ---------------------------------------------------------------- posting and sending

bool X11Windows::PostMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
  if (w == kBroadcast) {
    std::vector<Hwnd> targets = EnumWindows();
    for (const auto& [h, own] : windows_)
      if (own.XWindow && std::find(targets.begin(), targets.end(), h) == targets.end()) targets.push_back(h);
    for (Hwnd h : targets) PostMessage(h, msg, wp, lp);
    return true;
  }
  std::uint32_t pid = 0;
  switch (RouteOf(w, &pid)) {
    case Route::Local:
      posted_.push_back({w, msg, wp, lp});
      ScheduleDispatch();
      return true;
    case Route::Remote: {
      Connection* c = Outgoing(pid);
      const Frame f = MakeFrame(FrameKind::Post, w, msg, wp, lp);
      // A program that does not read its messages fills its socket; the post
      // then fails rather than block the poster.
      if (c && WriteAll(c->Fd, EncodeFrame(f), DeadlineAfter(kWindowManagerWaitMs))) return true;
      DropOutgoing(pid);
      return false;
    }
    case Route::Foreign:
      return ToForeign(w, msg, wp);
    case Route::Nowhere:
      break;
  }
  return false;
}

LResult X11Windows::SendMessage(Hwnd w, std::uint32_t msg, WParam wp, LParam lp) {
  if (w == kBroadcast) {
    std::vector<Hwnd> targets = EnumWindows();
    for (Hwnd h : targets) SendMessage(h, msg, wp, lp);
    return 0;
  }
  LResult result = 0;
  SendMessageTimeout(w, msg, wp, lp, kInfinite, &result);
  return result;
}

bool X11Windows::SendMessageTimeout(Hwnd w, std::uint32_t msg, WParam wp, LParam lp, std::uint32_t timeoutMs,
                                    LResult* result) {
  if (result) *result = 0;
  std::uint32_t pid = 0;
  switch (RouteOf(w, &pid)) {
    case Route::Local: {
      const LResult r = CallLocal(w, msg, wp, lp);
      if (result) *result = r;
      return true;
    }
    case Route::Remote:
      return Exchange(pid, MakeFrame(FrameKind::Send, w, msg, wp, lp), DeadlineAfter(timeoutMs), result);
    case Route::Foreign:
      return ToForeign(w, msg, wp);
    case Route::Nowhere:
      break;
  }
  return false;
}

bool X11Windows::SendCopyData(Hwnd w, Hwnd from, std::uintptr_t tag, std::string_view bytes, std::uint32_t timeoutMs,
                              LResult* result) {
  if (result) *result = 0;
  if (bytes.size() > kMaxCopyDataBytes) return false;
  std::uint32_t pid = 0;
  switch (RouteOf(w, &pid)) {
    case Route::Local: {
      CopyData data{tag, bytes};
      const LResult r = CallLocal(w, WM_COPYDATA, from, reinterpret_cast<LParam>(&data));
      if (result) *result = r;
      return true;
    }
    case Route::Remote:
      return Exchange(pid, MakeFrame(FrameKind::CopyData, w, WM_COPYDATA, from, static_cast<std::int64_t>(tag), bytes),
                      DeadlineAfter(timeoutMs), result);
    default:
      return false;
  }
}

std::uint32_t X11Windows::RegisterWindowMessage(std::string_view name) {
  if (name.empty()) return 0;
  std::string key(name);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  auto it = registered_.find(key);
  if (it != registered_.end()) return it->second;
  const std::uint32_t id = RegisterMessageName(folder_, name);
  if (id != 0) registered_[key] = id;
  return id;
}

// ---------------------------------------------------------------- the channel

X11Windows::Connection* X11Windows::Outgoing(std::uint32_t pid) {
  auto it = outgoing_.find(pid);
  if (it != outgoing_.end()) return it->second.get();
  const int fd = ConnectChannel(folder_, pid);
  if (fd < 0) return nullptr;
  auto c = std::make_unique<Connection>();
  c->Fd = fd;
  return (outgoing_[pid] = std::move(c)).get();
}

void X11Windows::DropOutgoing(std::uint32_t pid) {
  auto it = outgoing_.find(pid);
  if (it == outgoing_.end()) return;
  close(it->second->Fd);
  it->second->Dead = true;
  retired_.push_back(std::move(it->second));
  outgoing_.erase(it);
}

void X11Windows::AcceptWaiting() {
  for (;;) {
    const int fd = AcceptChannel(listenFd_);
    if (fd < 0) {
      // A refused peer leaves nothing behind; stop once no connection waits.
      pollfd p{listenFd_, POLLIN, 0};
      if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) continue;
      return;
    }
    auto c = std::make_unique<Connection>();
    c->Fd = fd;
    if (QCoreApplication::instance()) {
      c->Notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
      QObject::connect(c->Notifier, &QSocketNotifier::activated, [this, fd] { ServeConnection(fd); });
    }
    served_[fd] = std::move(c);
    ServeConnection(fd);
  }
}

void X11Windows::ServeConnection(int fd) {
  auto it = served_.find(fd);
  if (it == served_.end()) return;
  Connection& c = *it->second;
  const bool open = ReadAvailable(fd, c.In, kReadLimit);
  // Frames are taken off the buffer before they are handled: a handler that
  // sends waits, and the wait serves the frames that follow.
  for (;;) {
    if (c.Dead) return;
    Frame f;
    const DecodeResult r = DecodeFrame(c.In, f);
    if (r.State == DecodeResult::Outcome::Incomplete) break;
    if (r.State == DecodeResult::Outcome::Bad) {
      c.In.clear();
      c.Dead = true;
      break;
    }
    c.In.erase(0, r.Used);
    HandleFrame(c, f);
  }
  if (!open) c.Dead = true;
  if (c.Dead) {
    auto again = served_.find(fd);
    // A nested call may have retired it already, and the fd be reused since.
    if (again == served_.end() || again->second.get() != &c) return;
    if (c.Notifier) {
      c.Notifier->setEnabled(false);
      c.Notifier->deleteLater();
      c.Notifier = nullptr;
    }
    close(fd);
    retired_.push_back(std::move(again->second));
    served_.erase(again);
  }
}

void X11Windows::HandleFrame(Connection& c, const Frame& f) {
  if (f.Kind == FrameKind::Post) {
    // Only a window we still have takes it.
    if (windows_.count(f.Window)) {
      posted_.push_back({f.Window, f.Msg, static_cast<WParam>(f.W), static_cast<LParam>(f.L)});
      ScheduleDispatch();
    }
    return;
  }
  if (f.Kind == FrameKind::Reply) {  // replies travel on the other connection
    c.Dead = true;
    return;
  }
  Frame reply = MakeFrame(FrameKind::Reply, f.Window, kReplyRefused, 0, 0);
  reply.Seq = f.Seq;
  if (windows_.count(f.Window)) {
    reply.Msg = kReplyAnswered;
    ++serving_;
    if (f.Kind == FrameKind::Send) {
      reply.L = CallLocal(f.Window, f.Msg, static_cast<WParam>(f.W), static_cast<LParam>(f.L));
    } else if (f.Kind == FrameKind::CopyData) {
      CopyData data{static_cast<std::uintptr_t>(f.L), f.Bytes};
      reply.L = CallLocal(f.Window, WM_COPYDATA, static_cast<WParam>(f.W), reinterpret_cast<LParam>(&data));
    } else {  // SetText
      reply.L = SetWindowText(f.Window, f.Bytes) ? 1 : 0;
    }
    --serving_;
  }
  if (!c.Dead && !WriteAll(c.Fd, EncodeFrame(reply), DeadlineAfter(kWindowManagerWaitMs))) c.Dead = true;
}

bool X11Windows::Exchange(std::uint32_t pid, Frame frame, Deadline deadline, LResult* result) {
  Connection* c = Outgoing(pid);
  if (!c) return false;
  const std::uint32_t seq = frame.Seq = nextSeq_++;
  if (!WriteAll(c->Fd, EncodeFrame(frame), deadline)) {
    DropOutgoing(pid);
    return false;
  }
  inFlight_.insert(seq);
  struct Landed {
    std::set<std::uint32_t>& Set;
    std::uint32_t Seq;
    ~Landed() { Set.erase(Seq); }
  } landed{inFlight_, seq};
  bool lastLook = false;
  for (;;) {
    auto reply = replies_.find(seq);
    if (reply != replies_.end()) {
      const bool answered = reply->second.first == kReplyAnswered;
      if (answered && result) *result = reply->second.second;
      replies_.erase(reply);
      return answered;
    }
    auto out = outgoing_.find(pid);
    if (out == outgoing_.end() || lastLook) return false;
    const int outFd = out->second->Fd;
    std::vector<pollfd> fds{{outFd, POLLIN, 0}};
    if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
    for (const auto& [fd, s] : served_) fds.push_back({fd, POLLIN, 0});
    const int timeout = PollTimeout(deadline);
    if (timeout == 0) lastLook = true;
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) return false;
    if (fds[0].revents) {
      Connection& o = *out->second;
      const bool open = ReadAvailable(outFd, o.In, kReadLimit);
      for (;;) {
        Frame f;
        const DecodeResult r = DecodeFrame(o.In, f);
        if (r.State != DecodeResult::Outcome::Ok || f.Kind != FrameKind::Reply) {
          if (r.State != DecodeResult::Outcome::Incomplete) o.In.clear(), o.Dead = true;
          break;
        }
        o.In.erase(0, r.Used);
        // A reply to a send that gave up already is dropped.
        if (inFlight_.count(f.Seq)) replies_[f.Seq] = {f.Msg, static_cast<LResult>(f.L)};
      }
      if (!open || o.Dead) {
        if (replies_.count(seq)) continue;
        DropOutgoing(pid);
        return false;
      }
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == listenFd_)
        AcceptWaiting();
      else
        ServeConnection(fds[i].fd);
    }
  }
}

void X11Windows::WaitAndServe(Deadline deadline) {
  if (display_ && XEventsQueued(D(display_), QueuedAlready) > 0) {
    DrainXEvents();
    return;
  }
  std::vector<pollfd> fds;
  if (listenFd_ >= 0) fds.push_back({listenFd_, POLLIN, 0});
  for (const auto& [fd, s] : served_) fds.push_back({fd, POLLIN, 0});
  if (display_) fds.push_back({ConnectionNumber(D(display_)), POLLIN, 0});
  if (poll(fds.data(), fds.size(), PollTimeout(deadline)) <= 0) return;
  for (const pollfd& p : fds) {
    if (!p.revents) continue;
    if (p.fd == listenFd_)
      AcceptWaiting();
    else if (display_ && p.fd == ConnectionNumber(D(display_)))
      DrainXEvents();
    else
      ServeConnection(p.fd);
  }
}

// ---------------------------------------------------------------- the message loop

void X11Windows::PostQuitMessage(int exitCode) {
  quitPending_ = exitCode;
  ScheduleDispatch();
}

void X11Windows::ScheduleDispatch() {
  if (dispatchTimer_ && !dispatchTimer_->isActive()) dispatchTimer_->start(0);
}

void X11Windows::ArmTimerWake() {
  if (!timerWake_) return;
  if (timers_.empty()) {
    timerWake_->stop();
    return;
  }
  auto due = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) { return a.Due < b.Due; })->Due;
  // Rounded up: a wake a moment early finds nothing due and would spin until it is.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
  timerWake_->start(static_cast<int>(std::max<long long>(0, ms)));
}

bool X11Windows::HasWaiting() const {
  if (!posted_.empty() || quitPending_ || !events_.empty()) return true;
  const auto now = Clock::now();
  return std::any_of(timers_.begin(), timers_.end(), [now](const Timer& t) { return t.Due <= now; });
}

bool X11Windows::DispatchOne() {
  if (!posted_.empty()) {
    const Queued m = posted_.front();
    posted_.pop_front();
    if (m.Msg == WM_QUIT) {  // posted like any message, it still ends the loop
      TakeQuit(static_cast<int>(m.W));
      return true;
    }
    CallLocal(m.Window, m.Msg, m.W, m.L);
    return true;
  }
  if (quitPending_) {
    const int code = *quitPending_;
    quitPending_.reset();
    TakeQuit(code);
    return true;
  }
  // Timers come last, as on a queue where WM_TIMER waits for an empty queue.
  // One that fell behind fires once and keeps its rhythm.
  const auto now = Clock::now();
  auto due = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) { return a.Due < b.Due; });
  if (due == timers_.end() || due->Due > now) return false;
  const std::chrono::milliseconds interval(due->Interval);
  while (due->Due <= now) due->Due += interval;
  const Hwnd w = due->Window;
  const std::uintptr_t id = due->Id;
  ArmTimerWake();
  CallLocal(w, WM_TIMER, id, 0);
  return true;
}

void X11Windows::TakeQuit(int exitCode) {
  quitReceived_ = true;
  // The Qt loop is the message loop: taking WM_QUIT ends it.
  QCoreApplication::exit(exitCode);
}

void X11Windows::DispatchWaiting() {
  if (serving_ == 0) retired_.clear();
  DrainXEvents();
  while (!events_.empty() && !quitReceived_) {
    const WindowEvent e = events_.front();
    events_.pop_front();
    // A copy: a listener may remove itself or others.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners)
      if (listeners_.count(id)) listener(e);
  }
  // What is waiting now, not what its handlers post meanwhile: Qt's own
  // events get their turn in between.
  std::size_t budget = posted_.size() + 2;
  while (!quitReceived_ && budget-- > 0 && DispatchOne()) {
  }
  ArmTimerWake();
  if (!quitReceived_ && (!posted_.empty() || quitPending_ || !events_.empty())) ScheduleDispatch();
}

bool X11Windows::ProcessMessages() {
  if (quitReceived_) return false;
  if (QCoreApplication::instance()) {
    QCoreApplication::processEvents();
  } else {
    WaitAndServe(Clock::now());
  }
  DrainXEvents();
  while (HasWaiting() && !quitReceived_) DispatchWaiting();
  return !quitReceived_;
}

bool X11Windows::WaitMessage(std::uint32_t timeoutMs) {
  const Deadline deadline = DeadlineAfter(timeoutMs);
  for (;;) {
    DrainXEvents();
    if (HasWaiting()) return true;
    if (Clock::now() >= deadline) return false;
    Deadline until = deadline;
    for (const Timer& t : timers_) until = std::min(until, t.Due);
    WaitAndServe(until);
  }
}

bool X11Windows::PumpUntil(const std::function<bool()>& done, std::uint32_t timeoutMs) {
  const Deadline deadline = DeadlineAfter(timeoutMs);
  QEventLoop loop;
  QTimer wake;
  wake.setSingleShot(true);
  for (;;) {
    if (done()) return true;
    if (quitReceived_ || Clock::now() >= deadline) return done();
    DispatchWaiting();
    if (done()) return true;
    if (quitReceived_) return false;
    // What a handler's round trip read in waits in Xlib's queue, and what it
    // asked for in Xlib's buffer, where no socket notifier sees either.
    DrainXEvents();
    const bool qt = QCoreApplication::instance() != nullptr;
    if (HasWaiting()) {
      if (!qt) continue;
      ScheduleDispatch();  // Qt's events still get their turn first
    }
    // Block until something happens. A wait with an end also looks at its
    // condition now and then: its caller may wait on what sends us no event
    // (a file, a foreign window, another process). A wait without end is the
    // program's own loop, whose condition only what it dispatches changes, so
    // it sleeps until a message, an X event, a timer or a Qt event.
    const bool endless = deadline == Deadline::max();
    Deadline step = endless ? deadline : std::min(deadline, Clock::now() + std::chrono::milliseconds(20));
    if (qt) {
      if (!endless) wake.start(std::max(0, PollTimeout(step)));
      loop.processEvents(QEventLoop::WaitForMoreEvents);
      wake.stop();
    } else {
      for (const Timer& t : timers_) step = std::min(step, t.Due);
      WaitAndServe(step);
    }
  }
}

bool X11Windows::SetTimer(Hwnd w, std::uintptr_t id, std::uint32_t intervalMs) {
  if (!windows_.count(w)) return false;
  intervalMs = std::max<std::uint32_t>(intervalMs, 1);
  const auto due = Clock::now() + std::chrono::milliseconds(intervalMs);
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.Window == w && t.Id == id; });
  if (it != timers_.end())
    *it = Timer{w, id, intervalMs, due};
  else
    timers_.push_back(Timer{w, id, intervalMs, due});
  ArmTimerWake();
  return true;
}

bool X11Windows::KillTimer(Hwnd w, std::uintptr_t id) {
  const auto n = std::erase_if(timers_, [&](const Timer& t) { return t.Window == w && t.Id == id; });
  ArmTimerWake();
  return n > 0;
}

// ---------------------------------------------------------------- notifications

int X11Windows::AddWindowListener(WindowListener listener) {
  if (listeners_.empty() && display_) {
    // The windows already there are known, not announced.
    tracked_.clear();
    listeners_[0] = nullptr;  // tracking on, nothing to call yet
    for (unsigned long w : ClientList()) {
      if (!windows_.count(static_cast<Hwnd>(w))) {
        ErrorTrap trap(D(display_));
        XSelectInput(D(display_), w, PropertyChangeMask);
      }
      tracked_[w] = PidOf(w);
    }
    // The active window property may still name a window that has gone.
    trackedActive_ = tracked_.count(ActiveWindow()) ? ActiveWindow() : 0;
    listeners_.erase(0);
  }
  const int id = nextListener_++;
  listeners_[id] = std::move(listener);
  return id;
}

void X11Windows::RemoveWindowListener(int id) {
  listeners_.erase(id);
  if (listeners_.empty()) tracked_.clear();
}

void X11Windows::Notify(WindowEvent::Kind kind, Hwnd w, std::uint32_t pid) {
  events_.push_back(WindowEvent{kind, w, pid});
  ScheduleDispatch();
}

void X11Windows::TrackClients() {
  const std::vector<unsigned long> now = ClientList();
  for (unsigned long w : now) {
    if (tracked_.count(w)) continue;
    if (!windows_.count(static_cast<Hwnd>(w))) {
      ErrorTrap trap(D(display_));
      XSelectInput(D(display_), w, PropertyChangeMask);
    }
    const std::uint32_t pid = PidOf(w);
    tracked_[w] = pid;
    Notify(WindowEvent::Kind::Created, static_cast<Hwnd>(w), pid);
  }
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (std::find(now.begin(), now.end(), it->first) == now.end()) {
      // X ids come back: a later window with this id must be heard when it activates.
      if (trackedActive_ == it->first) trackedActive_ = 0;
      Notify(WindowEvent::Kind::Destroyed, static_cast<Hwnd>(it->first), it->second);
      it = tracked_.erase(it);
    } else {
      ++it;
    }
  }
}

void X11Windows::DrainXEvents() {
  if (!display_) return;
  Display* d = D(display_);
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == PropertyNotify) {
      const Atom a = e.xproperty.atom;
      if (listeners_.empty()) continue;
      if (e.xproperty.window == root_) {
        if (a == atoms_->ClientListStacking || a == atoms_->ClientList) TrackClients();
        if (a == atoms_->ActiveWindow) {
          const unsigned long active = ActiveWindow();
          if (active != trackedActive_) {
            trackedActive_ = active;
            if (active) {
              auto t = tracked_.find(active);
              Notify(WindowEvent::Kind::Activated, static_cast<Hwnd>(active),
                     t != tracked_.end() ? t->second : PidOf(active));
            }
          }
        }
      } else if ((a == atoms_->NetWmName || a == atoms_->WmName) && tracked_.count(e.xproperty.window)) {
        Notify(WindowEvent::Kind::TitleChanged, static_cast<Hwnd>(e.xproperty.window),
               tracked_[e.xproperty.window]);
      }
    } else if (e.type == ClientMessage && e.xclient.message_type == atoms_->WmProtocols &&
               static_cast<Atom>(e.xclient.data.l[0]) == atoms_->DeleteWindow) {
      // The window manager's close button: WM_CLOSE to the window's procedure.
      const Hwnd h = static_cast<Hwnd>(e.xclient.window);
      if (windows_.count(h)) {
        posted_.push_back({h, WM_CLOSE, 0, 0});
        ScheduleDispatch();
      }
    }
  }
}

// ---------------------------------------------------------------- X properties

std::optional<long> X11Windows::CardinalProperty(unsigned long w, unsigned long atom) {
  ErrorTrap trap(D(display_));
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<long> value;
  if (XGetWindowProperty(D(display_), w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count == 1)
    value = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return value;
}

namespace {

// The root window never goes away: reading its properties needs no trap,
// and saves the two round trips to the display that a trap costs.
std::vector<unsigned long> LongsProperty(Display* d, Window w, Atom atom, Atom wanted) {
  std::optional<ErrorTrap> trap;
  if (w != DefaultRootWindow(d)) trap.emplace(d);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  if (XGetWindowProperty(d, w, atom, 0, 65536, False, wanted, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    auto* values = reinterpret_cast<unsigned long*>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

std::optional<std::string> BytesProperty(Display* d, Window w, Atom atom, Atom* typeOut) {
  ErrorTrap trap(d);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> out;
  if (XGetWindowProperty(d, w, atom, 0, 16384, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 8) {
    out.emplace(reinterpret_cast<const char*>(data), count);
    *typeOut = type;
  }
  if (data) XFree(data);
  return out;
}

}  // namespace

std::vector<unsigned long> X11Windows::ClientList() {
  if (!display_) return {};
  auto list = LongsProperty(D(display_), root_, atoms_->ClientListStacking, XA_WINDOW);
  if (list.empty()) list = LongsProperty(D(display_), root_, atoms_->ClientList, XA_WINDOW);
  return list;
}

unsigned long X11Windows::ActiveWindow() {
  if (!display_) return 0;
  auto v = LongsProperty(D(display_), root_, atoms_->ActiveWindow, XA_WINDOW);
  return v.empty() ? 0 : v[0];
}

std::string X11Windows::TitleOf(unsigned long w) {
  Atom type = 0;
  if (auto utf8 = BytesProperty(D(display_), w, atoms_->NetWmName, &type); utf8 && type == atoms_->Utf8String)
    return base::Utf8ToCp1252(*utf8);
  if (auto name = BytesProperty(D(display_), w, atoms_->WmName, &type))
    return type == atoms_->Utf8String ? base::Utf8ToCp1252(*name) : Latin1To1252(*name);
  return {};
}

std::string X11Windows::ClassOf(unsigned long w) {
  ErrorTrap trap(D(display_));
  XClassHint hint{};
  std::string out;
  if (XGetClassHint(D(display_), w, &hint)) {
    if (hint.res_class) out = Latin1To1252(hint.res_class);
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return out;
}

void X11Windows::SetXTitle(unsigned long w, std::string_view text1252) {
  Display* d = D(display_);
  const std::string utf8 = base::Cp1252ToUtf8(text1252);
  const std::string latin1 = Cp1252ToLatin1(text1252);
  ErrorTrap trap(d);
  XChangeProperty(d, w, atoms_->NetWmName, atoms_->Utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XChangeProperty(d, w, atoms_->WmName, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
}

bool X11Windows::XWindowAlive(unsigned long w) {
  ErrorTrap trap(D(display_));
  XWindowAttributes a;
  return XGetWindowAttributes(D(display_), w, &a) != 0 && !trap.Failed();
}

std::uint32_t X11Windows::PidOf(unsigned long w) {
  if (auto pid = CardinalProperty(w, atoms_->NetWmPid); pid && *pid > 0) return static_cast<std::uint32_t>(*pid);
  // Clients that do not say: ask the server which process holds the connection.
  ErrorTrap trap(D(display_));
  XResClientIdSpec spec{static_cast<XID>(w), XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  std::uint32_t pid = 0;
  if (XResQueryClientIds(D(display_), 1, &spec, &count, &values) == Success) {
    for (long i = 0; i < count; ++i)
      if (values[i].spec.mask & XRES_CLIENT_ID_PID_MASK) {
        const pid_t p = XResGetClientPid(&values[i]);
        if (p > 0) pid = static_cast<std::uint32_t>(p);
      }
    XResClientIdsDestroy(count, values);
  }
  return pid;
}

std::optional<X11Windows::Framed> X11Windows::FrameOf(unsigned long w) {
  Display* d = D(display_);
  XWindowAttributes a;
  int x = 0, y = 0;
  {
    ErrorTrap trap(d);
    Window child = 0;
    if (!XGetWindowAttributes(d, w, &a) || !XTranslateCoordinates(d, w, root_, 0, 0, &x, &y, &child) ||
        trap.Failed())
      return std::nullopt;
  }
  auto ext = LongsProperty(d, w, atoms_->FrameExtents, XA_CARDINAL);  // left, right, top, bottom
  if (ext.size() != 4) ext.assign(4, 0);
  return Framed{Rect{x, y, x + a.width, y + a.height}, static_cast<int>(ext[0]), static_cast<int>(ext[1]),
                static_cast<int>(ext[2]), static_cast<int>(ext[3])};
}

std::optional<Rect> X11Windows::FrameRect(unsigned long w) {
  const auto framed = FrameOf(w);
  if (!framed) return std::nullopt;
  return framed->Frame();
}

bool X11Windows::HasState(unsigned long w, unsigned long state) {
  const auto states = LongsProperty(D(display_), w, atoms_->NetWmState, XA_ATOM);
  return std::find(states.begin(), states.end(), state) != states.end();
}

bool X11Windows::IconicX(unsigned long w) {
  const auto state = LongsProperty(D(display_), w, atoms_->WmState, atoms_->WmState);
  if (!state.empty() && state[0] == kIconicState) return true;
  return HasState(w, atoms_->StateHidden);
}

unsigned long X11Windows::ServerTime() {
  // A zero-length append changes nothing but stamps a PropertyNotify with
  // the server's time: activation requests need a real one.
  Display* d = D(display_);
  XChangeProperty(d, timeWindow_, atoms_->TimeStamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent e;
  XWindowEvent(d, timeWindow_, PropertyChangeMask, &e);
  return e.xproperty.time;
}

void X11Windows::SendClientMessage(unsigned long w, unsigned long type, long l0, long l1, long l2, long l3, long l4) {
  Display* d = D(display_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(d, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

bool X11Windows::WaitForWindowManager(const std::function<bool()>& confirmed) {
  const Deadline deadline = DeadlineAfter(kWindowManagerWaitMs);
  for (;;) {
    XSync(D(display_), False);
    if (confirmed()) return true;
    if (Clock::now() >= deadline) return false;
    usleep(5000);
  }
}

bool X11Windows::ToForeign(Hwnd w, std::uint32_t msg, WParam wp) {
  const WParam command = msg == WM_SYSCOMMAND ? (wp & 0xFFF0) : 0;
  if (msg == WM_CLOSE || command == SC_CLOSE) {
    SendClientMessage(w, atoms_->CloseWindow, static_cast<long>(ServerTime()), kSourcePager, 0, 0, 0);
    return true;
  }
  if (command == SC_MINIMIZE) {
    XIconifyWindow(D(display_), w, DefaultScreen(D(display_)));
    XFlush(D(display_));
    return true;
  }
  if (command == SC_MAXIMIZE) {
    SendClientMessage(w, atoms_->NetWmState, kStateAdd, static_cast<long>(atoms_->StateMaxVert),
                  static_cast<long>(atoms_->StateMaxHorz), kSourcePager, 0);
    return true;
  }
  if (command == SC_RESTORE) {
    if (IconicX(w))
      SendClientMessage(w, atoms_->ActiveWindow, kSourcePager, static_cast<long>(ServerTime()),
                    static_cast<long>(ActiveWindow()), 0, 0);
    else
      SendClientMessage(w, atoms_->NetWmState, kStateRemove, static_cast<long>(atoms_->StateMaxVert),
                    static_cast<long>(atoms_->StateMaxHorz), kSourcePager, 0);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- every window

std::vector<Hwnd> X11Windows::EnumWindows() {
  const auto stacking = ClientList();  // bottom to top
  std::vector<Hwnd> out;
  const unsigned long active = ActiveWindow();
  if (active && std::find(stacking.begin(), stacking.end(), active) != stacking.end())
    out.push_back(static_cast<Hwnd>(active));
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
    if (*it != active) out.push_back(static_cast<Hwnd>(*it));
  return out;
}

Hwnd X11Windows::FindWindow(std::string_view className, std::string_view title) {
  for (Hwnd w : EnumWindows())
    if (Matches(className, GetClassName(w)) && Matches(title, GetWindowText(w))) return w;
  // Then our programs' windows the window manager does not list: ours, then
  // every other program's published list (a dead program's is cleared away).
  for (const auto& [h, w] : windows_)
    if (Matches(className, w.Spec.ClassName) && Matches(title, w.Spec.Title)) return h;
  std::vector<std::uint32_t> pids;
  if (DIR* dir = folder_.empty() ? nullptr : opendir(folder_.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string_view name(entry->d_name);
      constexpr std::string_view prefix = "win-", suffix = ".windows";
      if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
      name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
      if (name.empty() || name.size() > 7 || name.find_first_not_of("0123456789") != std::string_view::npos) continue;
      pids.push_back(static_cast<std::uint32_t>(std::stoul(std::string(name))));
    }
    closedir(dir);
  }
  std::sort(pids.begin(), pids.end());
  for (std::uint32_t pid : pids) {
    if (pid == pid_) continue;
    if (!ProcessAlive(pid)) {
      unlink(WindowListPath(folder_, pid).c_str());
      unlink(ChannelPath(folder_, pid).c_str());
      continue;
    }
    std::string bytes;
    if (!ReadWholeFile(WindowListPath(folder_, pid), bytes, 1 << 20)) continue;
    auto list = DecodeWindowList(bytes);
    if (!list) continue;
    for (const auto& w : *list) {
      // A list names only its own program's windows.
      const bool owned = IsMessageWindowHandle(w.Window) ? MessageWindowOwner(w.Window) == pid : true;
      if (owned && Matches(className, w.ClassName) && Matches(title, w.Title)) return w.Window;
    }
  }
  return kNoWindow;
}

bool X11Windows::IsWindow(Hwnd w) {
  std::uint32_t pid = 0;
  const Route route = RouteOf(w, &pid);
  if (route == Route::Remote && IsMessageWindowHandle(w)) return PublishedOf(w).has_value();
  return route != Route::Nowhere;
}

std::string X11Windows::GetWindowText(Hwnd w) {
  if (auto it = windows_.find(w); it != windows_.end()) return it->second.Spec.Title;
  if (IsMessageWindowHandle(w)) {
    auto p = PublishedOf(w);
    return p ? p->Title : std::string();
  }
  return display_ && w != kNoWindow ? TitleOf(w) : std::string();
}

bool X11Windows::SetWindowText(Hwnd w, std::string_view text) {
  if (auto it = windows_.find(w); it != windows_.end()) {
    it->second.Spec.Title = text;
    if (it->second.XWindow) {
      SetXTitle(w, text);
      XFlush(D(display_));
    }
    PublishWindows();
    return true;
  }
  std::uint32_t pid = 0;
  const Route route = RouteOf(w, &pid);
  if (route == Route::Remote && IsMessageWindowHandle(w)) {
    LResult r = 0;
    return Exchange(pid, MakeFrame(FrameKind::SetText, w, 0, 0, 0, text), DeadlineAfter(kWindowManagerWaitMs), &r) &&
           r != 0;
  }
  if (route == Route::Nowhere) return false;
  SetXTitle(w, text);
  XFlush(D(display_));
  return true;
}

std::string X11Windows::GetClassName(Hwnd w) {
  if (auto it = windows_.find(w); it != windows_.end()) return it->second.Spec.ClassName;
  if (IsMessageWindowHandle(w)) {
    auto p = PublishedOf(w);
    return p ? p->ClassName : std::string();
  }
  return display_ && w != kNoWindow ? ClassOf(w) : std::string();
}

std::optional<Rect> X11Windows::GetWindowRect(Hwnd w) {
  if (auto it = windows_.find(w); it != windows_.end() && !it->second.XWindow) return it->second.Spec.Bounds;
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow) return std::nullopt;
  return FrameRect(w);
}

bool X11Windows::MoveWindow(Hwnd w, const Rect& r) {
  if (auto it = windows_.find(w); it != windows_.end() && !it->second.XWindow) {
    it->second.Spec.Bounds = r;
    return true;
  }
  if (IsMessageWindowHandle(w) || !display_ || !XWindowAlive(w)) return false;
  auto ext = LongsProperty(D(display_), w, atoms_->FrameExtents, XA_CARDINAL);
  if (ext.size() != 4) ext.assign(4, 0);
  const long l = static_cast<long>(ext[0]), t = static_cast<long>(ext[2]);
  const long width = r.Width() - l - static_cast<long>(ext[1]), height = r.Height() - t - static_cast<long>(ext[3]);
  if (width < 1 || height < 1) return false;
  // North-west gravity: x and y are where the frame's corner goes. A client
  // that sizes in steps (a terminal's character cells) gets the nearest step.
  int stepX = 1, stepY = 1;
  {
    ErrorTrap trap(D(display_));
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(D(display_), w, &hints, &supplied) && (hints.flags & PResizeInc)) {
      stepX = std::max(1, hints.width_inc);
      stepY = std::max(1, hints.height_inc);
    }
  }
  constexpr long kNorthWestGravity = 1, kAllFields = 0xF << 8;
  SendClientMessage(w, atoms_->MoveResize, kNorthWestGravity | kAllFields | (kSourcePager << 12), r.Left, r.Top,
                    width, height);
  return WaitForWindowManager([&] {
    const auto now = FrameRect(w);
    return now && now->Left == r.Left && now->Top == r.Top && std::abs(now->Width() - r.Width()) < stepX &&
           std::abs(now->Height() - r.Height()) < stepY;
  });
}

std::uint32_t X11Windows::GetWindowProcessId(Hwnd w) {
  if (windows_.count(w)) return pid_;
  if (IsMessageWindowHandle(w)) return PublishedOf(w) ? MessageWindowOwner(w) : 0;
  if (!display_ || w == kNoWindow || !XWindowAlive(w)) return 0;
  return PidOf(w);
}

Hwnd X11Windows::GetParent(Hwnd) { return kNoWindow; }

bool X11Windows::IsWindowVisible(Hwnd w) {
  if (auto it = windows_.find(w); it != windows_.end() && !it->second.XWindow) return it->second.Spec.Visible;
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow) return false;
  XWindowAttributes a;
  {
    ErrorTrap trap(D(display_));
    if (!XGetWindowAttributes(D(display_), w, &a) || trap.Failed()) return false;
  }
  if (a.map_state == IsViewable) return true;
  // Minimised counts as shown, as it does for a window that has a taskbar button.
  const auto state = LongsProperty(D(display_), w, atoms_->WmState, atoms_->WmState);
  return (!state.empty() && state[0] == kIconicState) || HasState(w, atoms_->StateHidden);
}

bool X11Windows::IsIconic(Hwnd w) {
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow) return false;
  return IconicX(w);
}

bool X11Windows::IsZoomed(Hwnd w) {
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow) return false;
  return HasState(w, atoms_->StateMaxVert) && HasState(w, atoms_->StateMaxHorz);
}

bool X11Windows::ShowWindow(Hwnd w, ShowCommand cmd) {
  auto own = windows_.find(w);
  if (own != windows_.end() && !own->second.XWindow) {
    own->second.Spec.Visible = cmd != ShowCommand::Hide;
    return true;
  }
  if (IsMessageWindowHandle(w) || !display_ || !XWindowAlive(w)) return false;
  Display* d = D(display_);
  const bool ours = own != windows_.end();
  switch (cmd) {
    case ShowCommand::Hide:
      if (!ours) return false;  // hiding has no meaning for a foreign window
      XWithdrawWindow(d, w, DefaultScreen(d));
      XFlush(d);
      own->second.Spec.Visible = false;
      return true;
    case ShowCommand::Show:
      if (!ours) return IsWindowVisible(w);
      XMapWindow(d, w);
      XFlush(d);
      own->second.Spec.Visible = true;
      return true;
    case ShowCommand::Minimize:
      ToForeign(w, WM_SYSCOMMAND, SC_MINIMIZE);
      return WaitForWindowManager([&] { return IconicX(w); });
    case ShowCommand::Maximize:
      if (IconicX(w)) ToForeign(w, WM_SYSCOMMAND, SC_RESTORE);
      ToForeign(w, WM_SYSCOMMAND, SC_MAXIMIZE);
      return WaitForWindowManager([&] { return !IconicX(w) && IsZoomed(w); });
    case ShowCommand::Normal:
    case ShowCommand::Restore:
      if (ours && !own->second.Spec.Visible) {
        XMapWindow(d, w);
        own->second.Spec.Visible = true;
      }
      if (IconicX(w)) {
        ToForeign(w, WM_SYSCOMMAND, SC_RESTORE);
        return WaitForWindowManager([&] { return !IconicX(w); });
      }
      if (IsZoomed(w)) {
        ToForeign(w, WM_SYSCOMMAND, SC_RESTORE);
        return WaitForWindowManager([&] { return !IsZoomed(w); });
      }
      return true;
  }
  return false;
}

bool X11Windows::SetTopmost(Hwnd w, bool topmost) {
  if (IsMessageWindowHandle(w) || !display_ || !XWindowAlive(w)) return false;
  SendClientMessage(w, atoms_->NetWmState, topmost ? kStateAdd : kStateRemove, static_cast<long>(atoms_->StateAbove), 0,
                kSourcePager, 0);
  return WaitForWindowManager([&] { return HasState(w, atoms_->StateAbove) == topmost; });
}

Hwnd X11Windows::GetForegroundWindow() { return static_cast<Hwnd>(ActiveWindow()); }

bool X11Windows::SetForegroundWindow(Hwnd w) {
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow || !XWindowAlive(w)) return false;
  // As a pager, with a real timestamp: focus-stealing prevention lets it through.
  SendClientMessage(w, atoms_->ActiveWindow, kSourcePager, static_cast<long>(ServerTime()),
                static_cast<long>(ActiveWindow()), 0, 0);
  return WaitForWindowManager([&] { return ActiveWindow() == w; });
}

Hwnd X11Windows::GetFocus() { return GetForegroundWindow(); }

bool X11Windows::SetFocus(Hwnd w) {
  auto it = windows_.find(w);
  if (it == windows_.end() || !it->second.XWindow) return false;
  return SetForegroundWindow(w);
}

std::optional<Point> X11Windows::GetCaretScreenPos() { return std::nullopt; }

Hwnd X11Windows::WindowFromPoint(Point p) {
  for (Hwnd w : EnumWindows()) {
    if (IconicX(w)) continue;
    auto r = FrameRect(w);
    if (r && r->Contains(p)) return w;
  }
  return kNoWindow;
}

int X11Windows::WindowPartFromPoint(Point p) {
  // The click lands on the window manager's frame; the frame's widths tell
  // the title bar and the border from the client. Buttons, menus and scroll
  // bars are drawn by the window manager or the client: no part of ours.
  for (Hwnd w : EnumWindows()) {
    if (IconicX(w)) continue;
    const auto f = FrameOf(w);
    if (f && f->Frame().Contains(p)) return FramePartAt(f->Client, f->Left, f->Right, f->Top, f->Bottom, p);
  }
  return hit::Nowhere;
}

Size X11Windows::ScreenSize() {
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); gui && gui->primaryScreen()) {
    const QScreen* screen = gui->primaryScreen();
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    return Size{size.width(), size.height()};
  }
  if (!display_) return {};
  Display* d = D(display_);
  return Size{DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

}  // namespace platform::x11
