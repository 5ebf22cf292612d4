// Qt first: Xlib defines macros (None, Bool, Status …) that Qt's headers use as names.
#include "platform/Log.h"
#include "platform/x11/X11Input.h"

#include <utility>

// Qt before X: the X headers define names that Qt's headers use.
#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/extensions/scrnsaver.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/x11/PressedKeys.h"
#include "platform/x11/SavedLayout.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Keymap.h"
#include "platform/x11/X11SpareKeys.h"

namespace platform::x11 {
namespace {

// How long a character stays bound to a spare keycode after the last press
// of it could be read. The client that receives the key looks the keycode up
// when it reads the event, which may be well after we sent it (on a busy
// machine; while the server is held, not before it is let go): bound to
// another character or given back sooner, the key would be read as that.
// A window that answers a ping tells sooner that it has read them.
constexpr std::uint32_t kBindingLifeMs = 2000;
// What we sent and never saw come back (a motion to where the pointer is)
// is forgotten after this long.
constexpr std::uint32_t kExpectedLifeMs = 5000;
// A hold of the user's keys that lasts this long has gone wrong (its owner
// ends it within a second): see HoldWatch.
constexpr auto kHoldWatchLimit = std::chrono::seconds(5);
// The user's keys remembered for a hold to look back at.
constexpr std::size_t kRecentUserKeys = 64;

struct ButtonMap {
  std::uint8_t Vk;
  unsigned X;
  std::uint32_t Down, Up;
};
constexpr ButtonMap kButtons[] = {
    {vk::LBUTTON, 1, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
    {vk::MBUTTON, 2, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP},
    {vk::RBUTTON, 3, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
    {vk::XBUTTON1, 8, 0, 0},
    {vk::XBUTTON2, 9, 0, 0},
};

// A button's press or release is carried out when the pointer shows it. A
// window manager that focuses on a click freezes the pointer at the press
// until it has dealt with it, and the server keeps what comes meanwhile: a
// release sent then would be carried out after the next move, where the
// pointer is by then. So the player waits for each, up to a bound (a button
// the user holds keeps it down).
void AwaitButton(Display* dpy, Window root, unsigned button, bool down) {
  if (button < 1 || button > 5) return;
  const unsigned mask = Button1Mask << (button - 1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned state = 0;
    if (!XQueryPointer(dpy, root, &rootReturn, &child, &x, &y, &wx, &wy, &state)) return;
    if (((state & mask) != 0) == down || std::chrono::steady_clock::now() >= until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool IsLockVk(std::uint8_t key) { return key == vk::CAPITAL || key == vk::NUMLOCK || key == vk::SCROLL; }
bool Down(const KeyboardState& keys, std::uint8_t key) { return (keys[key] & 0x80) != 0; }

// Xlib has one handler of a broken connection for the whole process, and
// Qt's ends the process. Ours passes over our input connections (their
// exit handler, X11Input::ServerLost, takes over: the program goes on) and
// leaves every other connection to the handler there was before.
std::mutex ioErrorMutex;
std::set<Display*> inputConnections;
XIOErrorHandler otherIOErrors = nullptr;

int OnIOError(Display* dpy) {
  XIOErrorHandler other = nullptr;
  {
    std::lock_guard<std::mutex> lock(ioErrorMutex);
    if (inputConnections.count(dpy) != 0) return 0;
    other = otherIOErrors;
  }
  return other ? other(dpy) : 0;
}

// Ours before any other: Qt sets its own when its application starts.
void HandleIOErrors() {
  std::lock_guard<std::mutex> lock(ioErrorMutex);
  const XIOErrorHandler before = XSetIOErrorHandler(OnIOError);
  if (before != OnIOError) otherIOErrors = before;
}

// A connection to `display` (null: $DISPLAY) with XTest, XInput 2.2 and XKB,
// or null.
Display* OpenConnection(const char* display) {
  int xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
  if (!XkbLibraryVersion(&xkbMajor, &xkbMinor)) return nullptr;
  Display* dpy = XkbOpenDisplay(const_cast<char*>(display), nullptr, nullptr, &xkbMajor, &xkbMinor, nullptr);
  if (!dpy) return nullptr;
  int event = 0, error = 0, major = 0, minor = 0;
  int xiOpcode = 0;
  int xiMajor = 2, xiMinor = 2;
  if (!XTestQueryExtension(dpy, &event, &error, &major, &minor) ||
      !XQueryExtension(dpy, "XInputExtension", &xiOpcode, &event, &error) ||
      XIQueryVersion(dpy, &xiMajor, &xiMinor) != Success || xiMajor * 100 + xiMinor < 202) {
    XCloseDisplay(dpy);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(ioErrorMutex);
    inputConnections.insert(dpy);
  }
  HandleIOErrors();
  return dpy;
}

void CloseConnection(Display* dpy) {
  XCloseDisplay(dpy);
  std::lock_guard<std::mutex> lock(ioErrorMutex);
  inputConnections.erase(dpy);
}

}  // namespace

void X11Input::ServerLost(Display*, void* input) {
  if (input) static_cast<X11Input*>(input)->ConnectionBroke();
}

void X11Input::ConnectionBroke() {
  // Xlib would end the process inside the call that met the end of the
  // connection; the call returns instead, and our next call opens a new one
  // (Live). The watcher of the old socket goes quiet, or the closed socket
  // would wake the loop for ever; the loop comes back to open the new one
  // should nothing of ours call first. When the X server is gone, no new
  // connection comes, and the window service's own connection sees the same
  // loss and ends the program through its loop.
  if (broken_) return;
  qCWarning(LogX11, "the input connection to the X server broke");
  broken_ = true;
  if (notifier_) notifier_->setEnabled(false);
  if (qt_) QTimer::singleShot(0, qt_.get(), [this] { Dispatch(); });
}

// The last resort of a hold of the user's keys. While the server is grabbed
// for it, a wait of the program for the desktop on another of its
// connections (Qt's, the windows service's) would never end, and the whole
// desktop would stand still with it. Should a hold outlast its limit, this
// thread shuts our connection, whose end makes the server drop its grabs:
// the desktop goes on, and the program, once it goes on, on a new
// connection (X11Input::Live).
class HoldWatch {
 public:
  explicit HoldWatch(int fd) : fd_(fd), thread_([this] { Run(); }) {}
  ~HoldWatch() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  HoldWatch(const HoldWatch&) = delete;
  HoldWatch& operator=(const HoldWatch&) = delete;

  void Arm() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      armed_ = true;
      deadline_ = std::chrono::steady_clock::now() + kHoldWatchLimit;
    }
    wake_.notify_all();
  }
  void Disarm() {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = false;
  }
  // Whether it shut the connection.
  bool Fired() const { return fired_.load(std::memory_order_acquire); }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      if (!armed_) {
        wake_.wait(lock);
      } else if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && armed_ &&
                 std::chrono::steady_clock::now() >= deadline_) {
        armed_ = false;
        qCWarning(LogX11, "a hold of the user's keys outlasted its limit: the input connection is closed to end it");
        ::shutdown(fd_, SHUT_RDWR);
        fired_.store(true, std::memory_order_release);
        // What the program's synthesis holds down would repeat into the
        // windows until the program goes on: the keeper lets go of it.
        LetGoOfPressedNow();
      }
    }
  }

  const int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool armed_ = false;
  bool quit_ = false;
  std::atomic<bool> fired_{false};
  std::chrono::steady_clock::time_point deadline_{};
  std::thread thread_;  // last: it starts running at once
};

std::unique_ptr<X11Input> X11Input::Open(TickSource ticks, MessagePoster post, const char* display) {
  Display* dpy = OpenConnection(display);
  if (!dpy) return nullptr;
  return std::unique_ptr<X11Input>(new X11Input(dpy, display ? display : "", std::move(ticks), std::move(post)));
}

X11Input::X11Input(Display* dpy, std::string display, TickSource ticks, MessagePoster post)
    : dpy_(dpy), display_(std::move(display)), root_(DefaultRootWindow(dpy)), ticks_(std::move(ticks)),
      post_(std::move(post)) {
  pressed_ = PressedKeysRecord();
  Attach(0, 0);
  // Scroll Lock has no modifier in most maps: its light says where it starts.
  Bool lit = False;
  if (XkbGetNamedIndicator(dpy_, XInternAtom(dpy_, "Scroll Lock", False), nullptr, &lit, nullptr, nullptr))
    scrollLock_ = lit;
  WatchWithQt();
}

void X11Input::Attach(unsigned long oldOwner, unsigned long oldMark) {
  XSetIOErrorExitHandler(dpy_, ServerLost, this);
  int event = 0, error = 0;
  XQueryExtension(dpy_, "XInputExtension", &xiOpcode_, &event, &error);
  int opcode = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  XkbQueryExtension(dpy_, &opcode, &xkbEventBase_, &error, &major, &minor);
  // A group change moves characters; map changes come as MappingNotify.
  // The locks are followed for the levels of the spare keys.
  XkbSelectEventDetails(dpy_, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask | XkbModifierLockMask,
                        XkbGroupStateMask | XkbModifierLockMask);
  int rrError = 0;
  if (XRRQueryExtension(dpy_, &rrEventBase_, &rrError))
    XRRSelectInput(dpy_, root_, RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  else
    rrEventBase_ = -1;
  hasScreenSaver_ = XScreenSaverQueryExtension(dpy_, &event, &error);

  // Raw events of every master device: one per input, with the device it
  // came from, delivered whatever grabs are active.
  unsigned char rawBits[XIMaskLen(XI_LASTEVENT)] = {};
  for (int type : {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease, XI_RawMotion})
    XISetMask(rawBits, type);
  unsigned char hierarchyBits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(hierarchyBits, XI_HierarchyChanged);
  XIEventMask masks[] = {{XIAllMasterDevices, sizeof rawBits, rawBits},
                         {XIAllDevices, sizeof hierarchyBits, hierarchyBits}};
  XISelectEvents(dpy_, root_, masks, 2);
  RefreshXTestDevices();

  // Server time to our tick count: the time stamp of a property change we make now.
  Window w = XCreateWindow(dpy_, root_, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
  XSelectInput(dpy_, w, PropertyChangeMask);
  const Atom atom = XInternAtom(dpy_, "_KEYLOOM_TIME", False);
  XChangeProperty(dpy_, w, atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent ev;
  XWindowEvent(dpy_, w, PropertyChangeMask, &ev);
  serverTimeOffset_ = static_cast<std::int64_t>(ticks_()) - static_cast<std::int64_t>(ev.xproperty.time);
  XDestroyWindow(dpy_, w);

  // Spare keycodes that a program of ours left bound when it was killed are
  // free again, or the spares would run out over a session's restarts. Ours,
  // bound on the connection before this one, stay ours.
  spares_ = std::make_unique<SpareKeyList>(dpy_);
  std::vector<KeyCode> bound;
  for (const Binding& b : bindings_)
    if (std::find(bound.begin(), bound.end(), b.Code) == bound.end()) {
      bound.push_back(b.Code);
      spares_->Add(b.Code, XkbKeycodeToKeysym(dpy_, b.Code, 0, 0));
    }
  spares_->FreeAbandoned();
  // So is a remap that a killed program left on the keys: nobody else would
  // put them back, and a table set now would be taken on top of it.
  // Our own table, set on the connection before this one, stays ours.
  {
    ServerGrab grab(dpy_);
    std::optional<SavedLayout> saved = ReadSavedLayout(dpy_, root_);
    if (saved && oldOwner != 0 && saved->Owner == oldOwner && saved->Mark == oldMark) {
      saved->Owner = spares_->Owner();
      saved->Mark = spares_->Mark();
      WriteSavedLayout(dpy_, root_, *saved);
    } else if (saved && !spares_->Lives(saved->Owner, saved->Mark)) {
      Restore(*saved);
    }
  }
  // The key type of the spares' levels goes into the server's map now,
  // before a character needs it (it stays there): the clients started
  // later load it with the map, those running now are made to reload it.
  if (!holding_ && !Keymap().FreeKeycodes().empty()) {
    if (bindings_.empty()) ChooseLevelMods();
    XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (xkb) {
      SpareType(xkb);
      if (xkb) XkbFreeKeyboard(xkb, 0, True);
    }
  }
  XFlush(dpy_);
}

void X11Input::Live() {
  if (lost_ || !(broken_ || (holdWatch_ && holdWatch_->Fired()))) return;
  Reconnect();
}

void X11Input::Reconnect() {
  Display* fresh = OpenConnection(display_.empty() ? nullptr : display_.c_str());
  if (!fresh) {
    qCWarning(LogX11, "the input connection could not be opened again: no input from here on");
    lost_ = true;
    return;
  }
  // What the old connection held ended with it: a hold's grabs of the
  // server and the keyboards, our owner's window (the keycodes we bound stay
  // bound: Attach lists them again), the grabs of hot keys, what it sent and
  // never saw back.
  holdWatch_.reset();
  serverHeld_.reset();
  heldKeyboards_.clear();
  if (holding_) {
    // The other programs' keys went on meanwhile, their releases among
    // them: none of theirs is pressed again. What the hold took in before
    // still goes on when it ends.
    downAgain_.clear();
    modifiersOnKeyboard_.reset();
    coreDown_.reset();
  }
  // What the user held went on meanwhile unseen.
  userDown_.reset();
  locks_ = {};
  const unsigned long oldOwner = spares_->Owner(), oldMark = spares_->Mark();
  spares_.reset();
  keymap_.reset();
  expected_.clear();
  if (notifier_) {
    // Later: we may be in its own signal.
    notifier_->setEnabled(false);
    notifier_->deleteLater();
    notifier_ = nullptr;
  }
  XSetIOErrorExitHandler(dpy_, ServerLost, nullptr);
  CloseConnection(dpy_);
  dpy_ = fresh;
  root_ = DefaultRootWindow(dpy_);
  broken_ = false;
  Attach(oldOwner, oldMark);
  WatchConnection();
  // Releases the old connection may have lost go again on this one (the
  // keeper let go of every key we kept, should the watch have ended it).
  std::vector<unsigned> goingUp;
  for (const unsigned index : goneUp_)
    if (goingUp_.test(index)) goingUp.push_back(index);
  goneUp_.clear();
  upListed_.reset();
  goingUp_.reset();
  for (const unsigned index : goingUp)
    index < 256 ? FakeKey(static_cast<KeyCode>(index), false) : FakeButton(index - 256, false);
  for (auto it = grabs_.begin(); it != grabs_.end();) {
    if (Take(it->second)) {
      ++it;
      continue;
    }
    qCWarning(LogX11, "grab %d lost: another client took its key while our input connection was down", it->first);
    lostGrabs_.push_back(it->first);
    it = grabs_.erase(it);
  }
  // Keys the listeners hold that went up while no connection told them.
  char down[32];
  XQueryKeymap(dpy_, down);
  keysAfterGrab_.emplace();
  std::copy(std::begin(down), std::end(down), keysAfterGrab_->begin());
  LetGoKeysUpDuringGrab(ticks_());
  qCInfo(LogX11, "the input connection is open again");
}

X11Input::~X11Input() {
  StopRecording();
  SendStroke();
  ReleaseUserKeys();
  // What our synthesis still holds down goes up with us.
  if (pressed_) {
    for (unsigned code = 8; code < 256; ++code)
      if (pressed_->Keys[code].load(std::memory_order_relaxed) != 0) FakeKey(static_cast<KeyCode>(code), false);
    for (unsigned button = 1; button < 32; ++button)
      if (pressed_->Buttons[button].load(std::memory_order_relaxed) != 0) FakeButton(button, false);
  }
  holdWatch_.reset();
  XSetIOErrorExitHandler(dpy_, ServerLost, nullptr);  // its watcher goes now
  qt_.reset();
  notifier_ = nullptr;
  for (auto& [id, g] : grabs_) Release(g);
  // Our table goes with us; another program's stays.
  if (remapped_) {
    std::optional<SavedLayout> saved = ReadSavedLayout(dpy_, root_);
    if (saved && saved->Owner == spares_->Owner() && saved->Mark == spares_->Mark()) ClearKeyRemap();
  }
  RestoreBindings();
  spares_.reset();
  XSync(dpy_, False);
  KeptUp();
  CloseConnection(dpy_);
}

int X11Input::ConnectionFd() const { return ConnectionNumber(dpy_); }

void X11Input::WatchWithQt() {
  if (!QCoreApplication::instance()) return;
  qt_ = std::make_unique<QObject>();
  WatchConnection();
  // Precise: a coarse timer may come a little early, and the bindings would
  // then wait for the next event of the server, which is mostly the next
  // macro's first key.
  bindingsTimer_ = new QTimer(qt_.get());
  bindingsTimer_->setSingleShot(true);
  bindingsTimer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(bindingsTimer_, &QTimer::timeout, qt_.get(), [this] { Dispatch(); });
  WatchKeeper();
}

void X11Input::WatchKeeper() {
  // A keeper that ends (killed) is followed by another: the keys we hold
  // would otherwise stay down when we end.
  if (!qt_ || !pressed_ || PressedKeysKeeperSocket() < 0) return;
  auto* notifier = new QSocketNotifier(PressedKeysKeeperSocket(), QSocketNotifier::Read, qt_.get());
  QObject::connect(notifier, &QSocketNotifier::activated, qt_.get(), [this, notifier] {
    notifier->setEnabled(false);
    if (!ReviveEndedKeeper()) {
      notifier->setEnabled(true);
      return;
    }
    notifier->deleteLater();
    qCWarning(LogX11, "the keeper of the keys we hold down ended: another is started");
    WatchKeeper();
  });
}

void X11Input::WatchConnection() {
  HandleIOErrors();
  if (!qt_) return;
  notifier_ = new QSocketNotifier(ConnectionNumber(dpy_), QSocketNotifier::Read, qt_.get());
  QObject::connect(notifier_, &QSocketNotifier::activated, qt_.get(), [this] { Dispatch(); });
}

void X11Input::ScheduleDispatch() {
  // Our own round trips may have read events into Xlib's queue, where the
  // socket watcher cannot see them.
  if (!qt_ || dispatchScheduled_ || (XEventsQueued(dpy_, QueuedAlready) == 0 && pending_.empty() && recorded_.empty()))
    return;
  dispatchScheduled_ = true;
  QTimer::singleShot(0, qt_.get(), [this] {
    dispatchScheduled_ = false;
    Dispatch();
  });
}

void X11Input::Flush() {
  XFlush(dpy_);
  KeptUp();
  ScheduleDispatch();
}

void X11Input::Keep(unsigned index, bool down) {
  if (!pressed_) return;
  std::atomic<std::uint8_t>& held = index < 256 ? pressed_->Keys[index] : pressed_->Buttons[index - 256];
  if (down) {
    // Before the press goes: a kill right after it must find it kept.
    held.store(1, std::memory_order_relaxed);
    goingUp_.reset(index);
  } else if (held.load(std::memory_order_relaxed) != 0) {
    // The release is the next request: the key stays kept until the server
    // has carried it out.
    if (!upListed_.test(index)) goneUp_.push_back(index);
    upListed_.set(index);
    goingUp_.set(index);
    upRequest_[index] = XNextRequest(dpy_);
  }
}

void X11Input::KeptUp() {
  // Only once the server has carried out its release: the requests of a
  // program killed that the server had not read yet are thrown away, the
  // release among them, and the press may be all the server has. A reply
  // or an event tells the last request carried out.
  if (goneUp_.empty()) return;
  const unsigned long done = LastKnownRequestProcessed(dpy_);
  std::erase_if(goneUp_, [&](unsigned index) {
    if (goingUp_.test(index) && static_cast<long>(done - upRequest_[index]) < 0) return false;
    upListed_.reset(index);
    if (!goingUp_.test(index)) return true;
    (index < 256 ? pressed_->Keys[index] : pressed_->Buttons[index - 256]).store(0, std::memory_order_relaxed);
    goingUp_.reset(index);
    return true;
  });
}

bool X11Input::OnlyFreeKeycodes(int first, int count) {
  if (count <= 0) return false;
  const std::vector<KeyCode>& free = Keymap().FreeKeycodes();
  for (int code = first; code < first + count; ++code)
    if (std::find(free.begin(), free.end(), code) == free.end()) return false;
  return true;
}

X11Keymap& X11Input::Keymap() {
  if (!keymap_) {
    std::set<KeyCode> bound;
    for (const Binding& b : bindings_) bound.insert(b.Code);
    keymap_ = std::make_unique<X11Keymap>(dpy_, bound);
  }
  return *keymap_;
}

void X11Input::KeymapChanged() {
  // Grabs follow their keys: taken off the old keycodes with the old
  // modifier roles, put on the new ones. Where another client holds the new
  // place the grab is gone, and its owner hears so (TakeLostGrabs) rather
  // than count on a key that reaches someone else.
  // A grab whose key and modifiers stay where they were is left alone: giving
  // it up only to ask again would open a moment for another client to have it.
  const std::vector<unsigned> oldLocks = LockCombos();
  keymap_.reset();
  const bool sameLocks = LockCombos() == oldLocks;
  std::vector<int> moved;
  for (auto& [id, g] : grabs_) {
    Grab now = g;
    Place(now);
    if (sameLocks && now.Detail == g.Detail && now.Mods == g.Mods) continue;
    Release(g, oldLocks);
    moved.push_back(id);
  }
  // All given up first: two of our grabs may have swapped places.
  for (const int id : moved) {
    if (Take(grabs_[id])) continue;
    qCWarning(LogX11, "grab %d lost: its key moved with the keyboard layout and another client holds it there", id);
    lostGrabs_.push_back(id);
    grabs_.erase(id);
  }
}

std::vector<int> X11Input::TakeLostGrabs() { return std::exchange(lostGrabs_, {}); }

// --- synthesis ---

void X11Input::FakeKey(KeyCode code, bool down, std::uint8_t ch, bool user) {
  if (!code) return;
  SendStroke();
  SendHeldMarkerPress();
  Keep(code, down);
  ForgetExpired();
  // A modifier's key may turn a lock (Caps Lock, or Shift breaking it): the
  // locks are asked again after it.
  if (locks_.Known && Keymap().ModifiersOfKey(code) != 0) locks_.Known = false;
  expected_.push_back({down ? Sent::KeyDown : Sent::KeyUp, code, ch, ticks_(), user});
  if (!XTestFakeKeyEvent(dpy_, code, down ? True : False, CurrentTime))
    qCWarning(LogX11, "key %u %s not made: the server refused it", static_cast<unsigned>(code), down ? "down" : "up");
  expected_.back().Serial = XNextRequest(dpy_) - 1;
}

void X11Input::FakeButton(unsigned button, bool down) {
  SendStroke();
  SendHeldMarkerPress();
  if (button < 32) Keep(256 + button, down);
  ForgetExpired();
  expected_.push_back({down ? Sent::ButtonDown : Sent::ButtonUp, button, 0, ticks_()});
  if (!XTestFakeButtonEvent(dpy_, button, down ? True : False, CurrentTime))
    qCWarning(LogX11, "button %u %s not made: the server refused it", button, down ? "down" : "up");
  expected_.back().Serial = XNextRequest(dpy_) - 1;
}

void X11Input::KeybdEvent(std::uint8_t key, std::uint8_t scan, std::uint32_t flags) {
  X11Keymap& map = Keymap();
  KeyCode code = map.KeycodeOfVk(key);
  if (!code && !key && scan) code = map.KeycodeOfVk(map.VkOfScan(scan));
  if (!code) return;
  const bool down = (flags & KEYEVENTF_KEYUP) == 0;
  if (code == map.KeycodeOfVk(vk::EXECUTE)) {
    SendStroke();
    // The marker key is grabbed: from its press to its release the grab
    // takes every key, and another program's key typed in between would
    // reach no window, nor our stream (a core grab takes no raw events).
    // So its press waits for its release, and both go with the server held:
    // no other client's key comes between them.
    if (down) {
      SendHeldMarkerPress();
      heldMarkerPress_ = code;
      return;
    }
    if (const KeyCode held = std::exchange(heldMarkerPress_, 0)) {
      {
        const ServerGrab alone(dpy_);
        // The marker is no user's doing: a screen saver that is on (a play
        // may have just started it) stays on.
        const bool saverOn = SaverShown();
        FakeKey(held, true);
        FakeKey(code, false);
        if (saverOn) {
          XSync(dpy_, False);
          XForceScreenSaver(dpy_, ScreenSaverActive);
        }
      }
      Flush();
      KeepUsersModifiers();
      return;
    }
  }
  AddToStroke({code, down});
}

void X11Input::AddToStroke(const StrokeStep& step) {
  stroke_.push_back(step);
  if (step.Code) strokeDown_.set(step.Code, step.Down);
  if (strokeDown_.none()) return SendStroke();
  // Held on purpose: out at the next pump of the program's messages.
  if (!qt_) return SendStroke();
  if (strokeScheduled_) return;
  strokeScheduled_ = true;
  QTimer::singleShot(0, qt_.get(), [this] {
    strokeScheduled_ = false;
    SendStroke();
  });
}

void X11Input::SendStroke() {
  // Once: what it writes, and a new connection's own keys, send no stroke.
  if (stroke_.empty() || sendingStroke_) return;
  sendingStroke_ = true;
  // The watch may have shut the connection while the program stood still.
  Live();
  WriteStroke();
  XFlush(dpy_);
  if (broken_) {
    // Shut under this very write: the server has none of it.
    Live();
    if (!broken_ && !lost_) {
      qCInfo(LogX11, "a keystroke the broken connection took none of goes again on the new one");
      WriteStroke();
      XFlush(dpy_);
    }
  }
  stroke_.clear();
  strokeDown_.reset();
  sendingStroke_ = false;
  KeptUp();
  ScheduleDispatch();
}

void X11Input::WriteStroke() {
  for (const StrokeStep& step : stroke_) {
    if (step.Code)
      FakeKey(step.Code, step.Down, step.Char);
    else
      SetLocks(step.Mask, step.Mods);
  }
}

void X11Input::KeepUsersModifiers() {
  // The marker ends every play. A modifier the user holds now that the
  // play let go of (its Shift for a capital lets go of the user's too: the
  // core keyboard counts no presses) goes down again for the keys after the
  // play, as after a Snipword's hold. Its keyboard's release lets it go
  // (HandleRaw); it is no key of ours to let go of.
  if (holding_) return;
  XSync(dpy_, False);
  ReadEvents();
  char down[32];
  XQueryKeymap(dpy_, down);
  bool any = false;
  for (unsigned code = 8; code < 256; ++code) {
    if (!userDown_.test(code) || (down[code / 8] & (1 << (code % 8))) != 0 || !IsHeldModifier(code)) continue;
    FakeKey(static_cast<KeyCode>(code), true, 0, true);
    if (pressed_) pressed_->Keys[code].store(0, std::memory_order_relaxed);
    keptDown_.set(code);
    any = true;
  }
  // What was read here (the marker's own press among it) has left the
  // connection, whose watcher no longer sees it: it goes to the listeners
  // on the next pump, whether or not anything follows.
  if (any) Flush();
  else ScheduleDispatch();
}

void X11Input::SendHeldMarkerPress() {
  // Anything else sent before the marker's release goes after its press.
  if (const KeyCode code = std::exchange(heldMarkerPress_, 0)) FakeKey(code, true);
}

Rect X11Input::PrimaryOutput() {
  if (haveOutput_) return output_;
  const Screen* screen = DefaultScreenOfDisplay(dpy_);
  output_ = {0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
  if (rrEventBase_ >= 0) {
    if (XRRScreenResources* res = XRRGetScreenResourcesCurrent(dpy_, root_)) {
      RROutput primary = XRRGetOutputPrimary(dpy_, root_);
      if (!primary && res->noutput > 0) primary = res->outputs[0];
      if (XRROutputInfo* out = primary ? XRRGetOutputInfo(dpy_, res, primary) : nullptr) {
        if (out->crtc) {
          if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(dpy_, res, out->crtc)) {
            if (crtc->width && crtc->height)
              output_ = {crtc->x, crtc->y, crtc->x + static_cast<int>(crtc->width),
                         crtc->y + static_cast<int>(crtc->height)};
            XRRFreeCrtcInfo(crtc);
          }
        }
        XRRFreeOutputInfo(out);
      }
      XRRFreeScreenResources(res);
    }
  }
  haveOutput_ = true;
  return output_;
}

void X11Input::MouseEvent(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data) {
  SendStroke();
  SendHeldMarkerPress();
  if (flags & MOUSEEVENTF_MOVE) {
    expected_.push_back({Sent::Motion, 0, 0, ticks_()});
    if (flags & MOUSEEVENTF_ABSOLUTE) {
      const Rect out = PrimaryOutput();
      const int x = out.Left + AbsoluteToPixel(dx, out.Width());
      const int y = out.Top + AbsoluteToPixel(dy, out.Height());
      XTestFakeMotionEvent(dpy_, DefaultScreen(dpy_), x, y, CurrentTime);
    } else {
      XTestFakeRelativeMotionEvent(dpy_, dx, dy, CurrentTime);
    }
    expected_.back().Serial = XNextRequest(dpy_) - 1;
  }
  for (const ButtonMap& b : kButtons) {
    for (const bool down : {true, false}) {
      if (!(flags & (down ? b.Down : b.Up))) continue;
      FakeButton(b.X, down);
      AwaitButton(dpy_, root_, b.X, down);
    }
  }
  if (flags & MOUSEEVENTF_WHEEL) {
    // Whole notches only; the rest waits for the next turn the same way.
    wheelRest_ += data;
    const int notches = wheelRest_ / kWheelDelta;
    wheelRest_ -= notches * kWheelDelta;
    const unsigned button = notches > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(notches); ++i) {
      FakeButton(button, true);
      FakeButton(button, false);
    }
  }
  Flush();
}

bool X11Input::SetCursorPos(int x, int y) {
  SendStroke();
  XWarpPointer(dpy_, None, root_, 0, 0, 0, 0, x, y);
  Flush();
  return true;
}

Point X11Input::GetCursorPos() {
  Window rootReturn = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(dpy_, root_, &rootReturn, &child, &x, &y, &wx, &wy, &mask);
  ScheduleDispatch();
  return {x, y};
}

bool X11Input::TypeChar(std::uint8_t c) {
  SendStroke();
  // What the server has sent so far: the locks the user set among it.
  ReadEvents();
  if (c == '\t' || c == '\r') {
    const KeyCode code = Keymap().KeycodeOfVk(c == '\t' ? vk::TAB : vk::RETURN);
    if (!code) return false;
    stroke_.push_back({code, true, c});
    AddToStroke({code, false, c});
    return true;
  }
  const KeySym sym = c < 0x20 || c == 0x7F ? NoSymbol : KeysymOf1252(c);
  if (sym == NoSymbol) return false;
  // The text ahead goes on from this character; a text typed otherwise than
  // told is forgotten.
  const std::size_t at = ahead_.find(static_cast<char>(c), aheadPos_);
  if (at == std::string::npos) {
    ahead_.clear();
    aheadPos_ = 0;
  } else {
    aheadPos_ = at + 1;
  }
  const Slot slot = BindFree(sym);
  if (!slot.Code) {
    qCWarning(LogX11, "character 0x%02x not typed: no keycode is free to carry it", c);
    return false;
  }
  EndBindingsInTime();
  // The level's modifiers are locked for this press alone: the press
  // carries them in its state (and the clients that follow the keyboard's
  // state hear of them before it), and the locks the user had come back
  // after its release.
  const unsigned mask = SpareMask();
  const unsigned want = LevelMods(slot.Level);
  const unsigned had = KnownLocks() & mask;
  ScheduleDispatch();
  if (had != want) stroke_.push_back({0, false, 0, mask, want});
  stroke_.push_back({slot.Code, true, c});
  stroke_.push_back({slot.Code, false, c});
  if (had != want) stroke_.push_back({0, false, 0, mask, had});
  SendStroke();
  return true;
}

void X11Input::TypeAhead(std::string_view text) {
  // Only what TypeChar will be asked for: the characters the layout lacks or
  // types with its third level (the player types the rest by key).
  ahead_.clear();
  aheadPos_ = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || KeysymOf1252(c) == NoSymbol) continue;
    const std::int16_t scan = VkKeyScan(ch);
    const int shifts = scan == -1 ? -1 : (scan >> 8) & 0xFF;
    if (shifts == 0 || shifts == 1 || shifts == 2 || shifts == 6 || shifts == 7) continue;
    ahead_ += ch;
  }
}

void X11Input::ChooseLevelMods() {
  levelMods_ = {LockMask};
  const unsigned unused = Keymap().UnusedModifier();
  if (unused) levelMods_.push_back(unused);
  const unsigned numLock = Keymap().NumLockModifier();
  if (numLock && numLock != unused) levelMods_.push_back(numLock);
}

unsigned X11Input::SpareMask() const {
  unsigned mask = 0;
  for (const unsigned m : levelMods_) mask |= m;
  return mask;
}

unsigned X11Input::LevelMods(int level) const {
  unsigned mods = 0;
  for (std::size_t bit = 0; bit < levelMods_.size(); ++bit)
    if (level & (1 << bit)) mods |= levelMods_[bit];
  return mods;
}

X11Input::Slot X11Input::BindFree(KeySym sym) {
  lastBindingUse_ = ticks_();
  for (Binding& b : bindings_)
    if (b.Sym == sym) {
      b.LastUse = lastBindingUse_;
      return {b.Code, b.Level};
    }
  if (bindings_.empty()) ChooseLevelMods();
  const std::vector<KeyCode>& spares = Keymap().FreeKeycodes();
  // Every change of the map keeps every client (and the window manager)
  // busy compiling it anew: this character goes with the others the text
  // ahead needs, in the order they come, as many as the spares hold.
  std::vector<KeySym> wanted{sym};
  const std::size_t room = spares.size() * static_cast<std::size_t>(SpareLevels());
  for (std::size_t i = aheadPos_; i < ahead_.size() && wanted.size() < room; ++i) {
    const KeySym s = KeysymOf1252(static_cast<unsigned char>(ahead_[i]));
    if (std::find(wanted.begin(), wanted.end(), s) == wanted.end()) wanted.push_back(s);
  }
  const auto bound = [this](KeySym s) {
    return std::any_of(bindings_.begin(), bindings_.end(), [s](const Binding& b) { return b.Sym == s; });
  };
  // What the text ahead needs, bound or not: no binding of it is taken.
  const std::vector<KeySym> coming = wanted;
  std::erase_if(wanted, [&](KeySym s) { return s != sym && bound(s); });
  const auto carries = [this](KeyCode code, int level) {
    return std::any_of(bindings_.begin(), bindings_.end(),
                       [&](const Binding& b) { return b.Code == code && b.Level == level; });
  };
  // The first level of every spare before the next level of any: up to as
  // many characters as spares, no lock changes for them. The first is the
  // level of the locks in effect.
  const unsigned locked = KnownLocks() & SpareMask();
  levelOrder_.clear();
  for (int level = 0; level < SpareLevels(); ++level) levelOrder_.push_back(level);
  std::stable_partition(levelOrder_.begin(), levelOrder_.end(),
                        [&](int level) { return LevelMods(level) == locked; });
  const int first = levelOrder_.front();
  std::vector<std::size_t> batch;
  const auto freeSlot = [&]() -> bool {
    for (const int level : levelOrder_)
      for (KeyCode code : spares)
        if (!carries(code, level) && (level == first || carries(code, first))) {
          bindings_.push_back({code, static_cast<unsigned char>(level), NoSymbol, lastBindingUse_});
          batch.push_back(bindings_.size() - 1);
          return true;
        }
    return false;
  };
  while (batch.size() < wanted.size() && freeSlot()) {
  }
  if (batch.size() < wanted.size()) {
    // Every level of every spare carries a character: those pressed longest
    // ago, of characters not coming soon, take the others once the client in
    // front has read their last presses (a client that has not reads them
    // with the new map). The other levels of their keys keep theirs.
    std::vector<std::size_t> old;
    for (std::size_t i = 0; i < bindings_.size(); ++i)
      if (bindings_[i].Sym != NoSymbol &&
          std::find(coming.begin(), coming.end(), bindings_[i].Sym) == coming.end() &&
          std::find(batch.begin(), batch.end(), i) == batch.end())
        old.push_back(i);
    std::sort(old.begin(), old.end(),
              [this](std::size_t a, std::size_t b) { return bindings_[a].LastUse < bindings_[b].LastUse; });
    old.resize(std::min(old.size(), wanted.size() - batch.size()));
    std::uint32_t newest = 0;
    bool unread = false;
    for (const std::size_t i : old) {
      if (ticks_() - bindings_[i].LastUse < kBindingLifeMs) unread = true;
      if (newest == 0 || static_cast<std::int32_t>(bindings_[i].LastUse - newest) > 0) newest = bindings_[i].LastUse;
    }
    // One wait for them all.
    if (unread) WaitTillKeysRead(newest);
    batch.insert(batch.end(), old.begin(), old.end());
  }
  if (batch.empty()) return {};
  for (std::size_t n = 0; n < batch.size(); ++n) bindings_[batch[n]].Sym = wanted[n];
  std::vector<KeyCode> listed;
  for (const std::size_t i : batch)
    if (std::find(listed.begin(), listed.end(), bindings_[i].Code) == listed.end()) listed.push_back(bindings_[i].Code);
  if (!Bind(batch)) {
    std::erase_if(bindings_, [&](const Binding& b) {
      return std::find(listed.begin(), listed.end(), b.Code) != listed.end();
    });
    return {};
  }
  lastBindingUse_ = ticks_();
  for (const std::size_t i : batch) bindings_[i].LastUse = lastBindingUse_;
  return {bindings_[batch.front()].Code, bindings_[batch.front()].Level};
}

void X11Input::WaitTillKeysRead(std::uint32_t lastUse) {
  // While the server is held the clients read no keymap and the window
  // answers nothing: the server is let go for the wait and the keys' time
  // starts there. The user's keyboards stay with us, and so does XTest's
  // (we type nothing meanwhile): what they and other programs type meanwhile
  // still comes after the whole text. The hold's limit starts again with the
  // server held again.
  const bool held = holding_ && serverHeld_;
  const std::uint32_t start = ticks_();
  std::vector<int> xtest;
  if (held) {
    XSync(dpy_, False);  // our own keys are with the server before its keyboard is ours
    xtest = GrabKeyboards(true);
    serverHeld_.reset();
    lastUse = start;
  }
  XSync(dpy_, False);
  const std::uint32_t age = ticks_() - lastUse;
  if (age < kBindingLifeMs && FocusReadItsKeys(kBindingLifeMs - age)) {
    // Every key sent so far is read: every binding is free.
    const std::uint32_t read = ticks_() - kBindingLifeMs;
    for (Binding& b : bindings_) b.LastUse = read - (lastBindingUse_ - b.LastUse);
  } else if (const std::uint32_t now = ticks_() - lastUse; now < kBindingLifeMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kBindingLifeMs - now));
  }
  if (held) {
    serverHeld_ = std::make_unique<ServerGrab>(dpy_);
    for (const int id : xtest) XIUngrabDevice(dpy_, id, CurrentTime);
    XSync(dpy_, False);
    CollectHeldKeys();
    if (holdWatch_) holdWatch_->Arm();
    holdWaitMs_ += ticks_() - start;
  }
}

bool X11Input::FocusReadItsKeys(std::uint32_t ms) {
  // The window in front answers a ping once it has handled the events
  // before it, our keys among them (_NET_WM_PING: sent to the window, its
  // answer to the root window).
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy_, &focus, &revert);
  if (focus == None || focus == PointerRoot) return false;
  const Atom protocols = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(dpy_, "_NET_WM_PING", False);
  Window client = None;
  {
    ErrorTrap trap(dpy_);  // the window may go meanwhile
    for (Window w = focus; w != None && w != root_;) {
      Atom* list = nullptr;
      int n = 0;
      if (XGetWMProtocols(dpy_, w, &list, &n) && n > 0) {
        if (std::find(list, list + n, ping) != list + n) client = w;
        XFree(list);
        break;  // the client's window: it takes pings or not
      }
      if (list) XFree(list);
      Window rootOf = None, parent = None;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(dpy_, w, &rootOf, &parent, &children, &count)) break;
      if (children) XFree(children);
      w = parent;
    }
    if (trap.Failed()) return false;
  }
  if (client == None) return false;
  const long stamp = static_cast<long>((ticks_() - serverTimeOffset_ + ++pings_) & 0xFFFFFFFF);
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = client;
  ev.xclient.message_type = protocols;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(ping);
  ev.xclient.data.l[1] = stamp;
  ev.xclient.data.l[2] = static_cast<long>(client);
  // Answers go to the root window for the window manager, with its
  // structure's or its children's mask (clients differ).
  XSelectInput(dpy_, root_, StructureNotifyMask | SubstructureNotifyMask);
  {
    ErrorTrap trap(dpy_);
    XSendEvent(dpy_, client, False, NoEventMask, &ev);
    if (trap.Failed()) {
      XSelectInput(dpy_, root_, NoEventMask);
      return false;
    }
  }
  struct Pong {
    Atom Protocols, Ping;
    long Stamp;
  } pong{protocols, ping, stamp};
  const auto isPong = [](Display*, XEvent* e, XPointer arg) -> Bool {
    const auto* p = reinterpret_cast<const Pong*>(arg);
    return e->type == ClientMessage && e->xclient.message_type == p->Protocols && e->xclient.format == 32 &&
           static_cast<Atom>(e->xclient.data.l[0]) == p->Ping && e->xclient.data.l[1] == p->Stamp;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  bool answered = false;
  for (;;) {
    XEvent got;
    if (XCheckIfEvent(dpy_, &got, isPong, reinterpret_cast<XPointer>(&pong))) {
      answered = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()) + 1);
    XEventsQueued(dpy_, QueuedAfterReading);
  }
  XSelectInput(dpy_, root_, NoEventMask);
  // The root's structure events that came meanwhile are no one's (the
  // window manager's).
  XSync(dpy_, False);
  const auto isStructure = [](Display*, XEvent* e, XPointer root) -> Bool {
    return e->type >= CreateNotify && e->type <= CirculateRequest && e->type != MapRequest &&
           e->type != ConfigureRequest && e->type != CirculateRequest &&
           e->xany.window == *reinterpret_cast<Window*>(root);
  };
  for (XEvent gone; XCheckIfEvent(dpy_, &gone, isStructure, reinterpret_cast<XPointer>(&root_));) {
  }
  return answered;
}

void X11Input::BindingsReadFromNow() {
  if (bindings_.empty()) return;
  lastBindingUse_ = ticks_();
  for (Binding& b : bindings_) b.LastUse = lastBindingUse_;
  EndBindingsInTime();
}

void X11Input::EndBindingsInTime() {
  if (bindings_.empty() || holding_) return;
  const std::uint32_t age = ticks_() - lastBindingUse_;
  if (age >= kBindingLifeMs) {
    RestoreBindings();
    if (bindingsTimer_) bindingsTimer_->stop();
    return;
  }
  if (bindingsTimer_) bindingsTimer_->start(std::chrono::milliseconds(kBindingLifeMs - age + 1));
}

bool X11Input::Bind(const std::vector<std::size_t>& batch) {
  XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (!xkb) return false;
  const int type = SpareType(xkb);
  const int levels = SpareLevels();
  const auto inBatch = [&](std::size_t i) { return std::find(batch.begin(), batch.end(), i) != batch.end(); };
  std::vector<KeyCode> codes;
  for (const std::size_t i : batch)
    if (std::find(codes.begin(), codes.end(), bindings_[i].Code) == codes.end()) codes.push_back(bindings_[i].Code);
  XkbMapChangesRec changes{};
  bool done = type >= 0 && xkb;
  for (const KeyCode code : codes) {
    if (!done) break;
    std::vector<std::size_t> mine, others;
    for (std::size_t i = 0; i < bindings_.size(); ++i)
      if (bindings_[i].Code == code) (inBatch(i) ? mine : others).push_back(i);
    const auto rank = [this](std::size_t i) {
      return std::find(levelOrder_.begin(), levelOrder_.end(), bindings_[i].Level) - levelOrder_.begin();
    };
    std::sort(mine.begin(), mine.end(), [&](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    KeySym* syms = nullptr;
    if (others.empty()) {
      // A key bound anew: its characters from the first level taken on, the
      // first one on every level left.
      for (std::size_t n = 0; n < mine.size(); ++n)
        bindings_[mine[n]].Level = static_cast<unsigned char>(levelOrder_[n]);
      int types[XkbNumKbdGroups] = {type};
      if (XkbChangeTypesOfKey(xkb, code, 1, XkbGroup1Mask, types, &changes) == Success)
        syms = XkbResizeKeySyms(xkb, code, levels);
      if (syms) std::fill(syms, syms + levels, bindings_[mine.front()].Sym);
    } else if (XkbKeyNumGroups(xkb, code) == 1 && XkbKeyKeyTypeIndex(xkb, code, 0) == type &&
               XkbKeyNumSyms(xkb, code) == levels) {
      // Only these levels change: a client that reads the new map with a
      // press of another level still finds that level's character.
      syms = XkbKeySymsPtr(xkb, code);
    }
    if (!syms) {
      done = false;
      break;
    }
    for (const std::size_t i : mine) {
      syms[bindings_[i].Level] = bindings_[i].Sym;
      // Listed before it is bound, with what its first level will carry: a
      // kill in between leaves an entry, never a binding no one lists.
      if (bindings_[i].Level == 0 || (others.empty() && i == mine.front())) spares_->Add(code, syms[0]);
    }
  }
  if (done) {
    const auto [lo, hi] = std::minmax_element(codes.begin(), codes.end());
    changes.changed |= XkbKeySymsMask;
    changes.first_key_sym = *lo;
    changes.num_key_syms = static_cast<unsigned char>(*hi - *lo + 1);
    done = XkbChangeMap(dpy_, xkb, &changes);
  }
  XkbFreeKeyboard(xkb, 0, True);
  return done;
}

int X11Input::SpareType(XkbDescPtr& xkb) {
  const int levels = SpareLevels();
  const unsigned mask = SpareMask();
  // Any type of this shape will do, whoever added it: every combination of
  // the modifiers gives its own level, nothing is preserved.
  const auto ours = [&](const XkbKeyTypeRec& t) {
    if (t.mods.real_mods != mask || t.mods.vmods != 0 || t.num_levels != levels || t.preserve ||
        t.map_count != levels - 1)
      return false;
    for (int level = 1; level < levels; ++level)
      if (std::none_of(t.map, t.map + t.map_count, [&](const XkbKTMapEntryRec& e) {
            return e.active && e.level == level && e.mods.real_mods == LevelMods(level) && e.mods.vmods == 0;
          }))
        return false;
    return true;
  };
  const auto find = [&]() -> int {
    if (!xkb || !xkb->map) return -1;
    for (int t = 0; t < xkb->map->num_types; ++t)
      if (ours(xkb->map->types[t])) return t;
    return -1;
  };
  if (const int found = find(); found >= 0) return found;
  // Added to the server's map once, under a name of ours (a map dumped and
  // loaded again keeps it).
  std::string name = "KEYLOOM_SPARE_LOCK";
  for (std::size_t n = 1; n < levelMods_.size(); ++n)
    for (int bit = 3; bit < 8; ++bit)
      if (levelMods_[n] == (1u << bit)) name += "_MOD" + std::to_string(bit - 2);
  const Atom typeName = XInternAtom(dpy_, name.c_str(), False);
  // No client reads the map between the type and its names (a type without
  // names is a map some clients cannot take in).
  ServerGrab grab(dpy_);
  XkbKeyTypePtr t = XkbAddKeyType(xkb, typeName, levels - 1, False, levels);
  if (!t || t->num_levels != levels || t->map_count != levels - 1) return -1;
  // The library may leave these unset in a new type.
  t->preserve = nullptr;
  t->level_names = nullptr;
  t->mods.real_mods = t->mods.mask = static_cast<unsigned char>(mask);
  t->mods.vmods = 0;
  for (int level = 1; level < levels; ++level) {
    XkbKTMapEntryRec& e = t->map[level - 1];
    e.active = True;
    e.level = static_cast<unsigned char>(level);
    e.mods.real_mods = e.mods.mask = static_cast<unsigned char>(LevelMods(level));
    e.mods.vmods = 0;
  }
  const bool added = XkbSetMap(dpy_, XkbKeyTypesMask, xkb);
  XkbFreeKeyboard(xkb, 0, True);
  xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  const int index = added ? find() : -1;
  if (index >= 0 && XkbGetNames(dpy_, XkbKeyTypeNamesMask | XkbKTLevelNamesMask, xkb) == Success) {
    XkbKeyTypeRec& type = xkb->map->types[index];
    // The server may hold anything for the names of levels it made with the
    // type (no atom at all): none.
    type.name = typeName;
    if (!type.level_names)
      type.level_names = static_cast<Atom*>(std::calloc(static_cast<std::size_t>(levels), sizeof(Atom)));
    else
      std::fill(type.level_names, type.level_names + levels, Atom{None});
    // Each keyboard has its own copy of the map, which the core keyboard
    // takes on when that keyboard types: the names go to every one.
    std::vector<int> devices{XkbUseCoreKbd};
    int n = 0;
    if (XIDeviceInfo* info = XIQueryDevice(dpy_, XIAllDevices, &n)) {
      for (int i = 0; i < n; ++i)
        if (info[i].use == XISlaveKeyboard) devices.push_back(info[i].deviceid);
      XIFreeDeviceInfo(info);
    }
    if (type.level_names)
      for (const int device : devices) {
        xkb->device_spec = static_cast<unsigned short>(device);
        XkbSetNames(dpy_, XkbKeyTypeNamesMask | XkbKTLevelNamesMask, static_cast<unsigned>(index), 1, xkb);
      }
    xkb->device_spec = XkbUseCoreKbd;
    ReloadClientsKeymaps(xkb);
  }
  return index;
}

void X11Input::ReloadClientsKeymaps(XkbDescPtr xkb) {
  // A client of the plain X library takes in only the keys' symbols of a
  // change of the map, never a new key type: it would read a key of ours
  // through a type it does not have (as the first level, or worse). Every
  // client reloads the whole map when the core keyboard takes on the map of
  // another of its keyboards, which it does when a different one types: a
  // press and release of a keycode that types nothing, from a keyboard of
  // the core one's other than XTest's (our own keys, from XTest's, switch it
  // back). A grabbed keyboard is parted from the core one: not in a hold.
  if (holding_) return;
  int device = -1;
  int n = 0;
  if (XIDeviceInfo* devices = XIQueryDevice(dpy_, XIAllDevices, &n)) {
    int core = -1;
    for (int i = 0; i < n; ++i)
      if (devices[i].use == XIMasterKeyboard && core < 0) core = devices[i].deviceid;
    // The keyboard that typed last, whose map the core one has (a keyboard
    // may have a map of its own); else the first.
    for (int i = 0; i < n; ++i) {
      const XIDeviceInfo& d = devices[i];
      if (d.use == XISlaveKeyboard && d.enabled && d.attachment == core && xtestDevices_.count(d.deviceid) == 0 &&
          !(d.name && std::strstr(d.name, "XTEST")) && (device < 0 || d.deviceid == lastKeyboard_))
        device = d.deviceid;
    }
    XIFreeDeviceInfo(devices);
  }
  // A keycode kept for this, that carries nothing in the map as it is now.
  const KeyCode code = Keymap().ReloadKeycode();
  if (code && XkbKeyNumSyms(xkb, code) > 0) {
    const KeySym* sym = XkbKeySymsPtr(xkb, code);
    if (std::any_of(sym, sym + XkbKeyNumSyms(xkb, code), [](KeySym s) { return s != NoSymbol; })) return;
  }
  if (device < 0 || !code) return;
  ErrorTrap trap(dpy_);
  XDevice* keyboard = XOpenDevice(dpy_, static_cast<XID>(device));
  if (!keyboard) return;
  // Its two keys are no one's: the listeners never hear them.
  reloadKeys_ = {device, code, 2};
  XTestFakeDeviceKeyEvent(dpy_, keyboard, code, True, nullptr, 0, CurrentTime);
  XTestFakeDeviceKeyEvent(dpy_, keyboard, code, False, nullptr, 0, CurrentTime);
  XCloseDevice(dpy_, keyboard);
  XSync(dpy_, False);
  if (trap.Failed()) reloadKeys_ = {};
}

void X11Input::RestoreBindings() {
  KeySym none = NoSymbol;
  std::vector<KeyCode> codes;
  for (const Binding& b : bindings_)
    if (std::find(codes.begin(), codes.end(), b.Code) == codes.end()) {
      XChangeKeyboardMapping(dpy_, b.Code, 1, &none, 1);
      codes.push_back(b.Code);
    }
  bindings_.clear();
  spares_->Remove(codes);
  XFlush(dpy_);
}

// --- the layout ---

std::int16_t X11Input::VkKeyScan(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  X11Keymap& map = Keymap();
  auto scanOf = [](const KeyStroke& k, std::uint8_t extra) {
    return static_cast<std::int16_t>(
        (((k.Shift ? kScanShift : 0) | (k.AltGr ? kScanAltGr : 0) | extra) << 8) | k.Vk);
  };
  if (const auto& k = map.Find(c)) return scanOf(*k, 0);
  // Control characters are Ctrl with the key of their letter or sign.
  if (c == '\n') {
    if (const auto& k = map.Find('\r')) return scanOf(*k, kScanCtrl);
  } else if (c == 0x7F) {
    if (const auto& k = map.Find('\b')) return scanOf(*k, kScanCtrl);
  } else if (c < 0x20) {
    const unsigned char sign = c + 0x40;
    const unsigned char letter = sign >= 'A' && sign <= 'Z' ? sign + 0x20 : sign;
    if (const auto& k = map.Find(letter)) return scanOf(*k, kScanCtrl);
  }
  return -1;
}

std::uint32_t X11Input::MapVirtualKey(std::uint32_t code, std::uint32_t mapType) {
  X11Keymap& map = Keymap();
  if (code > 0xFF) return 0;
  const auto key = static_cast<std::uint8_t>(code);
  switch (mapType) {
    case MAPVK_VK_TO_VSC: return map.ScanOfVk(key);
    case MAPVK_VSC_TO_VK: return map.VkOfScan(key);
    case MAPVK_VK_TO_CHAR: {
      const std::optional<unsigned char> c = CharOfKeysym(map.Translate(map.KeycodeOfVk(key), 0));
      if (!c) return 0;
      return *c >= 'a' && *c <= 'z' ? *c - 0x20u : *c;
    }
    default: return 0;
  }
}

std::string X11Input::ToAscii(std::uint8_t key, std::uint8_t scan, const KeyboardState& keys) {
  X11Keymap& map = Keymap();
  KeyCode code = map.KeycodeOfVk(key);
  if (!code && scan) code = map.KeycodeOfVk(map.VkOfScan(scan));
  if (!code) return {};
  const ModifierRoles& roles = map.Roles();
  const bool shift = Down(keys, vk::SHIFT) || Down(keys, vk::LSHIFT) || Down(keys, vk::RSHIFT);
  bool ctrl = Down(keys, vk::CONTROL) || Down(keys, vk::LCONTROL) || Down(keys, vk::RCONTROL);
  bool alt = Down(keys, vk::MENU) || Down(keys, vk::LMENU) || Down(keys, vk::RMENU);
  // AltGr is the right Alt key, or Ctrl with Alt, where the layout has the level.
  const bool altGr = roles.Level3 && (Down(keys, vk::RMENU) || (ctrl && alt));
  if (altGr) ctrl = alt = false;
  const bool caps = keys[vk::CAPITAL] & 1;
  const unsigned mods = (shift ? ShiftMask : 0) | (caps ? LockMask : 0) | (altGr ? roles.Level3 : 0) |
                        ((keys[vk::NUMLOCK] & 1) ? roles.NumLock : 0);
  bool lockConsumed = false;
  KeySym sym = map.Translate(code, mods, &lockConsumed);
  if (caps && !lockConsumed) {
    KeySym lower = NoSymbol, upper = NoSymbol;
    XConvertCase(sym, &lower, &upper);
    sym = upper;
  }
  std::optional<unsigned char> c = CharOfKeysym(sym);
  if (!c) return {};
  if (ctrl) {
    // Ctrl turns letters and a few signs into control characters, Enter into
    // line feed and Backspace into delete; with other keys it types nothing.
    const unsigned char u = *c >= 'a' && *c <= 'z' ? *c - 0x20 : *c;
    if (u >= '@' && u <= '_') return std::string(1, static_cast<char>(u & 0x1F));
    if (u == '\r') return "\n";
    if (u == '\b') return "\x7F";
    if (u == ' ' || u == 27) return std::string(1, static_cast<char>(u));
    return {};
  }
  (void)alt;
  return std::string(1, static_cast<char>(*c));
}

// --- state ---

unsigned X11Input::LockedMods() {
  XkbStateRec state{};
  if (XkbGetState(dpy_, XkbUseCoreKbd, &state) != Success) return 0;
  TakeLocks(state.locked_mods, XNextRequest(dpy_) - 1);
  return state.locked_mods;
}

void X11Input::TakeLocks(unsigned mods, unsigned long serial) {
  // An event carries the number of the last request of ours the server had
  // carried out, and a state as new as that or newer: what we knew from a
  // later request is newer.
  if (locks_.Known && static_cast<long>(serial - locks_.Serial) < 0) return;
  locks_ = {mods, serial, true};
}

unsigned X11Input::KnownLocks() { return locks_.Known ? locks_.Mods : LockedMods(); }

void X11Input::SetLocks(unsigned mask, unsigned mods) {
  SendStroke();
  XkbLockModifiers(dpy_, XkbUseCoreKbd, mask, mods);
  if (locks_.Known) TakeLocks((locks_.Mods & ~mask) | (mods & mask), XNextRequest(dpy_) - 1);
}

bool X11Input::IsLocked(std::uint8_t key, unsigned lockedMods) {
  const ModifierRoles& roles = Keymap().Roles();
  if (key == vk::SCROLL && !roles.ScrollLock) return scrollLock_;
  const unsigned mask = key == vk::CAPITAL ? LockMask : key == vk::NUMLOCK ? roles.NumLock : roles.ScrollLock;
  return (lockedMods & mask) != 0;
}

bool X11Input::KeyDown(std::uint8_t key, const char keys[32], unsigned buttons) {
  for (const ButtonMap& b : kButtons)
    if (b.Vk == key) return b.X <= 5 && (buttons & (Button1Mask << (b.X - 1)));
  auto down = [&](std::uint8_t k) {
    const KeyCode code = Keymap().KeycodeOfVk(k);
    return code && (keys[code / 8] & (1 << (code % 8)));
  };
  if (key == vk::SHIFT) return down(vk::LSHIFT) || down(vk::RSHIFT);
  if (key == vk::CONTROL) return down(vk::LCONTROL) || down(vk::RCONTROL);
  if (key == vk::MENU) return down(vk::LMENU) || down(vk::RMENU);
  return down(key);
}

std::int16_t X11Input::GetKeyState(int key) { return GetAsyncKeyState(key); }

std::int16_t X11Input::GetAsyncKeyState(int key) {
  SendStroke();
  if (key < 0 || key > 0xFF) return 0;
  // Only what this key needs: the pointer's buttons or the keys down, and
  // for a lock key its lock.
  const auto k = static_cast<std::uint8_t>(key);
  char keys[32] = {};
  unsigned buttons = 0;
  if (std::any_of(std::begin(kButtons), std::end(kButtons), [k](const ButtonMap& b) { return b.Vk == k; })) {
    Window rootReturn = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    XQueryPointer(dpy_, root_, &rootReturn, &child, &x, &y, &wx, &wy, &buttons);
  } else {
    XQueryKeymap(dpy_, keys);
  }
  const bool down = KeyDown(k, keys, buttons);
  const bool locked = IsLockVk(k) && IsLocked(k, LockedMods());
  ScheduleDispatch();
  return static_cast<std::int16_t>((down ? 0x8000 : 0) | (locked ? 1 : 0));
}

KeyboardState X11Input::GetKeyboardState() {
  SendStroke();
  KeyboardState state{};
  char keys[32] = {};
  XQueryKeymap(dpy_, keys);
  Window rootReturn = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned buttons = 0;
  XQueryPointer(dpy_, root_, &rootReturn, &child, &x, &y, &wx, &wy, &buttons);
  for (int key = 1; key < 256; ++key)
    if (KeyDown(static_cast<std::uint8_t>(key), keys, buttons)) state[key] = 0x80;
  const unsigned locked = LockedMods();
  for (std::uint8_t key : {vk::CAPITAL, vk::NUMLOCK, vk::SCROLL})
    if (IsLocked(key, locked)) state[key] |= 1;
  ScheduleDispatch();
  return state;
}

bool X11Input::SetLockState(std::uint8_t key, bool on) {
  SendStroke();
  if (!IsLockVk(key)) return false;
  const ModifierRoles& roles = Keymap().Roles();
  const unsigned mask = key == vk::CAPITAL ? LockMask : key == vk::NUMLOCK ? roles.NumLock : roles.ScrollLock;
  if (key == vk::SCROLL) {
    scrollLock_ = on;
    XkbSetNamedIndicator(dpy_, XInternAtom(dpy_, "Scroll Lock", False), True, on, False, nullptr);
    if (!mask) {
      Flush();
      return true;
    }
  }
  if (!mask) return false;
  if (!XkbLockModifiers(dpy_, XkbUseCoreKbd, mask, on ? mask : 0)) return false;
  const bool done = IsLocked(key, LockedMods()) == on;
  ScheduleDispatch();
  return done;
}

bool X11Input::MouseButtonsSwapped() {
  unsigned char map[16] = {};
  const int n = XGetPointerMapping(dpy_, map, sizeof map);
  return n >= 3 && map[0] == 3;
}

bool X11Input::SaverShown() {
  if (!hasScreenSaver_) return false;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  const bool on = info && XScreenSaverQueryInfo(dpy_, root_, info) && info->state == ScreenSaverOn;
  XFree(info);
  return on;
}

std::uint32_t X11Input::LastInputTick() {
  const std::uint32_t now = ticks_();
  if (!hasScreenSaver_) return now;
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  std::uint32_t idle = 0;
  if (info && XScreenSaverQueryInfo(dpy_, root_, info)) idle = static_cast<std::uint32_t>(info->idle);
  XFree(info);
  ScheduleDispatch();
  return now - idle;
}

// --- the stream ---

int X11Input::AddInputListener(InputListener listener) {
  const int id = nextListener_++;
  listeners_.push_back({id, std::make_shared<InputListener>(std::move(listener))});
  return id;
}

void X11Input::RemoveInputListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.Id == id; });
}

void X11Input::RefreshXTestDevices() {
  xtestDevices_.clear();
  int n = 0;
  if (XIDeviceInfo* devices = XIQueryDevice(dpy_, XIAllDevices, &n)) {
    for (int i = 0; i < n; ++i)
      if (devices[i].name && std::strstr(devices[i].name, "XTEST")) xtestDevices_.insert(devices[i].deviceid);
    XIFreeDeviceInfo(devices);
  }
}

void X11Input::ForgetExpired() {
  // A program that sends without ever pumping keeps only the recent past.
  const std::uint32_t now = ticks_();
  while (!expected_.empty() && now - expected_.front().Tick > kExpectedLifeMs) expected_.pop_front();
}

bool X11Input::MatchMine(Sent what, unsigned detail, unsigned long serial, std::uint8_t* ch, bool* user) {
  ForgetExpired();
  // An event of ours comes numbered with the request that sent it: the
  // server makes it while it carries the request out. Another program's
  // event comes numbered with our last request carried out before it, whose
  // own event came first; so one of ours numbered alike has come already or
  // never comes. Never: a release of a key that was up already, or that a
  // grab of ours took (the grab's keyboard gives the stream no raw release),
  // a motion to where the pointer is. Such a one must not stand in the way
  // of those after it, nor take another program's key for ours.
  //
  // A device that another client's grab froze gives its events later, in
  // order, numbered with a later request: a press of ours, which always
  // comes back, may come so, as the first of its device still awaited.
  const auto onPointer = [](Sent s) { return s == Sent::ButtonDown || s == Sent::ButtonUp || s == Sent::Motion; };
  const bool pointer = onPointer(what);
  auto found = expected_.end();
  for (auto it = expected_.begin(); it != expected_.end() && found == expected_.end(); ++it)
    if (it->Serial == serial && it->What == what && it->Detail == detail) found = it;
  if (found == expected_.end() && (what == Sent::KeyDown || what == Sent::ButtonDown)) {
    for (auto it = expected_.begin(); it != expected_.end(); ++it) {
      if (onPointer(it->What) != pointer || (it->What != Sent::KeyDown && it->What != Sent::ButtonDown)) continue;
      if (it->Serial < serial && it->What == what && it->Detail == detail) found = it;
      break;
    }
  }
  if (found == expected_.end()) return false;
  *ch = found->Char;
  if (user) *user = found->User;
  // Those of the same device sent before it never came back.
  const unsigned long sent = found->Serial;
  const auto end = std::remove_if(expected_.begin(), found + 1, [&](const Expected& x) {
    return onPointer(x.What) == pointer && x.Serial <= sent;
  });
  expected_.erase(end, found + 1);
  return true;
}

void X11Input::HandleRaw(int type, const void* data) {
  const auto* raw = static_cast<const XIRawEvent*>(data);
  InputEvent e;
  e.Injected = xtestDevices_.count(raw->sourceid) != 0;
  e.TimeMs = static_cast<std::uint32_t>(serverTimeOffset_ + static_cast<std::int64_t>(raw->time));
  const auto detail = static_cast<unsigned>(raw->detail);
  std::uint8_t ch = 0;
  switch (type) {
    case XI_RawKeyPress:
    case XI_RawKeyRelease: {
      if (reloadKeys_.Left > 0 && raw->sourceid == reloadKeys_.Device && detail == reloadKeys_.Code) {
        --reloadKeys_.Left;
        return;
      }
      if (!e.Injected) lastKeyboard_ = raw->sourceid;
      e.Type = InputEvent::Kind::Key;
      e.Up = type == XI_RawKeyRelease;
      // A key of the user's that we passed on after a hold is the user's.
      bool user = false;
      e.Mine = e.Injected && MatchMine(e.Up ? Sent::KeyUp : Sent::KeyDown, detail, raw->serial, &ch, &user) && !user;
      // The listeners may play a macro on this very press, before the grab's
      // own event comes: the chord goes up first. Only a grabbed key costs
      // the round trip that reads the modifiers. By its answer, the grab's
      // own event of this press is in our queue if the grab took the press;
      // if not, the press came before the grab and reached the focused window.
      if (!e.Up && !e.Mine && KeyGrabbed(detail)) {
        XkbStateRec state;
        if (XkbGetState(dpy_, XkbUseCoreKbd, &state) == Success) {
          e.Grabbed = GrabEventQueued(detail, raw->time);
          if (const Grab* g = e.Grabbed ? GrabOf(false, detail, state.mods) : nullptr) {
            ReleaseChord(detail, g->Mods);
            releasedKey_ = detail;
            releasedTime_ = raw->time;
          }
        }
      }
      const InputEvent key = KeyEventOf(detail, e.Up, e.Mine, ch);
      e.Vk = key.Vk;
      e.Char = key.Char;
      e.Scan = key.Scan;
      e.Flags = key.Flags;
      if (e.Vk == vk::SCROLL && !e.Up && !(raw->flags & XIKeyRepeat) && !Keymap().Roles().ScrollLock)
        scrollLock_ = !scrollLock_;
      if (detail < streamDown_.size()) streamDown_[detail] = !e.Up;
      if (e.Up && !e.Injected && detail < keptDown_.size() && keptDown_.test(detail)) {
        // The keyboard let go of a modifier that a hold pressed again for
        // it: so does XTest's keyboard, which would otherwise take no
        // further press of it from anyone.
        keptDown_.reset(detail);
        FakeKey(static_cast<KeyCode>(detail), false);
        Flush();
      }
      if (!e.Mine && detail < userDown_.size()) userDown_[detail] = !e.Up;
      if (!e.Mine) {
        recentUserKeys_.push_back({detail, e.Up, e.TimeMs});
        while (recentUserKeys_.size() > kRecentUserKeys) recentUserKeys_.pop_front();
      }
      pending_.push_back(e);
      LetGoKeysUpDuringGrab(e.TimeMs);
      return;
    }
    case XI_RawButtonPress:
    case XI_RawButtonRelease: {
      const bool up = type == XI_RawButtonRelease;
      e.Type = InputEvent::Kind::Mouse;
      e.Mine = e.Injected && MatchMine(up ? Sent::ButtonUp : Sent::ButtonDown, detail, raw->serial, &ch);
      if (detail == 4 || detail == 5) {
        if (up) return;  // a notch is one press
        e.MouseFlags = MOUSEEVENTF_WHEEL;
        e.WheelDelta = detail == 4 ? kWheelDelta : -kWheelDelta;
      } else {
        for (const ButtonMap& b : kButtons)
          if (b.X == detail) e.MouseFlags = up ? b.Up : b.Down;
        if (!e.MouseFlags) return;
      }
      break;
    }
    case XI_RawMotion:
      // The record tells where each move took the pointer, whoever moved it.
      if (recordDpy_) return;
      e.Type = InputEvent::Kind::Mouse;
      e.Mine = e.Injected && MatchMine(Sent::Motion, 0, raw->serial, &ch);
      e.MouseFlags = MOUSEEVENTF_MOVE;
      break;
    default: return;
  }
  pending_.push_back(e);
}

bool X11Input::GrabEventQueued(unsigned keycode, unsigned long time) {
  // Looked for, not taken: the event is handled in its turn (PostGrab).
  struct Search {
    unsigned Keycode;
    unsigned long Time;
    bool Found = false;
  } search{keycode, time};
  XEvent ev;
  XCheckIfEvent(
      dpy_, &ev,
      [](Display*, XEvent* queued, XPointer arg) {
        auto* s = reinterpret_cast<Search*>(arg);
        if (queued->type == KeyPress && queued->xkey.keycode == s->Keycode && queued->xkey.time == s->Time)
          s->Found = true;
        return False;
      },
      reinterpret_cast<XPointer>(&search));
  return search.Found;
}

InputEvent X11Input::KeyEventOf(unsigned detail, bool up, bool mine, std::uint8_t ch) {
  InputEvent e;
  e.Type = InputEvent::Kind::Key;
  e.Up = up;
  e.Mine = mine;
  X11Keymap& map = Keymap();
  const auto code = static_cast<KeyCode>(detail);
  e.Vk = map.VkOfKeycode(code);
  if (mine && ch && ch != '\t' && ch != '\r') {
    e.Vk = vk::PACKET;
    e.Char = ch;
  } else if (!e.Vk) {
    // A keycode another program bound for a character of its own.
    if (auto c = CharOfKeysym(XkbKeycodeToKeysym(dpy_, code, 0, 0))) {
      e.Vk = vk::PACKET;
      e.Char = *c;
    }
  }
  e.Scan = e.Vk == vk::PACKET ? 0 : map.ScanOfVk(e.Vk);
  e.Flags = (up ? KEYEVENTF_KEYUP : 0) | (map.IsExtended(e.Vk) ? KEYEVENTF_EXTENDEDKEY : 0);
  return e;
}

void X11Input::LetGoKeysUpDuringGrab(std::uint32_t timeMs) {
  if (!keysAfterGrab_) return;
  const std::array<char, 32> down = *keysAfterGrab_;
  keysAfterGrab_.reset();
  // A key the listeners hold that was up once the grab had ended went up
  // while it held: its release is the one the server kept from us.
  for (unsigned code = 0; code < streamDown_.size(); ++code) {
    if (!streamDown_[code] || (down[code / 8] & (1 << (code % 8)))) continue;
    streamDown_[code] = false;
    InputEvent e = KeyEventOf(code, true, false, 0);
    e.TimeMs = timeMs;
    pending_.push_back(e);
  }
}

const X11Input::Grab* X11Input::GrabOf(bool button, unsigned detail, unsigned state, int* id) {
  const ModifierRoles& roles = Keymap().Roles();
  const unsigned ignored = LockMask | roles.NumLock | roles.ScrollLock | Button1Mask | Button2Mask | Button3Mask |
                           Button4Mask | Button5Mask;
  for (const auto& [gid, g] : grabs_)
    if (g.Button == button && g.Detail == detail && g.Mods == (state & ~ignored)) {
      if (id) *id = gid;
      return &g;
    }
  return nullptr;
}

bool X11Input::KeyGrabbed(unsigned keycode) const {
  return std::any_of(grabs_.begin(), grabs_.end(),
                     [keycode](const auto& entry) { return !entry.second.Button && entry.second.Detail == keycode; });
}

// The grab's own event of a press. Hot keys are not driven from here: the
// hook engine hears the same press on the raw input stream (HandleRaw, then
// the listeners) and decides there; the WM_HOTKEY posted here goes to its
// notify window "KLXHOOK", which ignores it. The grab only keeps the key
// from the focused window. See docs/architecture.md.
void X11Input::PostGrab(bool button, unsigned detail, unsigned state, unsigned long time) {
  int id = 0;
  const Grab* g = GrabOf(button, detail, state, &id);
  if (!g) return;
  // The raw event of the same press (same key, same server time) may have
  // let the chord go already.
  const bool released = !button && releasedKey_ == detail && releasedTime_ == time;
  if (!button && !released) {
    ReleaseChord(detail, g->Mods);
    LetGoKeysUpDuringGrab(static_cast<std::uint32_t>(serverTimeOffset_ + static_cast<std::int64_t>(time)));
  }
  if (post_ && g->Notify)
    post_(g->Notify, WM_HOTKEY, static_cast<WParam>(id), static_cast<LParam>(g->Modifiers | (g->Vk << 16)));
}

void X11Input::ReleaseChord(unsigned key, unsigned mods) {
  // The press made the grab active until the key goes up: keys we type
  // meanwhile would come back to us instead of the focused window. The key,
  // still down, would swallow a macro's first press of the same key, and the
  // chord's modifiers would turn its text into Ctrl and Alt combinations.
  // All end here; a key held on a real keyboard stays down (the server takes
  // XTest's release only for XTest's own keys).
  //
  // While the grab held the keyboard the server gave its key events to the
  // grab alone, and a core grab takes no raw events: releases of the chord
  // made meanwhile (a quick hand, or a busy machine where we come late) never
  // reach the stream, and the listeners would hold Ctrl and Alt for ever,
  // turning the next letters a macro types into hot keys. The keyboard as it
  // is now tells them.
  XUngrabKeyboard(dpy_, CurrentTime);
  char down[32];
  XQueryKeymap(dpy_, down);
  keysAfterGrab_.emplace();
  std::copy(std::begin(down), std::end(down), keysAfterGrab_->begin());
  if (key < 256 && (down[key / 8] & (1 << (key % 8)))) FakeKey(static_cast<KeyCode>(key), false, 0);
  // The chord is let go of for the play, not held over it: its keys are
  // pressed again at no play's end (another program's release of them now
  // finds them up and never reaches the stream).
  if (key < 256) userDown_[key] = false;
  const X11Keymap& map = Keymap();
  for (int m = 0; m < 8; ++m) {
    if (!(mods & (1u << m))) continue;
    for (const KeyCode code : map.KeysOfModifier(m)) {
      userDown_[code] = false;
      if (down[code / 8] & (1 << (code % 8))) FakeKey(code, false, 0);
    }
  }
  XFlush(dpy_);
}

void X11Input::ReadEvents() {
  bool mapChanged = false;
  while (XPending(dpy_)) {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    if (ev.type == GenericEvent && ev.xcookie.extension == xiOpcode_) {
      if (XGetEventData(dpy_, &ev.xcookie)) {
        if (ev.xcookie.evtype == XI_HierarchyChanged)
          RefreshXTestDevices();
        else if (ev.xcookie.evtype == XI_KeyPress || ev.xcookie.evtype == XI_KeyRelease)
          TakeHeldKey(ev.xcookie.evtype, ev.xcookie.data);
        else
          HandleRaw(ev.xcookie.evtype, ev.xcookie.data);
        XFreeEventData(dpy_, &ev.xcookie);
      }
    } else if (ev.type == KeyPress) {
      PostGrab(false, ev.xkey.keycode, ev.xkey.state, ev.xkey.time);
    } else if (ev.type == ButtonPress) {
      PostGrab(true, ev.xbutton.button, ev.xbutton.state, ev.xbutton.time);
    } else if (ev.type == MappingNotify) {
      XRefreshKeyboardMapping(&ev.xmapping);
      // Free keycodes bound for the moment (by us or others) are no part of
      // the layout.
      if (ev.xmapping.request == MappingModifier ||
          (ev.xmapping.request == MappingKeyboard && !OnlyFreeKeycodes(ev.xmapping.first_keycode, ev.xmapping.count)))
        mapChanged = true;
    } else if (ev.type == xkbEventBase_) {
      const auto* xkb = reinterpret_cast<const XkbEvent*>(&ev);
      if (xkb->any.xkb_type == XkbStateNotify) {
        if (xkb->state.changed & XkbModifierLockMask) TakeLocks(xkb->state.locked_mods, xkb->state.serial);
        if (xkb->state.changed & XkbGroupStateMask) mapChanged = true;
      }
    } else if (rrEventBase_ >= 0 &&
               (ev.type == rrEventBase_ + RRScreenChangeNotify || ev.type == rrEventBase_ + RRNotify)) {
      XRRUpdateConfiguration(&ev);
      haveOutput_ = false;
    }
  }
  if (mapChanged) KeymapChanged();
  KeptUp();
}

void X11Input::Dispatch() {
  Live();
  SendStroke();
  ReadRecorded();
  const std::size_t safe = recorded_.size();
  ReadEvents();
  ReadRecorded();
  MergeRecorded(safe);
  // While the user's keys are held the listeners wait: they may ask the
  // desktop on other connections. So do the bindings: a client reads the
  // keymap only once the hold is over, and must find our characters there.
  if (holding_) return;
  EndBindingsInTime();
  Deliver();
}

void X11Input::Deliver() {
  // One at a time from the queue, so a listener that pumps goes on where we are.
  Point pos{};
  bool havePos = false;
  while (!pending_.empty()) {
    InputEvent e = pending_.front();
    pending_.pop_front();
    // A move the record told carries its own place.
    if (e.Type == InputEvent::Kind::Mouse && (e.MouseFlags & MOUSEEVENTF_ABSOLUTE) == 0) {
      if (!havePos) pos = GetCursorPos();
      havePos = true;
      e.Pos = pos;
    }
    const std::vector<Listener> snapshot = listeners_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
      const int id = it->Id;
      if (std::none_of(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.Id == id; }))
        continue;
      (*it->Fn)(e);
    }
  }
}

// --- following the stream closely ---

struct RecordReader {
  static void Intercept(XPointer closure, XRecordInterceptData* data) {
    if (data->category == XRecordFromServer && data->data_len * 4 >= sizeof(xEvent))
      reinterpret_cast<X11Input*>(closure)->Recorded(data->data);
    XRecordFreeData(data);
  }
};

void X11Input::FollowClosely(bool on) {
  following_ = on;
  if (on)
    StartRecording();
  else
    StopRecording();
}

void X11Input::StartRecording() {
  if (recordDpy_ || lost_) return;
  int major = 0, minor = 0;
  if (!XRecordQueryVersion(dpy_, &major, &minor)) {
    qCWarning(LogX11, "the X server has no RECORD: held keys' repeats and moves of other devices go untold");
    return;
  }
  recordDpy_ = XOpenDisplay(display_.empty() ? nullptr : display_.c_str());
  if (!recordDpy_) return;
  XRecordRange* keys = XRecordAllocRange();
  XRecordRange* moves = XRecordAllocRange();
  XRecordContext context = 0;
  if (keys && moves) {
    keys->device_events = {KeyPress, KeyRelease};
    moves->device_events = {MotionNotify, MotionNotify};
    XRecordRange* ranges[] = {keys, moves};
    XRecordClientSpec all = XRecordAllClients;
    context = XRecordCreateContext(recordDpy_, 0, &all, 1, ranges, 2);
  }
  if (keys) XFree(keys);
  if (moves) XFree(moves);
  XSync(recordDpy_, False);
  if (!context || !XRecordEnableContextAsync(recordDpy_, context, RecordReader::Intercept, reinterpret_cast<XPointer>(this))) {
    qCWarning(LogX11, "RECORD refused its context: held keys' repeats and moves of other devices go untold");
    XCloseDisplay(recordDpy_);
    recordDpy_ = nullptr;
    return;
  }
  recordContext_ = context;
  // A key held now repeats from here: its next press is a repeat.
  char down[32];
  XQueryKeymap(dpy_, down);
  recordedDown_.reset();
  for (unsigned code = 8; code < 256; ++code)
    if (down[code / 8] & (1 << (code % 8))) recordedDown_.set(code);
  if (qt_) {
    recordNotifier_ = new QSocketNotifier(ConnectionNumber(recordDpy_), QSocketNotifier::Read, qt_.get());
    QObject::connect(recordNotifier_, &QSocketNotifier::activated, qt_.get(), [this] { Dispatch(); });
  }
}

void X11Input::StopRecording() {
  if (!recordDpy_) return;
  if (recordNotifier_) {
    // Later: we may be in its own signal.
    recordNotifier_->setEnabled(false);
    recordNotifier_->deleteLater();
    recordNotifier_ = nullptr;
  }
  // From the other connection: the recording one is busy with the record.
  XRecordDisableContext(dpy_, recordContext_);
  XSync(dpy_, False);
  XRecordFreeContext(recordDpy_, recordContext_);
  XCloseDisplay(recordDpy_);
  recordDpy_ = nullptr;
  recordContext_ = 0;
  recorded_.clear();
  recordedDown_.reset();
}

void X11Input::ReadRecorded() {
  if (recordDpy_) XRecordProcessReplies(recordDpy_);
}

void X11Input::Recorded(const unsigned char* data) {
  if (!following_) return;
  xEvent event;
  std::memcpy(&event, data, sizeof event);
  const unsigned type = event.u.u.type & 0x7F;
  const unsigned code = event.u.u.detail;
  InputEvent e;
  e.TimeMs = static_cast<std::uint32_t>(serverTimeOffset_ + static_cast<std::int64_t>(event.u.keyButtonPointer.time));
  if (type == KeyRelease) {
    recordedDown_.reset(code);
    return;
  }
  if (type == KeyPress) {
    // The first press of a key is in the raw stream already; a press of a
    // key still down is the server's repeat of it.
    if (!recordedDown_.test(code)) {
      recordedDown_.set(code);
      return;
    }
    const std::uint32_t at = e.TimeMs;
    e = KeyEventOf(code, false, false, 0);
    e.TimeMs = at;
    e.Repeat = true;
  } else if (type == MotionNotify) {
    e.Type = InputEvent::Kind::Mouse;
    e.MouseFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    e.Pos = {event.u.keyButtonPointer.rootX, event.u.keyButtonPointer.rootY};
  } else {
    return;
  }
  recorded_.push_back(e);
}

void X11Input::MergeRecorded(std::size_t safe) {
  if (recorded_.empty()) return;
  // Those read since the raw events were read that are older than the
  // newest of them come in too; the others wait for the next reading.
  const auto older = [](const InputEvent& a, const InputEvent& b) {
    return static_cast<std::int32_t>(a.TimeMs - b.TimeMs) <= 0;
  };
  std::size_t take = std::min(safe, recorded_.size());
  while (take < recorded_.size() && !pending_.empty() && older(recorded_[take], pending_.back())) ++take;
  std::deque<InputEvent> merged;
  auto raw = pending_.begin();
  for (std::size_t i = 0; i < take; ++i) {
    while (raw != pending_.end() && !older(recorded_[i], *raw)) merged.push_back(*raw++);
    merged.push_back(recorded_[i]);
  }
  merged.insert(merged.end(), raw, pending_.end());
  pending_ = std::move(merged);
  recorded_.erase(recorded_.begin(), recorded_.begin() + static_cast<std::ptrdiff_t>(take));
  if (!recorded_.empty()) ScheduleDispatch();
}

// --- holding the user's keys ---

int X11Input::HoldUserKeys(std::uint32_t afterTick, std::uint8_t afterChar) {
  Live();
  SendStroke();
  if (holding_) return 0;
  if (!holdWatch_) holdWatch_ = std::make_unique<HoldWatch>(ConnectionNumber(dpy_));
  // Other programs' requests wait from here, the keys synthesised among them.
  serverHeld_ = std::make_unique<ServerGrab>(dpy_);
  holding_ = true;
  holdWaitMs_ = 0;
  holdWatch_->Arm();
  heldKeys_.clear();
  coreDown_.reset();
  downAgain_.clear();
  modifiersOnKeyboard_.reset();
  // A keyboard grabbed is parted from the core keyboard while the grab lasts:
  // its keys reach no window and come to us. XTest's keyboard stays, our
  // own synthesis goes through it.
  heldKeyboards_ = GrabKeyboards(false);
  // That was a round trip: every key that reached a window before the hold
  // is with us now, and goes into the stream (told to the listeners later).
  Dispatch();
  const int typedAfter = TypedAfter(afterTick, afterChar);
  if (typedAfter < 0) {
    // Erasing would go across a key that no Backspace takes back: nothing
    // to hold for, and the keys down stay down. What the keyboards typed
    // meanwhile goes on, a release among it for a key down since before.
    char down[32];
    XQueryKeymap(dpy_, down);
    for (unsigned code = 8; code < 256; ++code)
      if (down[code / 8] & (1 << (code % 8))) coreDown_.set(code);
    ReleaseUserKeys();
    return kTypedPastErasing;
  }
  // Keys still down would meet what we type: Shift would turn the erasing
  // into a selection, a letter of the text the same as one held would never
  // come. What another program's synthesis holds we let go; its own release,
  // once let through, finds the key up and goes nowhere. A key held on a
  // keyboard is pressed and let go through XTest: the core keyboard takes
  // no second press of a key it has down and takes the release, so it
  // counts the key as up from here without a window seeing a press. The
  // keyboard's own release comes to us and goes nowhere.
  char down[32];
  XQueryKeymap(dpy_, down);
  const auto isDown = [&down](unsigned code) { return (down[code / 8] & (1 << (code % 8))) != 0; };
  std::bitset<256> modifiers;
  for (unsigned code = 8; code < 256; ++code)
    if (isDown(code)) {
      if (IsHeldModifier(code)) modifiers.set(code);
      FakeKey(static_cast<KeyCode>(code), false);
    }
  XQueryKeymap(dpy_, down);
  for (unsigned code = 8; code < 256; ++code)
    if (isDown(code)) {
      FakeKey(static_cast<KeyCode>(code), true);
      FakeKey(static_cast<KeyCode>(code), false);
      if (modifiers.test(code)) modifiersOnKeyboard_.set(code);
    }
  XFlush(dpy_);
  // The modifiers down when the Snipword's key was typed go down again for
  // the keys after it (PassHeldKeysOn): Shift held through a word types the
  // next letters as capitals. Those down now, unless a key typed since
  // pressed them, and those a key typed since let go of.
  std::bitset<256> seen;
  for (const HeldKey& k : typedBeforeHold_) {
    if (seen.test(k.Code)) continue;
    seen.set(k.Code);
    if (k.Up && IsHeldModifier(k.Code)) downAgain_.push_back(k.Code);
  }
  for (unsigned code = 8; code < 256; ++code)
    if (modifiers.test(code) && !seen.test(code)) downAgain_.push_back(code);
  return typedAfter;
}

std::vector<int> X11Input::GrabKeyboards(bool xtest) {
  std::vector<int> grabbed;
  int n = 0;
  if (XIDeviceInfo* devices = XIQueryDevice(dpy_, XIAllDevices, &n)) {
    for (int i = 0; i < n; ++i) {
      const XIDeviceInfo& d = devices[i];
      const bool isXTest = xtestDevices_.count(d.deviceid) != 0 || (d.name && std::strstr(d.name, "XTEST"));
      if (d.use != XISlaveKeyboard || !d.enabled || isXTest != xtest) continue;
      unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
      XISetMask(bits, XI_KeyPress);
      XISetMask(bits, XI_KeyRelease);
      XIEventMask mask{d.deviceid, sizeof bits, bits};
      if (XIGrabDevice(dpy_, d.deviceid, root_, CurrentTime, None, XIGrabModeAsync, XIGrabModeAsync, False, &mask) ==
          GrabSuccess)
        grabbed.push_back(d.deviceid);
    }
    XIFreeDeviceInfo(devices);
  }
  return grabbed;
}

bool X11Input::IsHeldModifier(unsigned code) {
  // Shift, Ctrl, Alt, AltGr and the like; not the lock keys, whose press
  // turns their lock over.
  const auto sym = XkbKeycodeToKeysym(dpy_, static_cast<KeyCode>(code), 0, 0);
  if (sym == XK_Caps_Lock || sym == XK_Shift_Lock || sym == XK_Num_Lock || sym == XK_Scroll_Lock) return false;
  return (Keymap().ModifiersOfKey(code) & ~static_cast<unsigned>(LockMask)) != 0;
}

int X11Input::TypedAfter(std::uint32_t afterTick, std::uint8_t afterChar) {
  typedBeforeHold_.clear();
  int chars = 0;
  X11Keymap& map = Keymap();
  const auto charOf = [&](unsigned code, int level) {
    return CharOfKeysym(XkbKeycodeToKeysym(dpy_, static_cast<KeyCode>(code), 0, level));
  };
  // The key itself: of the presses in its millisecond (keys passed on after
  // a hold come in one), the last that types its character; the keys after
  // it in the stream came later. Without it, those of a later millisecond.
  auto from = recentUserKeys_.end();
  for (auto it = recentUserKeys_.begin(); it != recentUserKeys_.end(); ++it)
    if (!it->Up && (it->TimeMs & 0xFFFFFF) == afterTick && (charOf(it->Code, 0) == afterChar || charOf(it->Code, 1) == afterChar))
      from = it + 1;
  if (from == recentUserKeys_.end())
    from = std::find_if(recentUserKeys_.begin(), recentUserKeys_.end(), [afterTick](const HeldKey& k) {
      // Later within the 24 bits the tick is given in.
      const std::uint32_t since = (k.TimeMs - afterTick) & 0xFFFFFF;
      return since != 0 && since < 0x800000;
    });
  for (auto it = from; it != recentUserKeys_.end(); ++it) {
    const HeldKey& k = *it;
    typedBeforeHold_.push_back(k);
    if (k.Up) continue;
    const std::uint8_t key = map.VkOfKeycode(static_cast<KeyCode>(k.Code));
    if (key == vk::SHIFT || key == vk::LSHIFT || key == vk::RSHIFT) continue;
    const std::optional<unsigned char> c = charOf(k.Code, 0);
    if (!c || *c < 0x20 || *c == 0x7F) {
      typedBeforeHold_.clear();
      return -1;
    }
    ++chars;
  }
  return chars;
}

void X11Input::TakeHeldKey(int type, const void* deviceEvent) {
  const auto* e = static_cast<const XIDeviceEvent*>(deviceEvent);
  if (e->detail < 8 || e->detail > 255) return;
  heldKeys_.push_back({static_cast<unsigned>(e->detail), type == XI_KeyRelease});
}

void X11Input::CollectHeldKeys() {
  const auto isHeldKey = [](Display*, XEvent* ev, XPointer opcode) -> Bool {
    return ev->type == GenericEvent && ev->xcookie.extension == *reinterpret_cast<int*>(opcode) &&
           (ev->xcookie.evtype == XI_KeyPress || ev->xcookie.evtype == XI_KeyRelease);
  };
  XEvent ev;
  while (XCheckIfEvent(dpy_, &ev, isHeldKey, reinterpret_cast<XPointer>(&xiOpcode_))) {
    if (!XGetEventData(dpy_, &ev.xcookie)) continue;
    TakeHeldKey(ev.xcookie.evtype, ev.xcookie.data);
    XFreeEventData(dpy_, &ev.xcookie);
  }
}

void X11Input::PassHeldKeysOn() {
  // As typed, through XTest, after everything we typed during the hold:
  // the modifiers down at the Snipword's key, the keys that
  // reached the window before the hold (the caller erased what they typed;
  // the listeners have them already, so they go as ours), then those held
  // (the user's). A release counts only for a press passed on (the keys
  // down at the start are up already). A modifier still held at the end
  // stays down for the keys that follow: another program's synthesis lets
  // go of its own, and a keyboard's release reaches the core keyboard from
  // now on (ours goes with it, see HandleRaw). Another key still held goes
  // up with the rest: the keyboard's own repeats and release press it again
  // and let it go.
  std::vector<unsigned> pressed;
  std::bitset<256> onKeyboard = modifiersOnKeyboard_;
  for (const unsigned code : downAgain_) {
    FakeKey(static_cast<KeyCode>(code), true);
    pressed.push_back(code);
  }
  const auto pass = [&](const std::vector<HeldKey>& keys, bool user) {
    for (const HeldKey& k : keys) {
      const auto it = std::find(pressed.begin(), pressed.end(), k.Code);
      if (!k.Up) {
        FakeKey(static_cast<KeyCode>(k.Code), true, 0, user);
        if (it == pressed.end()) pressed.push_back(k.Code);
      } else if (it != pressed.end()) {
        FakeKey(static_cast<KeyCode>(k.Code), false, 0, user);
        pressed.erase(it);
      } else if (coreDown_.test(k.Code)) {
        // Down on the core keyboard since before the hold, which takes no
        // second press of it and takes the release.
        FakeKey(static_cast<KeyCode>(k.Code), true, 0, user);
        FakeKey(static_cast<KeyCode>(k.Code), false, 0, user);
        coreDown_.reset(k.Code);
      }
    }
  };
  pass(typedBeforeHold_, false);
  for (const HeldKey& k : heldKeys_)
    if (!k.Up) onKeyboard.set(k.Code);
  pass(heldKeys_, true);
  for (const unsigned code : pressed) {
    if (!IsHeldModifier(code))
      FakeKey(static_cast<KeyCode>(code), false, 0, true);
    else if (onKeyboard.test(code))
      keptDown_.set(code);
    else if (pressed_)
      pressed_->Keys[code].store(0, std::memory_order_relaxed);  // its program lets go of it, not we
  }
  typedBeforeHold_.clear();
  heldKeys_.clear();
  coreDown_.reset();
  downAgain_.clear();
  modifiersOnKeyboard_.reset();
}

void X11Input::ReleaseUserKeys() {
  // After a hold the watch had to end, on a new connection.
  Live();
  SendStroke();
  if (!holding_) return;
  // What we typed is with the server and what the keyboards typed
  // meanwhile with us once the round trip is back; what they type until
  // their grab ends comes before its reply.
  XSync(dpy_, False);
  CollectHeldKeys();
  for (const int id : heldKeyboards_) XIUngrabDevice(dpy_, id, CurrentTime);
  heldKeyboards_.clear();
  XSync(dpy_, False);
  CollectHeldKeys();
  PassHeldKeysOn();
  holding_ = false;
  serverHeld_.reset();
  BindingsReadFromNow();
  if (holdWatch_) holdWatch_->Disarm();
  Flush();
}

// --- grabs ---

std::vector<unsigned> X11Input::LockCombos() {
  const ModifierRoles& roles = Keymap().Roles();
  std::vector<unsigned> locks{0};
  for (unsigned m : {static_cast<unsigned>(LockMask), roles.NumLock, roles.ScrollLock}) {
    if (!m || std::find(locks.begin(), locks.end(), m) != locks.end()) continue;
    const std::size_t n = locks.size();
    for (std::size_t i = 0; i < n; ++i) locks.push_back(locks[i] | m);
  }
  return locks;
}

unsigned X11Input::RealModifiers(std::uint32_t modifiers) {
  const ModifierRoles& roles = Keymap().Roles();
  return ((modifiers & mod::ALT) ? roles.Alt : 0) | ((modifiers & mod::CONTROL) ? ControlMask : 0) |
         ((modifiers & mod::SHIFT) ? ShiftMask : 0) | ((modifiers & mod::WIN) ? roles.Win : 0);
}

void X11Input::Place(Grab& g) {
  g.Mods = RealModifiers(g.Modifiers);
  if (g.Button) {
    g.Detail = 0;
    for (const ButtonMap& b : kButtons)
      if (b.Vk == g.Vk) g.Detail = b.X;
  } else {
    g.Detail = Keymap().KeycodeOfVk(g.Vk);
  }
}

bool X11Input::Take(Grab& g) {
  Place(g);
  if (!g.Detail) {
    qCWarning(LogX11, "grab refused: no key of this keyboard makes it");
    return false;
  }
  const std::vector<unsigned> locks = LockCombos();
  ErrorTrap trap(dpy_);
  for (unsigned lock : locks) {
    if (g.Button)
      XGrabButton(dpy_, g.Detail, g.Mods | lock, root_, False, ButtonPressMask | ButtonReleaseMask, GrabModeAsync,
                  GrabModeAsync, None, None);
    else
      XGrabKey(dpy_, static_cast<int>(g.Detail), g.Mods | lock, root_, False, GrabModeAsync, GrabModeAsync);
  }
  if (!trap.Failed()) return true;
  qCWarning(LogX11, "grab of %s %u with modifiers 0x%x refused: another client holds it", g.Button ? "button" : "keycode",
            g.Detail, g.Mods);
  // Someone else holds one of the variants: hold none of them. Ungrabbing
  // what another client holds does nothing.
  Release(g);
  g.Detail = 0;
  return false;
}

void X11Input::Release(const Grab& g) { Release(g, LockCombos()); }

void X11Input::Release(const Grab& g, const std::vector<unsigned>& locks) {
  if (!g.Detail) return;
  for (unsigned lock : locks) {
    if (g.Button)
      XUngrabButton(dpy_, g.Detail, g.Mods | lock, root_);
    else
      XUngrabKey(dpy_, static_cast<int>(g.Detail), g.Mods | lock, root_);
  }
  // Done when we return: another program may take the combination next.
  XSync(dpy_, False);
}

bool X11Input::AddGrab(int id, Grab g) {
  if (auto old = grabs_.find(id); old != grabs_.end()) {
    Release(old->second);
    grabs_.erase(old);
  }
  const bool taken = Take(g);
  if (taken) grabs_[id] = g;
  ScheduleDispatch();
  return taken;
}

bool X11Input::GrabKey(int id, std::uint8_t key, std::uint32_t modifiers, Hwnd notify) {
  Grab g;
  g.Vk = key;
  g.Modifiers = modifiers;
  g.Notify = notify;
  return AddGrab(id, g);
}

bool X11Input::GrabButton(int id, std::uint8_t button, std::uint32_t modifiers, Hwnd notify) {
  Grab g;
  g.Button = true;
  g.Vk = button;
  g.Modifiers = modifiers;
  g.Notify = notify;
  return AddGrab(id, g);
}

bool X11Input::KeptByDesktop(std::uint8_t key, std::uint32_t modifiers) {
  Grab g;
  g.Vk = key;
  g.Modifiers = modifiers;
  Place(g);
  return g.Detail != 0 && Keymap().ServerActs(static_cast<KeyCode>(g.Detail), g.Mods);
}

bool X11Input::UngrabKey(int id) {
  auto it = grabs_.find(id);
  if (it == grabs_.end() || it->second.Button) return false;
  Release(it->second);
  grabs_.erase(it);
  ScheduleDispatch();
  return true;
}

bool X11Input::UngrabButton(int id) {
  auto it = grabs_.find(id);
  if (it == grabs_.end() || !it->second.Button) return false;
  Release(it->second);
  grabs_.erase(it);
  ScheduleDispatch();
  return true;
}

// --- remapping ---
//
// The table goes into the server's map: every key of the layout that types
// a character of the table types its replacement instead, in every window.
// The keysyms it replaced are kept in a property of the root window, so that
// any of our programs can put them back and every program's layout answers
// (VkKeyScan and friends) stay those of the keys as printed.

bool X11Input::SetKeyRemap(const KeyRemapTable& table) {
  ClearKeyRemap();
  X11Keymap& map = Keymap();
  XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (!xkb) return false;
  SavedLayout saved;
  saved.Owner = spares_->Owner();
  saved.Mark = spares_->Mark();
  for (int code = map.MinKeycode(); code <= map.MaxKeycode(); ++code) {
    // Keys of the layout only: free keycodes bound for a character (ours or
    // another program's) type it as it is.
    const auto kc = static_cast<KeyCode>(code);
    if (!map.VkOfKeycode(kc)) continue;
    KeySym* syms = XkbKeySymsPtr(xkb, kc);
    const int n = XkbKeyNumSyms(xkb, kc);
    bool changed = false;
    std::vector<unsigned long> before(syms, syms + n);
    for (int i = 0; i < n; ++i) {
      const std::optional<unsigned char> c = CharOfKeysym(syms[i]);
      if (!c || *c < 0x20 || table[*c] == *c) continue;
      const KeySym to = KeysymOf1252(table[*c]);
      if (to == NoSymbol) continue;
      syms[i] = to;
      changed = true;
    }
    if (changed) saved.Keys.push_back({kc, std::move(before)});
  }
  bool done = true;
  if (!saved.Keys.empty()) {
    WriteSavedLayout(dpy_, root_, saved);
    XkbMapChangesRec changes{};
    changes.changed = XkbKeySymsMask;
    changes.first_key_sym = static_cast<KeyCode>(map.MinKeycode());
    changes.num_key_syms = static_cast<unsigned char>(map.MaxKeycode() - map.MinKeycode() + 1);
    done = XkbChangeMap(dpy_, xkb, &changes);
    remapped_ = done;
  }
  XkbFreeKeyboard(xkb, 0, True);
  XSync(dpy_, False);
  ScheduleDispatch();
  return done;
}

void X11Input::ClearKeyRemap() {
  SendStroke();
  remapped_ = false;
  if (std::optional<SavedLayout> saved = ReadSavedLayout(dpy_, root_)) Restore(*saved);
  ScheduleDispatch();
}

void X11Input::Restore(const SavedLayout& saved) {
  XDeleteProperty(dpy_, root_, XInternAtom(dpy_, kSavedLayoutProperty, False));
  XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (!xkb) return;
  int first = 255, last = 0;
  for (const SavedLayout::Key& k : saved.Keys) {
    // A key whose shape changed since (another layout loaded) keeps what it has now.
    if (XkbKeyNumSyms(xkb, k.Code) != static_cast<int>(k.Syms.size())) continue;
    std::copy(k.Syms.begin(), k.Syms.end(), XkbKeySymsPtr(xkb, k.Code));
    first = std::min<int>(first, k.Code);
    last = std::max<int>(last, k.Code);
  }
  if (first <= last) {
    XkbMapChangesRec changes{};
    changes.changed = XkbKeySymsMask;
    changes.first_key_sym = static_cast<KeyCode>(first);
    changes.num_key_syms = static_cast<unsigned char>(last - first + 1);
    XkbChangeMap(dpy_, xkb, &changes);
  }
  XkbFreeKeyboard(xkb, 0, True);
  XSync(dpy_, False);
}

}  // namespace platform::x11
