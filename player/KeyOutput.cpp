// Keystrokes and mouse actions: keys go out one event at a time with the
// scan code the layout gives them, characters through the layout's key and
// shift state, and what the layout cannot type through the desktop's own
// character typing; mouse moves go on the absolute 0 … 65535 scale.
#include <cmath>

#include "forms/Context.h"
#include "player/Player.h"

namespace player {
namespace {

using platform::vk::CONTROL;
using platform::vk::MENU;
using platform::vk::SHIFT;

// The characters 128 … 255 of the OEM code page (437) as Windows-1252 bytes;
// 0 where Windows-1252 has no such character (box drawing, most Greek).
constexpr std::uint8_t kOemTo1252[128] = {
    0xC7, 0xFC, 0xE9, 0xE2, 0xE4, 0xE0, 0xE5, 0xE7, 0xEA, 0xEB, 0xE8, 0xEF, 0xEE, 0xEC, 0xC4, 0xC5,  // 80
    0xC9, 0xE6, 0xC6, 0xF4, 0xF6, 0xF2, 0xFB, 0xF9, 0xFF, 0xD6, 0xDC, 0xA2, 0xA3, 0xA5, 0x00, 0x83,  // 90
    0xE1, 0xED, 0xF3, 0xFA, 0xF1, 0xD1, 0xAA, 0xBA, 0xBF, 0x00, 0xAC, 0xBD, 0xBC, 0xA1, 0xAB, 0xBB,  // A0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // B0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // C0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // D0
    0x00, 0xDF, 0x00, 0x00, 0x00, 0x00, 0xB5, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // E0
    0x00, 0xB1, 0x00, 0x00, 0x00, 0x00, 0xF7, 0x00, 0xB0, 0x00, 0xB7, 0x00, 0x00, 0xB2, 0x00, 0xA0,  // F0
};

}  // namespace

void TPlayer::PostVKey(std::uint8_t key, bool up) {
  auto& input = platform_.Input();
  const auto scan = static_cast<std::uint8_t>(input.MapVirtualKey(key, platform::MAPVK_VK_TO_VSC));
  input.KeybdEvent(key, scan, up ? platform::KEYEVENTF_KEYUP : 0);
}

void TPlayer::ReleaseModifiers(PlayLevel& level) {
  if (level.ShiftPressed) {
    PostVKey(SHIFT, true);
    level.ShiftPressed = false;
  }
  if (level.CtrlPressed) {
    PostVKey(CONTROL, true);
    level.CtrlPressed = false;
  }
  if (level.AltPressed) {
    PostVKey(MENU, true);
    level.AltPressed = false;
  }
}

void TPlayer::TypeChar(PlayLevel& level, unsigned char c) {
  if (State.KeystrokeDelayOn) KeyDelay(State.KeystrokeDelay);
  auto& input = platform_.Input();
  const std::int16_t scan = input.VkKeyScan(static_cast<char>(c));
  const int shiftState = scan == -1 ? -1 : (scan >> 8) & 0xFF;
  // The shift states a key can be typed with here: none, Shift, Ctrl,
  // Ctrl+Alt and Shift+Ctrl+Alt. Whatever else the layout needs (its AltGr
  // level), and every character it lacks, the desktop types as that
  // character: above 127 that is what the Alt + keypad code was for.
  if (shiftState != 0 && shiftState != 1 && shiftState != 2 && shiftState != 6 && shiftState != 7) {
    // Control characters and the codes 1252 leaves unused type nothing.
    input.TypeChar(c);
    return;
  }
  if (shiftState & platform::kScanShift) {
    PostVKey(SHIFT, false);
    level.ShiftPressed = true;
  }
  if (shiftState & platform::kScanCtrl) {
    PostVKey(CONTROL, false);
    level.CtrlPressed = true;
  }
  if (shiftState & platform::kScanAlt) {
    PostVKey(MENU, false);
    level.AltPressed = true;
  }
  const auto key = static_cast<std::uint8_t>(scan & 0xFF);
  PostVKey(key, false);
  PostVKey(key, true);
  ReleaseModifiers(level);
}

void TPlayer::TypeAltCode(PlayLevel& level, std::string_view digits, bool windowsCode) {
  // An Alt code names a character: the four-digit form one of Windows-1252,
  // the three-digit form one of the OEM code page. It is typed as that
  // character, the way the same character in the text is; Alt with keypad
  // keys would reach the program in front as Alt+Insert, Alt+Down and so on.
  unsigned code = 0;
  for (char d : digits) {
    if (d < '0' || d > '9') return;
    code = code * 10 + static_cast<unsigned>(d - '0');
  }
  if (code == 0 || code > 255) return;
  const unsigned c = windowsCode || code < 128 ? code : kOemTo1252[code - 128];
  if (c != 0) TypeChar(level, static_cast<unsigned char>(c));
}

void TPlayer::PressNamedKey(PlayLevel& level, std::uint8_t key) {
  if (State.KeystrokeDelayOn) KeyDelay(State.KeystrokeDelay);
  PostVKey(key, false);
  PostVKey(key, true);
  ReleaseModifiers(level);
}

void TPlayer::ReadLockStates() {
  // One reading of the keyboard for the three: every play starts with it.
  const platform::KeyboardState keys = platform_.Input().GetKeyboardState();
  State.CapsLockOn = (keys[platform::vk::CAPITAL] & 1) != 0;
  State.NumLockOn = (keys[platform::vk::NUMLOCK] & 1) != 0;
  State.ScrollLockOn = (keys[platform::vk::SCROLL] & 1) != 0;
}

void TPlayer::PressLockKey(std::uint8_t key) {
  PostVKey(key, false);
  PostVKey(key, true);
}

void TPlayer::SetLockKey(int n) {
  // Lets the desktop settle so that the lock states read are current.
  PauseForNoSpeed(0.1);
  if (n < 1 || n > 6) return;
  ReadLockStates();
  static constexpr std::uint8_t kKeys[] = {platform::vk::CAPITAL, platform::vk::NUMLOCK, platform::vk::SCROLL};
  const bool states[] = {State.CapsLockOn, State.NumLockOn, State.ScrollLockOn};
  const int which = (n - 1) / 2;
  const bool wantOn = n % 2 == 1;
  if (states[which] != wantOn) PressLockKey(kKeys[which]);
}

void TPlayer::MouseAction(std::initializer_list<std::uint32_t> events, std::int32_t data) {
  if (State.MouseDelayOn) KeyDelay(State.MouseDelay);
  constexpr std::uint32_t kPresses = platform::MOUSEEVENTF_LEFTDOWN | platform::MOUSEEVENTF_RIGHTDOWN |
                                     platform::MOUSEEVENTF_MIDDLEDOWN;
  for (std::uint32_t flags : events) {
    // A press may bring the window under it forward: what reads the
    // foreground next waits for the window manager to have done so.
    if (flags & kPresses) clickedAt_ = platform_.Input().GetCursorPos();
    platform_.Input().MouseEvent(flags, 0, 0, data);
  }
}

void TPlayer::MoveMouseTo(double x, double y) {
  const auto& screen = forms_.Screen();
  // The integer part, as the absolute scale has no fractions; values far off
  // the screen stay within the event's range.
  auto scale = [](double v, double factor) {
    const double s = std::trunc(v * factor);
    if (!(s == s)) return std::int32_t{0};
    return static_cast<std::int32_t>(std::fmax(-2147483648.0, std::fmin(2147483647.0, s)));
  };
  const std::int32_t ax = scale(x, screen.ScreenXFactor), ay = scale(y, screen.ScreenYFactor);
  if (State.MouseDelayOn) KeyDelay(State.MouseDelay);
  platform_.Input().MouseEvent(platform::MOUSEEVENTF_MOVE | platform::MOUSEEVENTF_ABSOLUTE, ax, ay, 0);
}

std::optional<platform::Point> TPlayer::ForegroundCorner() {
  auto& windows = platform_.Windows();
  platform::Hwnd front = ForegroundWindow();
  // Between one window going and the next coming forward the window manager
  // has none in front for a moment: the move waits for one.
  if (front == platform::kNoWindow)
    windows.PumpUntil(
        [&] { return State.AbortFlag || (front = windows.GetForegroundWindow()) != platform::kNoWindow; },
        kFrontWaitMs);
  if (const auto rect = front != platform::kNoWindow ? windows.GetWindowRect(front) : std::nullopt)
    return platform::Point{rect->Left, rect->Top};
  // The screen's corner would be no window's: the move is not made, and said.
  if (!State.AbortFlag) ReportError("Error", "Could not move the mouse relative to the active window.");
  return std::nullopt;
}

void TPlayer::MoveMouseToCaret() {
  if (State.MouseDelayOn) KeyDelay(State.MouseDelay);
  // Only our own windows tell their caret; a foreign one reports none.
  const auto caret = platform_.Windows().GetCaretScreenPos();
  if (!caret) {
    ReportError("Error", "Could not move the mouse to the location of the caret.");
    return;
  }
  platform_.Input().SetCursorPos(caret->X, caret->Y);
}

}  // namespace player
