#include "platform/x11/X11Windows.h"

// Qt first: Xlib defines macros (None, Bool, Status …) that Qt's headers use as names.
#include <QCoreApplication>
#include "platform/Log.h"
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
#include "platform/x11/X11WindowsInternal.h"

namespace platform::x11 {

using namespace windows_detail;

namespace {

// A peer that writes faster than we handle waits in its socket, not in our memory.
constexpr std::size_t kReadLimit = 2 * (kFrameHeader + kMaxFramePayload);
// Answers a peer leaves untaken: past this it is not reading them, and goes.
constexpr std::size_t kMaxUntaken = 64 * 1024;
// A peer that stops in the middle of a frame, or stops taking its answers,
// for this long has hung or means harm; it goes.
constexpr std::chrono::milliseconds kStallLimit{2000};
constexpr int kStallCheckMs = 250;
// Our programs keep one connection to each other; a few more allow for a
// program that reconnects before we heard its old one close.
constexpr int kMaxConnectionsPerPeer = 8;
// Connections taken at one go before the other work of the loop has its turn.
constexpr int kAcceptBatch = 32;
// How soon a listening socket that ran out of descriptors tries again when
// none of ours frees meanwhile.
constexpr int kAcceptRetryMs = 500;

}  // namespace

X11Windows::X11Windows(std::string runtimeDir)
    : folder_(runtimeDir.empty() ? RuntimeFolder() : std::move(runtimeDir)), atoms_(std::make_unique<Atoms>()) {
  pid_ = static_cast<std::uint32_t>(getpid());
  display_ = reinterpret_cast<_XDisplay*>(XOpenDisplay(nullptr));
  if (display_) {
    Display* d = D(display_);
    XSetIOErrorExitHandler(d, &X11Windows::ServerLostExit, this);
    root_ = DefaultRootWindow(d);
    const char* names[] = {"_NET_CLIENT_LIST",         "_NET_CLIENT_LIST_STACKING",   "_NET_ACTIVE_WINDOW",
                           "_NET_CLOSE_WINDOW",        "_NET_MOVERESIZE_WINDOW",      "_NET_FRAME_EXTENTS",
                           "WM_STATE",                 "_NET_WM_STATE",               "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_ABOVE",
                           "_NET_WM_STATE_SKIP_TASKBAR", "WM_NAME",                   "_NET_WM_NAME",
                           "UTF8_STRING",              "_NET_WM_PID",                 "WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",         "_NET_WM_WINDOW_TYPE",         "_NET_WM_WINDOW_TYPE_UTILITY",
                           "_KEYLOOM_CHANNEL",         "_KEYLOOM_TIME",               "_KEYLOOM_HIDDEN_WINDOWS",
                           "_KEYLOOM_HIDDEN_STATE"};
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
  RemoveStaleChannels(folder_);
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
    acceptRetry_ = new QTimer;
    acceptRetry_->setSingleShot(true);
    QObject::connect(acceptRetry_, &QTimer::timeout, [this] { ResumeAccepting(); });
    stallCheck_ = new QTimer;
    stallCheck_->setInterval(kStallCheckMs);
    QObject::connect(stallCheck_, &QTimer::timeout, [this] { DropStalled(); });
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
  delete acceptRetry_;
  delete stallCheck_;
  for (auto& [fd, c] : served_) {
    delete c->Notifier;
    delete c->OutNotifier;
    close(fd);
  }
  for (auto& [pid, c] : outgoing_) close(c->Fd);
  for (auto& c : retired_) {
    delete c->Notifier;
    delete c->OutNotifier;
  }
  if (listenFd_ >= 0) {
    close(listenFd_);
    unlink(ChannelPath(folder_, pid_).c_str());
  }
  unlink(WindowListPath(folder_, pid_).c_str());
  if (display_) {
    for (auto& [h, w] : windows_)
      if (w.XWindow && !w.Borrowed) XDestroyWindow(D(display_), h);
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
    MarkOurs(w);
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

void X11Windows::MarkOurs(unsigned long w) {
  Display* d = D(display_);
  const long pid = pid_;
  XChangeProperty(d, w, atoms_->NetWmPid, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XChangeProperty(d, w, atoms_->Channel, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
}

Hwnd X11Windows::RegisterWindow(std::uintptr_t native, const WindowSpec& spec, MessageHandler handler) {
  if (native == 0 || !display_) return CreateWindow(spec, std::move(handler));
  const Hwnd h = static_cast<Hwnd>(native);
  if (h != native || IsMessageWindowHandle(h) || windows_.count(h)) return kNoWindow;
  {
    // The toolkit's window may have gone meanwhile: then it is no window of ours.
    ErrorTrap trap(D(display_));
    MarkOurs(native);
    XSync(D(display_), False);
    if (trap.Failed()) return kNoWindow;
  }
  OwnWindow own{spec, std::move(handler), true};
  own.Borrowed = true;
  windows_[h] = std::move(own);
  PublishWindows();
  return h;
}

void X11Windows::DestroyWindow(Hwnd w) {
  if (!windows_.count(w)) return;
  // The handler still sees its window while WM_DESTROY runs.
  CallLocal(w, WM_DESTROY, 0, 0);
  auto it = windows_.find(w);
  if (it == windows_.end()) return;  // the WM_DESTROY handler destroyed it already
  const bool xWindow = it->second.XWindow && !it->second.Borrowed;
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
  if (acceptPaused_) return;
  for (int taken = 0; taken < kAcceptBatch; ++taken) {
    const Accepted a = AcceptChannel(listenFd_);
    if (a.Fd < 0) {
      if (a.Error == 0) {  // another user's: refused and gone
        qCWarning(LogChannel, "connection of another user refused");
        continue;
      }
      if (a.Error == EINTR || a.Error == ECONNABORTED) continue;
      if (a.Error != EAGAIN && a.Error != EWOULDBLOCK) PauseAccepting(a.Error);
      return;
    }
    acceptTroubleTold_ = false;
    const auto fromPeer = std::count_if(served_.begin(), served_.end(),
                                        [&](const auto& s) { return s.second->Pid == a.Pid; });
    if (fromPeer >= kMaxConnectionsPerPeer) {
      qCWarning(LogChannel, "connection of process %u refused: it holds %d already", a.Pid, kMaxConnectionsPerPeer);
      close(a.Fd);
      continue;
    }
    const int fd = a.Fd;
    auto c = std::make_unique<Connection>();
    c->Fd = fd;
    c->Pid = a.Pid;
    if (QCoreApplication::instance()) {
      c->Notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
      QObject::connect(c->Notifier, &QSocketNotifier::activated, [this, fd] { ServeConnection(fd); });
    }
    served_[fd] = std::move(c);
    ServeConnection(fd);
  }
}

void X11Windows::PauseAccepting(int error) {
  // Trying again at once would find no more descriptors than now and spin:
  // the listening socket rests (its callers wait in the backlog) until one of
  // ours closes or a while has passed; the connections we have are served on.
  if (!acceptTroubleTold_)
    qCWarning(LogChannel, "no connection taken (%s): accepting rests until a descriptor frees", std::strerror(error));
  acceptTroubleTold_ = true;
  acceptPaused_ = true;
  if (listenNotifier_) listenNotifier_->setEnabled(false);
  if (acceptRetry_) acceptRetry_->start(kAcceptRetryMs);
}

void X11Windows::ResumeAccepting() {
  if (!acceptPaused_) return;
  acceptPaused_ = false;
  if (acceptRetry_) acceptRetry_->stop();
  if (listenNotifier_) listenNotifier_->setEnabled(true);
}

void X11Windows::ServeConnection(int fd) {
  auto it = served_.find(fd);
  if (it == served_.end()) return;
  Connection& c = *it->second;
  const std::size_t had = c.In.size();
  const bool open = ReadAvailable(fd, c.In, kReadLimit);
  const bool moved = c.In.size() != had;
  const char* why = open ? nullptr : "the peer closed it";
  // Frames are taken off the buffer before they are handled: a handler that
  // sends waits, and the wait serves the frames that follow.
  for (;;) {
    if (c.Dead) break;
    Frame f;
    const DecodeResult r = DecodeFrame(c.In, f);
    if (r.State == DecodeResult::Outcome::Incomplete) break;
    if (r.State == DecodeResult::Outcome::Bad) {
      c.In.clear();
      c.Dead = true;
      why = "a malformed frame";
      break;
    }
    c.In.erase(0, r.Used);
    HandleFrame(c, f);
  }
  // A nested call may have retired it already, and the fd be reused since.
  auto again = served_.find(fd);
  if (again == served_.end() || again->second.get() != &c) return;
  if (!c.Dead && !SendAnswers(c, moved)) why = "its answers were not taken";
  if (!open) c.Dead = true;
  if (c.Dead) CloseServed(fd, why ? why : "a frame it may not send");
}

bool X11Windows::SendAnswers(Connection& c, bool moved) {
  const long sent = SendAvailable(c.Fd, c.Out);
  if (sent < 0 || c.Out.size() > kMaxUntaken) {
    c.Dead = true;
    return false;
  }
  moved = moved || sent > 0;
  if (c.Out.empty() && c.In.empty()) {
    c.Stalled = Clock::time_point::max();
  } else if (moved || c.Stalled == Clock::time_point::max()) {
    c.Stalled = Clock::now();
    if (stallCheck_ && !stallCheck_->isActive()) stallCheck_->start();
  }
  if (QCoreApplication::instance()) {
    // Told when the peer makes room for what waits; silent otherwise, so a
    // full socket never wakes the loop in vain.
    if (!c.OutNotifier && !c.Out.empty()) {
      const int fd = c.Fd;
      c.OutNotifier = new QSocketNotifier(fd, QSocketNotifier::Write);
      QObject::connect(c.OutNotifier, &QSocketNotifier::activated, [this, fd] { ServeConnection(fd); });
    }
    if (c.OutNotifier) c.OutNotifier->setEnabled(!c.Out.empty());
  }
  return true;
}

void X11Windows::CloseServed(int fd, const char* why) {
  auto it = served_.find(fd);
  if (it == served_.end()) return;
  Connection& c = *it->second;
  qCWarning(LogChannel, "connection of process %u closed: %s", c.Pid, why);
  c.Dead = true;
  for (QSocketNotifier** n : {&c.Notifier, &c.OutNotifier}) {
    if (!*n) continue;
    (*n)->setEnabled(false);
    (*n)->deleteLater();
    *n = nullptr;
  }
  close(fd);
  retired_.push_back(std::move(it->second));
  served_.erase(it);
  // A descriptor is free again: a connection waiting in the backlog can have it.
  ResumeAccepting();
}

void X11Windows::DropStalled() {
  const auto now = Clock::now();
  std::vector<int> stalled;
  bool waiting = false;
  for (const auto& [fd, c] : served_) {
    if (c->Stalled == Clock::time_point::max()) continue;
    waiting = true;
    if (now - c->Stalled >= kStallLimit) stalled.push_back(fd);
  }
  for (int fd : stalled) {
    // What came meanwhile counts: only a peer that is still stuck goes.
    ServeConnection(fd);
    auto it = served_.find(fd);
    if (it != served_.end() && Clock::now() - it->second->Stalled >= kStallLimit)
      CloseServed(fd, it->second->In.empty() ? "its answers were not taken" : "it stopped halfway through a frame");
  }
  if (!waiting && stallCheck_) stallCheck_->stop();
}

void X11Windows::HandleFrame(Connection& c, const Frame& f) {
  if (f.Kind == FrameKind::Post) {
    // Only a window we still have takes it.
    if (windows_.count(f.Window)) {
      posted_.push_back({f.Window, f.Msg, static_cast<WParam>(f.W), static_cast<LParam>(f.L)});
      ScheduleDispatch();
    } else {
      qCWarning(LogChannel, "message 0x%x of process %u dropped: window 0x%x is not ours", f.Msg, c.Pid, f.Window);
    }
    return;
  }
  if (f.Kind == FrameKind::Reply) {  // replies travel on the other connection
    qCWarning(LogChannel, "process %u sent an answer where it may only ask", c.Pid);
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
  } else {
    qCWarning(LogChannel, "message 0x%x of process %u refused: window 0x%x is not ours", f.Msg, c.Pid, f.Window);
  }
  // Sent as far as the peer takes it now; the rest waits for it to read.
  if (!c.Dead) {
    c.Out += EncodeFrame(reply);
    SendAnswers(c, true);
  }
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
    if (listenFd_ >= 0 && !acceptPaused_) fds.push_back({listenFd_, POLLIN, 0});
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
  if (listenFd_ >= 0 && !acceptPaused_) fds.push_back({listenFd_, POLLIN, 0});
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

void X11Windows::ServerLostExit(_XDisplay*, void* self) { static_cast<X11Windows*>(self)->ServerLost(); }

void X11Windows::ServerLost() {
  // Xlib would end the process from inside the call that met the loss, with
  // the program's loop and objects in mid-step. The call returns instead (the
  // display answers nothing from now on) and the program ends through its
  // loop, closing as after WM_QUIT.
  if (serverLost_) return;
  serverLost_ = true;
  qCWarning(LogX11, "the connection to the X server broke: the program ends");
  if (xNotifier_) xNotifier_->setEnabled(false);
  PostQuitMessage(1);
}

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
      // A copy: the query may replace itself.
      if (const auto query = quitQuery_; query && !query()) return true;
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

}  // namespace platform::x11
