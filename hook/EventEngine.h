#pragma once
// The hook library's decisions, apart from any desktop: given the activation
// table, one input or window event and what the engine remembers of earlier
// events, which messages go to which of our windows; and given the table
// alone, which key combinations the library takes away from the focused
// window. The platform part (HookEngine) only feeds events in and carries the
// results out, so tests drive this routine with tables of events.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace hook {

inline constexpr std::uint32_t kWmUser = 0x0400;

// What the library posts, WM_USER + n.
enum TLibraryMessage : std::uint32_t {
  lmHotKeyEntry = kWmUser + 1,   // a hot-key code for the entry window
  lmHotKey = kWmUser + 2,        // a hot key in use: code (| 0x8000 Caps Lock), focused window
  lmSnipwordChar = kWmUser + 6,  // typing: wParam 1 reset, 2 Caps Lock on; lParam the character, above it
                                 // the low 24 bits of its key's time
  lmWindowActivated = kWmUser + 7,
  lmCapsLock = kWmUser + 9,
  lmMarkerKey = kWmUser + 12,     // the marker key came through after a play
  lmProgramsChanged = kWmUser + 13,
  lmWaitClick = kWmUser + 14,     // 1 left, 2 right, 3 middle
  lmWaitKey = kWmUser + 15,       // the virtual key
  lmWaitText = kWmUser + 16,      // lParam the character
  lmPlaybackDone = kWmUser + 17,  // the marker key came through in a playback wait
  lmUserActive = kWmUser + 18,    // the user is back after the idle macro fired
  lmClickKind1 = kWmUser + 22,    // left
  lmClickKind3 = kWmUser + 23,    // right
  lmClickKind2 = kWmUser + 24,    // middle
  lmNumLock = kWmUser + 25,
  lmScrollLock = kWmUser + 26,
};

// Set in a hot-key message's code when Caps Lock was on.
inline constexpr std::uint32_t kCapsLockBit = 0x8000;
// The key the player presses after a play and in a playback wait, so that the
// library can tell when everything sent before it has come through.
inline constexpr std::uint8_t kMarkerVk = 0x2B;  // Execute

// One event as the engine sees it.
struct TEngineEvent {
  enum TKind : std::uint8_t {
    KeyDown,
    KeyUp,
    ButtonDown,
    ButtonUp,
    WindowActivated,
    WindowCreated,
    WindowDestroyed,
    // Heard by a capture only.
    Motion,
    Wheel,
  };
  TKind Kind = KeyDown;
  std::uint8_t Vk = 0;      // keys
  std::uint8_t Char = 0;    // the character a key typed; 0 none
  std::uint8_t Button = 0;  // buttons: 1 left, 2 right, 3 middle
  bool Injected = false;    // synthesised by a program, not done by the user
  bool Mine = false;        // synthesised by the program the engine runs in (a macro playing)
  bool Grabbed = false;     // key presses: a grab of ours took it, so the focused window never saw it
  std::int16_t X = 0, Y = 0;  // buttons, motions and wheel turns: the screen position
  std::int16_t WheelDelta = 0;  // wheel turns: 120 a notch, forward positive
  std::uint8_t HitTest = 0;   // buttons: the part of the window under the cursor
  std::uint32_t Window = 0;   // keys and buttons: the focused window; windows: the window
  std::uint32_t Pid = 0;      // windows: the window's process
  std::uint32_t TimeMs = 0;   // keys: the tick count when it happened
};

// What the engine remembers between events.
struct TEngineState {
  // Held modifier keys, one bit each, left and right apart.
  enum TModifierBit : std::uint8_t {
    LShift = 0x01, RShift = 0x02, LCtrl = 0x04, RCtrl = 0x08, LAlt = 0x10, RAlt = 0x20, LWin = 0x40, RWin = 0x80,
  };
  std::uint8_t Modifiers = 0;
  bool Shift() const { return (Modifiers & (LShift | RShift)) != 0; }
  bool Ctrl() const { return (Modifiers & (LCtrl | RCtrl)) != 0; }
  bool Alt() const { return (Modifiers & (LAlt | RAlt)) != 0; }
  bool Win() const { return (Modifiers & (LWin | RWin)) != 0; }
  bool CapsLock = false;
  bool NumLock = false;
  bool ScrollLock = false;
  // Top-level windows per process, to tell when a program starts or ends.
  std::unordered_map<std::uint32_t, int> WindowsOfProcess;
};

struct TPost {
  std::uint32_t Window = 0;
  std::uint32_t Msg = 0;
  std::uint32_t WParam = 0;
  std::int32_t LParam = 0;
  friend bool operator==(const TPost&, const TPost&) = default;
};

struct TDecision {
  static constexpr std::size_t kMaxPosts = 6;
  std::array<TPost, kMaxPosts> Posts{};
  std::size_t Count = 0;
  // The user did something: the library's idle time starts again from 0 and
  // its fired flag goes, so that the idle macro may fire again.
  bool UserActive = false;
  void Post(std::uint32_t window, std::uint32_t msg, std::uint32_t wp, std::int32_t lp) {
    if (Count < kMaxPosts) Posts[Count++] = {window, msg, wp, lp};
  }
  const TPost* begin() const { return Posts.data(); }
  const TPost* end() const { return Posts.data() + Count; }
};

// Decides one event against the table `table` (the 19793 bytes of the
// activation table) and updates the state.
TDecision DecideEvent(const std::uint8_t* table, const TEngineEvent& event, TEngineState& state);

// A key combination the library takes away from the focused window.
struct TGrab {
  std::uint8_t Vk = 0;
  std::uint32_t Modifiers = 0;  // platform::mod bits
  friend bool operator==(const TGrab&, const TGrab&) = default;
  friend auto operator<=>(const TGrab&, const TGrab&) = default;
};

// The grab that takes hot-key code `code`; none for a mouse button or a code
// whose key the desktop cannot take.
std::optional<TGrab> HotKeyGrab(int code);

// The grabs the table asks for, in a fixed order: none while a hot-key entry
// window is registered (it must see every key); otherwise the marker key and
// the key of every hot-key code marked in use. Mouse buttons are never taken.
std::vector<TGrab> WantedGrabs(const std::uint8_t* table);

}  // namespace hook
