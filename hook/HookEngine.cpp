#include "hook/HookEngine.h"

#include "hook/KeyRemap.h"

namespace hook {
namespace {

namespace vk = platform::vk;

struct TButtonFlags {
  std::uint32_t Down, Up;
  std::uint8_t Button;
};
constexpr TButtonFlags kButtons[] = {
    {platform::MOUSEEVENTF_LEFTDOWN, platform::MOUSEEVENTF_LEFTUP, 1},
    {platform::MOUSEEVENTF_RIGHTDOWN, platform::MOUSEEVENTF_RIGHTUP, 2},
    {platform::MOUSEEVENTF_MIDDLEDOWN, platform::MOUSEEVENTF_MIDDLEUP, 3},
};

}  // namespace

THookEngine::THookEngine(THookLibrary& klx, platform::Platform& desktop) : klx_(klx), desktop_(desktop) {
  platform::WindowService& windows = desktop_.Windows();
  // Grabs report to this window; the engine learns of the keys from the stream.
  platform::WindowSpec spec;
  spec.Title = "KLXHOOK";
  spec.TopLevel = false;
  notify_ = windows.CreateWindow(spec,
                                 [](platform::Hwnd, std::uint32_t, platform::WParam, platform::LParam) {
                                   return platform::LResult{0};
                                 });
  platform::InputService& input = desktop_.Input();
  state_.CapsLock = (input.GetKeyState(vk::CAPITAL) & 1) != 0;
  state_.NumLock = (input.GetKeyState(vk::NUMLOCK) & 1) != 0;
  state_.ScrollLock = (input.GetKeyState(vk::SCROLL) & 1) != 0;
  Listen();
  klx_.OnChange = [this] { Sync(); };
  klx_.CanInstall = [this](THookKind kind) { return CanInstall(kind); };
  Sync();
}

THookEngine::~THookEngine() {
  klx_.OnChange = nullptr;
  klx_.CanInstall = nullptr;
  platform::InputService& input = desktop_.Input();
  if (captureOn_) input.FollowClosely(false);
  input.RemoveInputListener(inputListener_);
  desktop_.Windows().RemoveWindowListener(windowListener_);
  for (const auto& [grab, id] : held_)
    if (id != 0) input.UngrabKey(id);
  if (remap_) input.ClearKeyRemap();
  desktop_.Windows().DestroyWindow(notify_);
}

void THookEngine::Listen() {
  // A desktop that could not give us its stream at first may do so later:
  // each installation of a hook asks again.
  if (inputListener_ == 0)
    inputListener_ = desktop_.Input().AddInputListener([this](const platform::InputEvent& e) { OnInput(e); });
  if (windowListener_ == 0)
    windowListener_ = desktop_.Windows().AddWindowListener([this](const platform::WindowEvent& e) { OnWindow(e); });
}

bool THookEngine::CanInstall(THookKind kind) {
  Listen();
  switch (kind) {
    case THookKind::Keyboard:
    case THookKind::Mouse: return inputListener_ != 0;
    case THookKind::CBT: return windowListener_ != 0;
    case THookKind::Swap: return true;
  }
  return false;
}

std::vector<TGrab> THookEngine::Grabs() const {
  std::vector<TGrab> grabs;
  for (const auto& [grab, id] : held_)
    if (id != 0) grabs.push_back(grab);
  return grabs;
}

std::vector<TGrab> THookEngine::Refused() const {
  std::vector<TGrab> grabs;
  for (const auto& [grab, id] : held_)
    if (id == 0) grabs.push_back(grab);
  return grabs;
}

void THookEngine::Sync(bool retryRefused) {
  std::vector<TGrab> wanted;
  if (klx_.Hooked(THookKind::Keyboard)) wanted = WantedGrabs(klx_.Table().Data());
  const std::map<TGrab, int> want = [&] {
    std::map<TGrab, int> m;
    for (const TGrab& g : wanted) m.emplace(g, 0);
    return m;
  }();
  platform::InputService& input = desktop_.Input();
  bool lost = false;
  for (const int id : input.TakeLostGrabs())
    for (auto& [grab, heldId] : held_)
      if (id != 0 && heldId == id) {
        heldId = 0;
        lost = true;
      }
  for (auto it = held_.begin(); it != held_.end();) {
    if (want.contains(it->first)) {
      ++it;
      continue;
    }
    if (it->second != 0) input.UngrabKey(it->second);
    it = held_.erase(it);
  }
  for (const TGrab& g : wanted) {
    const auto it = held_.find(g);
    if (it != held_.end() && (it->second != 0 || !retryRefused)) continue;
    const int id = ++lastId_;
    // A combination another program holds stays with it (id 0) until a retry.
    held_[g] = input.GrabKey(id, g.Vk, g.Modifiers, notify_) ? id : 0;
  }
  SyncRemap();
  SyncCapture();
  if (lost && OnGrabsLost) OnGrabsLost();
}

void THookEngine::SyncCapture() {
  const bool on = klx_.Table().Get(gd::CaptureOn) != 0;
  if (on && !captureOn_) {
    const platform::Point at = desktop_.Input().GetCursorPos();
    // The capture begins at the moment it is heard of, and what the desktop
    // stamped before it was done before it, however late it is handled: the
    // click that closed the box announcing the capture, or the click on the
    // editor's button that switched it on. This program's own push is heard
    // at once; another program's is announced by a message that follows it
    // within a moment, or noticed at the next event, which is then the
    // switching click itself (the user's own actions come later).
    capture_.Start(klx_.Table().Data(), at.X, at.Y, desktop_.Clock().TickCount(), true);
    // In front from before any event of the capture.
    fronts_ = {{desktop_.Clock().TickCount() - 2 * kActivationMs, desktop_.Windows().GetForegroundWindow()}};
  }
  // A capture writes what the windows got: the repeats of a held key, and
  // the pointer's way whatever moved it.
  if (on != captureOn_) desktop_.Input().FollowClosely(on);
  captureOn_ = on;
}

// The window in front when the event stamped `timeMs` was done. A notice of
// the window in front comes on its own way, and may be heard before the
// click that caused it: an activation heard less than a moment before the
// event (or after it) came with it or after it. No one brings a window
// forward and clicks within that moment.
platform::Hwnd THookEngine::FrontAt(std::uint32_t timeMs) const {
  platform::Hwnd front = fronts_.empty() ? platform::kNoWindow : fronts_.front().Window;
  for (const TFront& f : fronts_)
    if (static_cast<std::int32_t>(timeMs - kActivationMs - f.HeardMs) >= 0) front = f.Window;
  return front;
}

// The event as captured: its script text to the capture window, one
// character per message, or the end of the capture. True when the event was
// the capture's end, which nothing else sees.
bool THookEngine::Capture(const TEngineEvent& e) {
  if (!captureOn_ || !capture_.Running()) return false;
  const TGlobTable& table = klx_.Table();
  TCaptureEvent ce;
  ce.Event = e;
  ce.TimeMs = eventTime_;
  platform::WindowService& windows = desktop_.Windows();
  // The window in front as the event was done: a click that brings another
  // window forward counts from the one in front before it, as a play of it
  // does. Asked now, the desktop may already name the window it activated.
  const platform::Hwnd front = FrontAt(eventTime_);
  ce.Foreground = front != platform::kNoWindow && windows.IsWindow(front) ? front : windows.GetForegroundWindow();
  if (const auto r = windows.GetWindowRect(ce.Foreground)) {
    ce.WindowLeft = r->Left, ce.WindowTop = r->Top, ce.WindowWidth = r->Width(), ce.WindowHeight = r->Height();
  }
  const TCaptureStep step = capture_.Step(ce);
  // Without a capture window of its own, the capture goes to the tray program.
  const std::uint32_t to = table.Get(gd::CaptureWindowSet) != 0 ? table.Get(gd::CaptureWindow) : table.Get(gd::PlayerWindow);
  const std::uint32_t macro = table.Get(gd::CaptureMacro);
  bool delivered = true;
  for (const char c : step.Text) delivered &= windows.PostMessage(to, kWmUser + 3, macro, static_cast<std::uint8_t>(c));
  if (step.Done) delivered &= windows.PostMessage(to, kWmUser + 4, macro, 0);
  if (!delivered) DropDeadWindows(to);
  return step.Done;
}

void THookEngine::SyncRemap() {
  std::optional<TSwapTable> wanted;
  if (klx_.Hooked(THookKind::Swap)) {
    if (!swapMap_) swapMap_ = TSwapMap::Open(desktop_.Kernel());
    if (swapMap_) {
      const TSwapTable table = swapMap_->Get(swapmap::SwapTable);
      if (SwapsInUse(table)) wanted = table;
    }
  }
  if (wanted == remap_) return;
  platform::InputService& input = desktop_.Input();
  if (wanted) {
    if (!input.SetKeyRemap(KeyRemapOf(*wanted))) wanted.reset();
  } else {
    input.ClearKeyRemap();
  }
  remap_ = wanted;
}

std::uint8_t THookEngine::CharOf(const platform::InputEvent& e) {
  if (e.Vk == vk::PACKET) return e.Char;
  // The character as the layout makes it with the keys the engine saw held.
  platform::KeyboardState keys{};
  if (state_.Shift()) keys[vk::SHIFT] = 0x80;
  if (state_.Ctrl()) keys[vk::CONTROL] = 0x80;
  if (state_.Alt()) keys[vk::MENU] = 0x80;
  if (state_.CapsLock) keys[vk::CAPITAL] = 0x01;
  const std::string typed = desktop_.Input().ToAscii(e.Vk, e.Scan, keys);
  return typed.size() == 1 ? static_cast<std::uint8_t>(typed[0]) : 0;
}

void THookEngine::OnInput(const platform::InputEvent& e) {
  TEngineEvent ev;
  ev.Injected = e.Injected;
  ev.Mine = e.Mine;
  ev.Grabbed = e.Grabbed;
  if (e.Type == platform::InputEvent::Kind::Key) {
    if (!klx_.Hooked(THookKind::Keyboard)) return;
    ev.Kind = e.Up ? TEngineEvent::KeyUp : TEngineEvent::KeyDown;
    ev.Vk = e.Vk == vk::PACKET ? 0 : e.Vk;
    if (!e.Up) ev.Char = CharOf(e);
    ev.TimeMs = e.TimeMs;
    eventTime_ = e.TimeMs;
    // A held key typed again by the desktop is one more in a capture, as in
    // the window; a hot key or a Snipword answers the press alone.
    if (e.Repeat) {
      Capture(ev);
      return;
    }
    Decide(ev);
    return;
  }
  if (!klx_.Hooked(THookKind::Mouse)) return;
  if (e.MouseFlags & (platform::MOUSEEVENTF_MOVE | platform::MOUSEEVENTF_WHEEL)) {
    // Moves and the wheel decide nothing: only a capture hears them.
    if (klx_.Table().Get(gd::CaptureOn) == 0 && !captureOn_) return;
    ev.Kind = (e.MouseFlags & platform::MOUSEEVENTF_WHEEL) ? TEngineEvent::Wheel : TEngineEvent::Motion;
    ev.X = static_cast<std::int16_t>(e.Pos.X);
    ev.Y = static_cast<std::int16_t>(e.Pos.Y);
    ev.WheelDelta = static_cast<std::int16_t>(e.WheelDelta);
    eventTime_ = e.TimeMs;
    DropDeadWindows();
    Sync();
    Capture(ev);
    return;
  }
  for (const TButtonFlags& b : kButtons) {
    if ((e.MouseFlags & (b.Down | b.Up)) == 0) continue;
    ev.Kind = (e.MouseFlags & b.Down) ? TEngineEvent::ButtonDown : TEngineEvent::ButtonUp;
    ev.Button = b.Button;
    ev.X = static_cast<std::int16_t>(e.Pos.X);
    ev.Y = static_cast<std::int16_t>(e.Pos.Y);
    ev.HitTest = static_cast<std::uint8_t>(desktop_.Windows().WindowPartFromPoint(e.Pos));
    eventTime_ = e.TimeMs;
    Decide(ev);
  }
}

void THookEngine::OnWindow(const platform::WindowEvent& e) {
  // A program that ended took its windows along: its registrations go now,
  // so that its hot keys are taken before the next key is pressed.
  if (e.Type == platform::WindowEvent::Kind::Destroyed) DropDeadWindows();
  if (e.Type == platform::WindowEvent::Kind::Activated && captureOn_) {
    fronts_.push_back({desktop_.Clock().TickCount(), e.Window});
    if (fronts_.size() > 16) fronts_.pop_front();
  }
  if (!klx_.Hooked(THookKind::CBT)) return;
  TEngineEvent ev;
  switch (e.Type) {
    case platform::WindowEvent::Kind::Activated: ev.Kind = TEngineEvent::WindowActivated; break;
    case platform::WindowEvent::Kind::Created: ev.Kind = TEngineEvent::WindowCreated; break;
    case platform::WindowEvent::Kind::Destroyed: ev.Kind = TEngineEvent::WindowDestroyed; break;
    case platform::WindowEvent::Kind::TitleChanged: return;
  }
  ev.Window = e.Window;
  ev.Pid = e.Pid;
  Decide(ev);
}

void THookEngine::DropDeadWindows(std::uint32_t refused) {
  TGlobTable& table = klx_.Table();
  platform::WindowService& windows = desktop_.Windows();
  const auto gone = [&](std::uint32_t window) {
    return (refused != 0 && window == refused) || !windows.IsWindow(window);
  };
  const bool entryGone = table.Get(gd::HotKeyEntrySet) != 0 && gone(table.Get(gd::HotKeyEntryWindow));
  const bool captureGone = table.Get(gd::CaptureWindowSet) != 0 && gone(table.Get(gd::CaptureWindow));
  if (!entryGone && !captureGone) return;
  if (entryGone) table.Set(gd::HotKeyEntrySet, 0);
  // A capture into a window that is gone was that program's, and ends with
  // it: left on, it would keep the tray program refusing what a capture forbids.
  const bool captureEnded = captureGone && table.Get(gd::CaptureOn) != 0;
  if (captureGone) table.Set(gd::CaptureWindowSet, 0);
  if (captureEnded) table.Set(gd::CaptureOn, 0);
  Sync();
  if (!OnGroupChanged) return;
  OnGroupChanged(ggWindows);
  if (captureEnded) OnGroupChanged(ggCaptureOn);
}

void THookEngine::Decide(const TEngineEvent& e) {
  DropDeadWindows();
  // A push of another program reaches the table without telling us.
  Sync();
  if (Capture(e)) return;
  TGlobTable& table = klx_.Table();
  const TDecision d = DecideEvent(table.Data(), e, state_);
  if (d.UserActive) {
    table.Set(gd::IdleSeconds, 0);
    table.Set(gd::IdleFired, 0);
  }
  platform::WindowService& windows = desktop_.Windows();
  bool failed = false;
  std::uint32_t refused = 0;
  const bool input = e.Kind == TEngineEvent::KeyDown || e.Kind == TEngineEvent::KeyUp ||
                     e.Kind == TEngineEvent::ButtonDown || e.Kind == TEngineEvent::ButtonUp;
  for (TPost p : d) {
    // Of an input event only a hot key's message names the focused window.
    // Asking the desktop costs a round trip to the display, which every key
    // a macro types would pay: the focus is asked for when a hot key goes.
    if (input && p.Msg == lmHotKey) p.LParam = static_cast<std::int32_t>(windows.GetFocus());
    if (windows.PostMessage(p.Window, p.Msg, p.WParam, p.LParam)) continue;
    failed = true;
    refused = p.Window;
  }
  // A window that takes no post may have gone since the check above.
  if (failed) DropDeadWindows(refused);
}

}  // namespace hook
