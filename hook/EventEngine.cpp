#include "hook/EventEngine.h"

#include "hook/GlobData.h"
#include "hook/HotKeyCodes.h"
#include "platform/InputService.h"

namespace hook {
namespace {

namespace vk = platform::vk;
using namespace gd;


using enum TEngineState::TModifierBit;

// The modifier a key is, as a bit; 0 for other keys. The sided keys and the
// generic ones (taken as the left) both occur in the stream.
std::uint8_t ModifierBit(std::uint8_t key) {
  switch (key) {
    case vk::SHIFT: case vk::LSHIFT: return LShift;
    case vk::RSHIFT: return RShift;
    case vk::CONTROL: case vk::LCONTROL: return LCtrl;
    case vk::RCONTROL: return RCtrl;
    case vk::MENU: case vk::LMENU: return LAlt;
    case vk::RMENU: return RAlt;
    case vk::LWIN: return LWin;
    case vk::RWIN: return RWin;
    default: return 0;
  }
}

// The key a key wait names: Shift, Ctrl and Alt without their side.
std::uint8_t WaitKeyOf(std::uint8_t key) {
  switch (key) {
    case vk::LSHIFT: case vk::RSHIFT: return vk::SHIFT;
    case vk::LCONTROL: case vk::RCONTROL: return vk::CONTROL;
    case vk::LMENU: case vk::RMENU: return vk::MENU;
    default: return key;
  }
}

THotKeyCombo ComboOf(const TEngineState& s, std::uint16_t key, std::uint16_t button) {
  return {key, s.Ctrl(), s.Alt(), s.Shift(), s.Win(), button};
}

// A key or button combination: to the entry window while one is registered,
// else as a hot key when its code is in use. True when it went as a hot key.
// `passedOn`: a press that no grab of ours took. Our own presses (a hot key
// pressed again after a reload) never count as passed on: the real desktop
// does not say which of them a grab took.
bool Combination(const TGlobView& g, const THotKeyCombo& combo, std::uint32_t focus, const TEngineState& state,
                 bool passedOn, TDecision& d) {
  const int code = HotKeyCodeOf(combo);
  if (code < 0) return false;
  if (g.Get(HotKeyEntrySet) != 0) {
    d.Post(g.Get(HotKeyEntryWindow), lmHotKeyEntry, static_cast<std::uint32_t>(code), 0);
    return false;
  }
  if (g.Get(HotKeyInUse, code) == 0) return false;
  // A key we take that our grab did not take went to someone else: to the
  // focused window (the press came before the grab) or to the program that
  // holds the key. It is theirs; a play too would answer one press twice.
  if (passedOn && HotKeyGrab(code)) return false;
  const std::uint32_t caps = state.CapsLock ? kCapsLockBit : 0;
  d.Post(g.Get(PlayerWindow), lmHotKey, static_cast<std::uint32_t>(code) | caps, static_cast<std::int32_t>(focus));
  return true;
}

void KeyDown(const TGlobView& g, const TEngineEvent& e, TEngineState& state, TDecision& d) {
  const std::uint32_t player = g.Get(PlayerWindow);
  if (e.Vk == kMarkerVk) {
    // A playback wait's marker ends the wait; the one after a play ends the play.
    if (g.Get(WaitPlayback) != 0)
      d.Post(player, lmPlaybackDone, 0, 0);
    else if (g.Get(MacroInUse) != 0)
      d.Post(player, lmMarkerKey, 0, 0);
    return;
  }
  // A character typed as it is (not by a key of the layout) comes without a key.
  bool hotKey = false;
  if (e.Vk != 0) {
    if (const std::uint8_t bit = ModifierBit(e.Vk)) {
      state.Modifiers |= bit;
    } else if (e.Vk == vk::CAPITAL) {
      state.CapsLock = !state.CapsLock;
      d.Post(player, lmCapsLock, state.CapsLock ? 1 : 0, 0);
    } else if (e.Vk == vk::NUMLOCK) {
      state.NumLock = !state.NumLock;
      d.Post(player, lmNumLock, state.NumLock ? 1 : 0, 0);
    } else if (e.Vk == vk::SCROLL) {
      state.ScrollLock = !state.ScrollLock;
      d.Post(player, lmScrollLock, state.ScrollLock ? 1 : 0, 0);
    } else {
      hotKey = Combination(g, ComboOf(state, e.Vk, 0), e.Window, state, !e.Grabbed && !e.Mine, d);
    }
    if (g.Get(WaitKey) != 0) d.Post(player, lmWaitKey, WaitKeyOf(e.Vk), 0);
  }
  // What a hot key typed never reaches a window; with Ctrl, Alt or Win held a
  // key is a command, not typing.
  if (e.Char == 0 || hotKey || state.Ctrl() || state.Alt() || state.Win()) return;
  if (g.Get(WaitText) != 0) d.Post(player, lmWaitText, 0, e.Char);
  // What the tray program types itself is no Snipword of the user's; it
  // may reach the stream only after its play has ended. The key's time tells
  // a Snipword's play which keys came after it.
  if (g.Get(SnipwordsExist) != 0 && !e.Mine)
    d.Post(player, lmSnipwordChar, state.CapsLock ? 2 : 0, static_cast<std::int32_t>(e.Char | (e.TimeMs & 0xFFFFFF) << 8));
}

void ButtonDown(const TGlobView& g, const TEngineEvent& e, const TEngineState& state, TDecision& d) {
  const std::uint32_t player = g.Get(PlayerWindow);
  Combination(g, ComboOf(state, 0, e.Button), e.Window, state, false, d);
  if (g.Get(WaitClick) != 0) d.Post(player, lmWaitClick, e.Button, 0);
  // Mouse-click macros name the buttons by kind: 1 left, 3 right, 2 middle.
  struct TKind {
    TField<TGlobLayout, std::uint8_t> InUse;
    std::uint32_t Msg;
  };
  static constexpr TKind kKinds[] = {{MouseKindInUse, lmClickKind1}, {MouseKind3InUse, lmClickKind3},
                                     {MouseKind2InUse, lmClickKind2}};
  if (e.Button >= 1 && e.Button <= 3) {
    const TKind& kind = kKinds[e.Button - 1];
    if (g.Get(kind.InUse) != 0) {
      const auto at = static_cast<std::uint32_t>(static_cast<std::uint16_t>(e.Y)) |
                      static_cast<std::uint32_t>(static_cast<std::uint16_t>(e.X)) << 16;
      d.Post(player, kind.Msg, e.HitTest, static_cast<std::int32_t>(at));
    }
  }
  // A click moves the caret: what was typed before no longer leads up to it.
  if (g.Get(SnipwordsExist) != 0) d.Post(player, lmSnipwordChar, 1, 0);
}

void WindowChange(const TGlobView& g, const TEngineEvent& e, TEngineState& state, TDecision& d) {
  const std::uint32_t player = g.Get(PlayerWindow);
  if (e.Kind == TEngineEvent::WindowActivated) {
    if (e.Window != 0) d.Post(player, lmWindowActivated, e.Window, 0);
    return;
  }
  if (e.Pid == 0) return;
  // A program counts from its first window to its last; of a program that
  // had its windows before the engine started, every close may be its end.
  int& windows = state.WindowsOfProcess[e.Pid];
  const bool before = windows > 0;
  windows += e.Kind == TEngineEvent::WindowCreated ? 1 : -1;
  const bool after = windows > 0;
  if (!after) state.WindowsOfProcess.erase(e.Pid);
  if (before != after || !before) d.Post(player, lmProgramsChanged, 0, 0);
}

}  // namespace

TDecision DecideEvent(const std::uint8_t* table, const TEngineEvent& e, TEngineState& state) {
  const TGlobView g(table);
  TDecision d;
  bool input = true;
  switch (e.Kind) {
    case TEngineEvent::KeyDown:
      KeyDown(g, e, state, d);
      break;
    case TEngineEvent::KeyUp:
      state.Modifiers &= static_cast<std::uint8_t>(~ModifierBit(e.Vk));
      break;
    case TEngineEvent::ButtonDown:
      ButtonDown(g, e, state, d);
      break;
    case TEngineEvent::ButtonUp:
      break;
    case TEngineEvent::WindowActivated:
    case TEngineEvent::WindowCreated:
    case TEngineEvent::WindowDestroyed:
      WindowChange(g, e, state, d);
      input = false;
      break;
    case TEngineEvent::Motion:
    case TEngineEvent::Wheel:
      break;
  }
  // Only what the user does counts as activity; the marker is ours.
  if (input && !e.Injected && e.Vk != kMarkerVk) {
    d.UserActive = true;
    if (g.Get(IdleFired) != 0) d.Post(g.Get(PlayerWindow), lmUserActive, 0, 0);
  }
  // Messages go only to windows the table names.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < d.Count; ++i)
    if (d.Posts[i].Window != 0) d.Posts[kept++] = d.Posts[i];
  d.Count = kept;
  return d;
}

std::optional<TGrab> HotKeyGrab(int code) {
  const THotKeyCombo c = HotKeyCombo(code);
  if (c.Key == 0 || c.Button != 0 || c.Key > 0xFF) return std::nullopt;
  const std::uint32_t mods = (c.Ctrl ? platform::mod::CONTROL : 0) | (c.Alt ? platform::mod::ALT : 0) |
                             (c.Shift ? platform::mod::SHIFT : 0) | (c.Win ? platform::mod::WIN : 0);
  return TGrab{static_cast<std::uint8_t>(c.Key), mods};
}

std::vector<TGrab> WantedGrabs(const std::uint8_t* table) {
  const TGlobView g(table);
  std::vector<TGrab> grabs;
  if (g.Get(HotKeyEntrySet) != 0) return grabs;
  grabs.push_back({kMarkerVk, 0});
  for (int code = 0; code < kHotKeyCodeCount; ++code)
    if (g.Get(HotKeyInUse, code) != 0)
      if (const std::optional<TGrab> grab = HotKeyGrab(code)) grabs.push_back(*grab);
  return grabs;
}

}  // namespace hook
