#pragma once
// Input: key and mouse synthesis with the meaning of the calls the programs
// were designed around, the keyboard layout, key and lock-key state, grabs
// that take a key or button combination away from the focused window, and
// the stream of input events that the hook library observes.
//
// Contract every backend keeps:
// - Listeners observe; they never swallow. A listener sees every event of
//   the desktop (typed, clicked or synthesised by any program, grabbed ones
//   included, each once) on the next pump of the program that added it,
//   never inside the call that caused it.
// - Taking a combination away from the focused window is a grab, declared in
//   advance. A grabbed combination never reaches the focused window; it posts
//   WM_HOTKEY to the grab's notify window instead. Everything else does reach
//   the focused window. Listeners hear later than the desktop decides: a
//   press that came before a grab was taken reached the window although the
//   grab is there when it is heard. `Grabbed` tells a key press that a grab
//   of the listening program took.
// - Injected input is told by its source: `Injected` is set for events that a
//   program synthesised, and `Mine` for those that this program synthesised
//   itself. Nothing else travels with an event.
// - Synthesis is asynchronous: the events are on their way when the call
//   returns; the focused window receives them as the desktop delivers them.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

namespace platform {

// Key event flags.
constexpr std::uint32_t KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr std::uint32_t KEYEVENTF_KEYUP = 0x0002;
// Mouse event flags.
constexpr std::uint32_t MOUSEEVENTF_MOVE = 0x0001;
constexpr std::uint32_t MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr std::uint32_t MOUSEEVENTF_LEFTUP = 0x0004;
constexpr std::uint32_t MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr std::uint32_t MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr std::uint32_t MOUSEEVENTF_MIDDLEDOWN = 0x0020;
constexpr std::uint32_t MOUSEEVENTF_MIDDLEUP = 0x0040;
constexpr std::uint32_t MOUSEEVENTF_WHEEL = 0x0800;
constexpr std::uint32_t MOUSEEVENTF_ABSOLUTE = 0x8000;
constexpr int kWheelDelta = 120;

// One coordinate of an absolute mouse move (0 … 65535 across the screen) in
// pixels of a screen `extent` wide or high. Rounded to the nearest pixel, so a
// position that a script turned into the scale comes back as the same pixel
// (100 of 1000 is 6553, which must land on 100, not 99).
constexpr int AbsoluteToPixel(std::int32_t v, int extent) {
  if (extent <= 0) return 0;
  const std::int64_t p = (std::int64_t{v} * extent + 32768) / 65536;
  return static_cast<int>(p < 0 ? 0 : p >= extent ? extent - 1 : p);
}

// MapVirtualKey translations.
constexpr std::uint32_t MAPVK_VK_TO_VSC = 0;
constexpr std::uint32_t MAPVK_VSC_TO_VK = 1;
constexpr std::uint32_t MAPVK_VK_TO_CHAR = 2;

// VkKeyScan's high byte: the shift state that produces the character.
constexpr std::uint8_t kScanShift = 1;
constexpr std::uint8_t kScanCtrl = 2;
constexpr std::uint8_t kScanAlt = 4;
constexpr std::uint8_t kScanAltGr = 8;  // the layout's third level, typed with vk::RMENU held

// Grab modifiers: exactly these must be held (lock keys do not matter).
namespace mod {
constexpr std::uint32_t ALT = 0x0001, CONTROL = 0x0002, SHIFT = 0x0004, WIN = 0x0008;
}  // namespace mod

// Virtual keys the programs name.
namespace vk {
constexpr std::uint8_t LBUTTON = 0x01, RBUTTON = 0x02, MBUTTON = 0x04, XBUTTON1 = 0x05, XBUTTON2 = 0x06,
                       BACK = 0x08, TAB = 0x09, RETURN = 0x0D, SHIFT = 0x10, CONTROL = 0x11, MENU = 0x12,
                       PAUSE = 0x13, CAPITAL = 0x14, ESCAPE = 0x1B, SPACE = 0x20, PRIOR = 0x21, NEXT = 0x22,
                       END = 0x23, HOME = 0x24, LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28,
                       EXECUTE = 0x2B, SNAPSHOT = 0x2C, INSERT = 0x2D, DELETE_ = 0x2E, LWIN = 0x5B, RWIN = 0x5C,
                       APPS = 0x5D, NUMPAD0 = 0x60, MULTIPLY = 0x6A, ADD = 0x6B, SUBTRACT = 0x6D,
                       DECIMAL = 0x6E, DIVIDE = 0x6F, F1 = 0x70, F24 = 0x87, NUMLOCK = 0x90, SCROLL = 0x91,
                       LSHIFT = 0xA0, RSHIFT = 0xA1, LCONTROL = 0xA2, RCONTROL = 0xA3, LMENU = 0xA4,
                       RMENU = 0xA5, PACKET = 0xE7;
}  // namespace vk

// One event of the input stream, as the hook library sees it.
struct InputEvent {
  enum class Kind { Key, Mouse };
  Kind Type = Kind::Key;
  // Key events. A character typed with TypeChar comes as vk::PACKET with the
  // character in `Char` (a down and an up event).
  std::uint8_t Vk = 0;
  std::uint8_t Scan = 0;
  bool Up = false;
  std::uint8_t Char = 0;
  // Key presses: the desktop typed the held key again (its repeat); no
  // keyboard pressed it. Told while the stream is followed closely.
  bool Repeat = false;
  // Mouse events: the MOUSEEVENTF_ flags of one action, the cursor position
  // after it in screen pixels, and the wheel delta.
  std::uint32_t MouseFlags = 0;
  Point Pos{};
  std::int32_t WheelDelta = 0;
  // Common.
  std::uint32_t Flags = 0;   // KEYEVENTF_ flags of a key event
  bool Injected = false;     // synthesised by a program, not typed by the user
  bool Mine = false;         // synthesised by the program that listens (implies Injected)
  // Key presses: a grab of the program that listens took the press, so no
  // window received it. The real desktop tells it only of presses the
  // program did not synthesise itself.
  bool Grabbed = false;
  std::uint32_t TimeMs = 0;  // tick count when it happened
};

// Observes the input stream (see above).
using InputListener = std::function<void(const InputEvent&)>;

// A key state per virtual key: high bit down, low bit toggled (lock keys).
using KeyboardState = std::array<std::uint8_t, 256>;

// A character for each character (Windows-1252): what the focused window
// receives in place of what the layout produced. table[c] == c keeps c.
using KeyRemapTable = std::array<std::uint8_t, 256>;

class InputService {
 public:
  virtual ~InputService() = default;

  // --- synthesis (marked Injected, and Mine for this program) ---
  // The key is chosen by `vk`; `scan` travels in the stream where the
  // desktop keeps it (0: the layout's own scan code).
  virtual void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) = 0;
  // With MOUSEEVENTF_ABSOLUTE, dx and dy are on the 0 … 65535 scale of the
  // primary screen; otherwise they are relative pixels.
  virtual void MouseEvent(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data) = 0;
  // Types one Windows-1252 character that the layout cannot produce
  // (VkKeyScan gave -1), as a press and release; the focused window receives
  // exactly that character. False for a character that cannot be typed at
  // all (control characters other than Tab and Enter, and 1252's unused
  // codes). Meant for what VkKeyScan cannot produce; other characters arrive
  // the same way.
  virtual bool TypeChar(std::uint8_t c) = 0;
  // The text about to be typed, from the character typed next: a backend that
  // must prepare for characters (TypeChar's) may prepare for several at once.
  // Only a hint: what is typed is what the calls ask for, whatever came here.
  virtual void TypeAhead(std::string_view /*text*/) {}
  virtual bool SetCursorPos(int x, int y) = 0;
  virtual Point GetCursorPos() = 0;

  // --- the keyboard layout (the current one, without the remap table) ---
  // Low byte the virtual key, high byte the kScan* shift state; -1 when the
  // layout cannot produce the character.
  virtual std::int16_t VkKeyScan(char c) = 0;
  virtual std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) = 0;
  // The characters (Windows-1252, none to two) that the key gives with the
  // key state `keys` (Shift, Ctrl, Alt, AltGr and Caps Lock count); empty
  // for keys that give no character. Changes no state.
  virtual std::string ToAscii(std::uint8_t vk, std::uint8_t scan, const KeyboardState& keys) = 0;

  // --- state ---
  // High bit: the key is down; low bit: the key is toggled (lock keys; Scroll
  // Lock is tracked by the backend where the system keeps no state for it).
  virtual std::int16_t GetKeyState(int vk) = 0;
  virtual std::int16_t GetAsyncKeyState(int vk) = 0;
  virtual KeyboardState GetKeyboardState() = 0;
  // Sets a lock key (vk::CAPITAL, vk::NUMLOCK, vk::SCROLL) on or off; false
  // for another key or when the desktop refused.
  virtual bool SetLockState(std::uint8_t vk, bool on) = 0;
  virtual bool MouseButtonsSwapped() = 0;
  // Tick count (as ClockService::TickCount) of the last input of any kind,
  // typed or synthesised.
  virtual std::uint32_t LastInputTick() = 0;

  // --- the stream ---
  virtual int AddInputListener(InputListener listener) = 0;
  virtual void RemoveInputListener(int id) = 0;
  // While on, the stream also carries what a record of the user's actions
  // needs and the input devices alone do not tell: each repeat the desktop
  // types of a held key (InputEvent::Repeat), and every place the pointer
  // goes, whatever moved it (another program's warp, an absolute device).
  // It costs the desktop a little for every event: on only while a capture
  // records.
  virtual void FollowClosely(bool on) { (void)on; }

  // --- grabs ---
  // Takes the key `vk` with exactly `modifiers` (mod:: bits) held, whatever
  // the lock keys, away from the focused window: each press posts WM_HOTKEY
  // to `notify` (one of this program's windows) with wParam = id and lParam
  // = modifiers | vk << 16; press and release never reach the focused
  // window. An id this program already uses is replaced. False when another
  // program holds the combination or the desktop refuses it. Grabs go when
  // the program ends.
  virtual bool GrabKey(int id, std::uint8_t vk, std::uint32_t modifiers, Hwnd notify) = 0;
  virtual bool UngrabKey(int id) = 0;
  // The same for a mouse button (vk::LBUTTON, RBUTTON, MBUTTON, XBUTTON1,
  // XBUTTON2): WM_HOTKEY carries the button's virtual key.
  virtual bool GrabButton(int id, std::uint8_t button, std::uint32_t modifiers, Hwnd notify) = 0;
  virtual bool UngrabButton(int id) = 0;
  // The ids of this program's grabs that a change of the keyboard layout has
  // left holding nothing since the last call (the key moved to a place that
  // another program holds with those modifiers). They are grabs no more:
  // asking for them again is the only way to have them back.
  virtual std::vector<int> TakeLostGrabs() = 0;
  // Whether the keyboard map gives the key `vk` with exactly `modifiers`
  // (mod:: bits) held to the desktop itself: on X11 an action of the server
  // (a switch to another console, the end of the server, a change of video
  // mode), whose presses neither a grab nor any window ever sees. A grab of
  // it is granted all the same. False where the desktop keeps no key.
  virtual bool KeptByDesktop(std::uint8_t vk, std::uint32_t modifiers) {
    (void)vk, (void)modifiers;
    return false;
  }

  // --- holding the user's keys back ---
  // While a hold lasts, the keys the user presses (on a keyboard, or
  // synthesised by another program) reach no window, and what this program
  // synthesises does; when it ends they arrive, in the order pressed, after
  // all of that. Keys down when the hold begins are let go first (those of
  // another program's synthesis) or count as up from then on, so nothing the
  // program types meets a key still held; nothing typed is lost or doubled.
  // The modifiers among them (Shift, Ctrl, Alt, AltGr) are down again for the
  // keys that follow the hold, as they were when the user typed them.
  // `afterTick` and `afterChar` name the key the hold answers (the low 24
  // bits of its InputEvent::TimeMs, and what it typed): keys the user typed after it that reached a window
  // before the hold began are typed again when it ends, ahead of the keys
  // held, and the number of characters they typed comes back, for the caller
  // to erase them first. -1, and no hold, where the desktop cannot hold keys;
  // kTypedPastErasing, and no hold, when one of those keys cannot be taken
  // back by erasing (Enter, Tab, Backspace, a chord): everything typed before
  // it stays as it is.
  // A hold is short, and while it lasts the program asks the desktop for
  // nothing but this service's synthesis: on X11 the server is grabbed, and
  // a reply awaited on another connection would never come.
  static constexpr int kTypedPastErasing = -2;
  virtual int HoldUserKeys(std::uint32_t afterTick, std::uint8_t afterChar) {
    (void)afterTick, (void)afterChar;
    return -1;
  }
  // Ends a hold; nothing when none lasts.
  virtual void ReleaseUserKeys() {}
  // How long the hold, so far, waited for the window to read what was typed
  // before a key could carry another character: the hold's time for the
  // text is the rest.
  virtual std::uint32_t HoldWaitMs() const { return 0; }

  // --- remapping ---
  // Installs the table for every character that a key produces through the
  // layout in any window, typed or synthesised by key (TypeChar's characters
  // arrive as they are); replaces an earlier table. Removed by ClearKeyRemap
  // (from any program) or when the installing program ends.
  virtual bool SetKeyRemap(const KeyRemapTable& table) = 0;
  virtual void ClearKeyRemap() = 0;
};

}  // namespace platform
