/*
 * Runs keyboard and mouse input, whether synthesised by programs or injected as the user's,
 * through two private funnels, Key and Mouse. The program entry points log an effect and pass
 * their pid as the source; the user ones pass 0 and log nothing. Both funnels stamp the tick count
 * and publish the event to the listeners; Key updates the key state before that, Mouse the cursor
 * and buttons after it. Grabs are matched against this shared key state, and a key event that
 * neither a grab nor the desktop takes goes on to the windows with the character it types, if any.
 */
#include "platform/sim/SimInput.h"

#include <algorithm>

#include "platform/sim/Effects.h"
#include "platform/sim/SimMessages.h"
#include "platform/sim/SimWindows.h"
#include "platform/sim/VirtualClock.h"

namespace platform::sim {
namespace {

bool IsLockKey(std::uint8_t key) { return key == vk::CAPITAL || key == vk::NUMLOCK || key == vk::SCROLL; }

struct ButtonFlags {
  std::uint8_t Vk;
  std::uint32_t Down, Up;
};
// In the order of MouseButton, whose value UserButton uses as the index: Right is 1, so it must
// stay the second row.
constexpr ButtonFlags kButtons[] = {
    {vk::LBUTTON, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
    {vk::RBUTTON, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
    {vk::MBUTTON, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP},
};

}  // namespace

void InputDevice::KeybdEvent(std::uint32_t pid, std::uint8_t key, std::uint8_t scan, std::uint32_t flags) {
  // The last field is the character, which TypeChar fills in; a plain key event has none.
  effects_.Add(pid, KeyEffect{key, scan, flags, 0});
  InputEvent e;
  e.Type = InputEvent::Kind::Key;
  e.Vk = key;
  e.Scan = scan;
  e.Up = (flags & KEYEVENTF_KEYUP) != 0;
  e.Flags = flags;
  e.Injected = true;
  Key(e, pid);
}

// Sends a PACKET press and release that carry the character itself, so Key bypasses the composer
// and the remap table. A refused character returns false before anything is logged or sent; a line
// feed is refused too, since Enter is '\r' here.
bool InputDevice::TypeChar(std::uint32_t pid, std::uint8_t c) {
  // Control characters other than Tab and Enter, and the codes that
  // Windows-1252 leaves unused, are no characters one could type.
  const bool control = c < 0x20 && c != '\t' && c != '\r';
  if (control || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return false;
  for (bool up : {false, true}) {
    const std::uint32_t flags = up ? KEYEVENTF_KEYUP : 0;
    effects_.Add(pid, KeyEffect{vk::PACKET, 0, flags, c});
    InputEvent e;
    e.Type = InputEvent::Kind::Key;
    e.Vk = vk::PACKET;
    e.Char = c;
    e.Up = up;
    e.Flags = flags;
    e.Injected = true;
    Key(e, pid);
  }
  return true;
}

void InputDevice::MouseEvent(std::uint32_t pid, std::uint32_t flags, std::int32_t dx, std::int32_t dy,
                             std::int32_t data) {
  effects_.Add(pid, MouseEffect{flags, dx, dy, data});
  InputEvent e;
  e.Type = InputEvent::Kind::Mouse;
  e.MouseFlags = flags;
  // Buttons and wheel turns happen where the cursor is; a move replaces this below.
  e.Pos = cursor_;
  if (flags & MOUSEEVENTF_MOVE) {
    const Size screen = windows_.ScreenSize();
    if (flags & MOUSEEVENTF_ABSOLUTE)
      e.Pos = {AbsoluteToPixel(dx, screen.Width), AbsoluteToPixel(dy, screen.Height)};
    else
      e.Pos = {cursor_.X + dx, cursor_.Y + dy};
  }
  // The effect holds dx and dy as given, while the event carries a pixel position inside the
  // screen, even for a relative move.
  e.Pos = Clamp(e.Pos);
  if (flags & MOUSEEVENTF_WHEEL) e.WheelDelta = data;
  e.Injected = true;
  Mouse(e, pid);
}

// Moves the cursor without making an event: listeners hear nothing and the last input tick stays
// as it was. The effect holds the point asked for, cursor_ the clamped one.
bool InputDevice::SetCursorPos(std::uint32_t pid, int x, int y) {
  effects_.Add(pid, CursorEffect{{x, y}});
  cursor_ = Clamp({x, y});
  return true;
}

Point InputDevice::Clamp(Point p) const {
  const Size screen = windows_.ScreenSize();
  // On a screen 800 pixels wide an X of 900 becomes 799. The inner max keeps the upper bound from
  // falling to -1 on an empty screen, as std::clamp needs its bounds in order.
  return {std::clamp(p.X, 0, std::max(screen.Width - 1, 0)), std::clamp(p.Y, 0, std::max(screen.Height - 1, 0))};
}

void InputDevice::UserKey(std::uint8_t key, bool down) {
  InputEvent e;
  e.Type = InputEvent::Kind::Key;
  e.Vk = key;
  e.Scan = static_cast<std::uint8_t>(us_layout::MapVirtualKey(key, MAPVK_VK_TO_VSC));
  e.Up = !down;
  e.Flags = down ? 0 : KEYEVENTF_KEYUP;
  // Pressed again while held: the keyboard's repeat.
  e.Repeat = down && down_[key];
  Key(e, 0);
}

void InputDevice::UserType(std::string_view text) {
  auto press = [this](std::uint8_t key) {
    UserKey(key, true);
    UserKey(key, false);
  };
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const std::int16_t scan = us_layout::VkKeyScan(c);
    if (scan == -1) {
      // Character 233 gives the digits 0, 2, 3, 3. Smaller codes are padded with zeros, so four
      // digits are pressed whatever the code.
      const char digits[] = {'0', static_cast<char>('0' + c / 100), static_cast<char>('0' + c / 10 % 10),
                             static_cast<char>('0' + c % 10)};
      UserKey(vk::MENU, true);
      for (char d : digits) press(static_cast<std::uint8_t>(vk::NUMPAD0 + (d - '0')));
      UserKey(vk::MENU, false);
      continue;
    }
    // The high byte holds the modifiers and the low byte the key: 0x0141 means Shift (bit 0) held
    // around key 0x41. Bits 1 and 2 are Control and Alt, which fixes the order of the array; the
    // modifiers are let go in reverse order.
    const int shiftState = scan >> 8;
    const std::uint8_t modifiers[] = {vk::SHIFT, vk::CONTROL, vk::MENU};
    for (int i = 0; i < 3; ++i)
      if (shiftState & (1 << i)) UserKey(modifiers[i], true);
    press(static_cast<std::uint8_t>(scan & 0xFF));
    for (int i = 2; i >= 0; --i)
      if (shiftState & (1 << i)) UserKey(modifiers[i], false);
  }
}

void InputDevice::UserMove(int x, int y) {
  InputEvent e;
  e.Type = InputEvent::Kind::Mouse;
  e.MouseFlags = MOUSEEVENTF_MOVE;
  e.Pos = Clamp({x, y});
  Mouse(e, 0);
}

void InputDevice::UserButton(MouseButton button, bool down) {
  const ButtonFlags& b = kButtons[static_cast<int>(button)];
  InputEvent e;
  e.Type = InputEvent::Kind::Mouse;
  e.MouseFlags = down ? b.Down : b.Up;
  e.Pos = cursor_;
  Mouse(e, 0);
}

void InputDevice::UserClick(int x, int y, MouseButton button) {
  UserMove(x, y);
  UserButton(button, true);
  UserButton(button, false);
}

void InputDevice::UserWheel(int delta) {
  InputEvent e;
  e.Type = InputEvent::Kind::Mouse;
  e.MouseFlags = MOUSEEVENTF_WHEEL;
  e.Pos = cursor_;
  e.WheelDelta = delta;
  Mouse(e, 0);
}

// The callback sets the marks for each listener: one injected event is Mine to the program that
// sent it and not to the others. A grabber of 0 means no grab, so it must not match a listener
// whose pid is 0.
void InputDevice::Publish(const InputEvent& e, std::uint32_t source, std::uint32_t grabber) {
  listeners_.Publish(e, [source, grabber](InputEvent& heard, std::uint32_t listener) {
    heard.Mine = heard.Injected && listener == source;
    heard.Grabbed = grabber != 0 && listener == grabber;
  });
}

// Alt, Control and Shift are read from their generic entries, which ApplyKey keeps in step with
// the left and right keys. The Windows key has no generic entry, so both sides are tested.
std::uint32_t InputDevice::HeldModifiers() const {
  std::uint32_t mods = 0;
  if (down_[vk::MENU]) mods |= mod::ALT;
  if (down_[vk::CONTROL]) mods |= mod::CONTROL;
  if (down_[vk::SHIFT]) mods |= mod::SHIFT;
  if (down_[vk::LWIN] || down_[vk::RWIN]) mods |= mod::WIN;
  return mods;
}

// The modifiers must match exactly: a grab of Ctrl+A does not take Ctrl+Shift+A. When one program
// grabs a combination under two ids, the first in the list wins. The result points into grabs_, so
// it must be used before that vector changes.
const InputDevice::GrabRec* InputDevice::GrabTaking(bool button, std::uint8_t key) const {
  const std::uint32_t mods = HeldModifiers();
  for (const GrabRec& g : grabs_)
    if (g.Button == button && g.Vk == key && g.Modifiers == mods) return &g;
  return nullptr;
}

void InputDevice::TellGrab(const GrabRec& g) {
  // Modifiers go in the low word and the key in the high one: key 0x41 with modifiers 6 gives
  // 0x00410006.
  messages_.Post(0, g.Notify, WM_HOTKEY, static_cast<WParam>(g.Id), static_cast<LParam>(g.Modifiers | g.Vk << 16));
}

bool InputDevice::KeptByDesktop(std::uint8_t key, std::uint32_t modifiers) const {
  return std::find(kept_.begin(), kept_.end(), std::pair(key, modifiers)) != kept_.end();
}

bool InputDevice::Grab(std::uint32_t pid, bool button, int id, std::uint8_t key, std::uint32_t modifiers,
                       Hwnd notify) {
  const WindowRec* target = windows_.Find(notify);
  if (!target || target->Pid != pid || key == 0 || (modifiers & ~(mod::ALT | mod::CONTROL | mod::SHIFT | mod::WIN)))
    return false;
  for (const GrabRec& g : grabs_)
    if (g.Pid != pid && g.Button == button && g.Vk == key && g.Modifiers == modifiers) return false;
  // Replaces the program's earlier grab of the same id. This comes after the checks, so a refused
  // call leaves the old grab in force.
  Ungrab(pid, button, id);
  grabs_.push_back({pid, button, id, key, modifiers, notify});
  return true;
}

void InputDevice::LoseGrabs(bool button, std::uint8_t vk, std::uint32_t modifiers) {
  std::erase_if(grabs_, [&](const GrabRec& g) {
    const bool lost = g.Button == button && g.Vk == vk && g.Modifiers == modifiers;
    if (lost) lost_.push_back(g);
    return lost;
  });
}

// Hands over each lost grab once: the records are dropped as they are read, so a second call
// returns an empty list unless LoseGrabs has run in between.
std::vector<int> InputDevice::LostGrabs(std::uint32_t pid) {
  std::vector<int> ids;
  std::erase_if(lost_, [&](const GrabRec& g) {
    if (g.Pid == pid) ids.push_back(g.Id);
    return g.Pid == pid;
  });
  return ids;
}

bool InputDevice::Ungrab(std::uint32_t pid, bool button, int id) {
  return std::erase_if(grabs_, [&](const GrabRec& g) { return g.Pid == pid && g.Button == button && g.Id == id; }) > 0;
}

bool InputDevice::SetRemap(std::uint32_t pid, const std::optional<KeyRemapTable>& table) {
  // One table serves the whole desktop: a new one replaces that of another program, and the owner
  // is kept so that ProgramEnded knows whose it is.
  remap_ = table;
  remapOwner_ = table ? pid : 0;
  return true;
}

// Leaves grabbedDown_ alone, so a key still held under one of the program's grabs has its release
// swallowed as well. A remap table that another program has set since stays in force.
void InputDevice::ProgramEnded(std::uint32_t pid) {
  listeners_.RemoveOf(pid);
  std::erase_if(grabs_, [pid](const GrabRec& g) { return g.Pid == pid; });
  std::erase_if(lost_, [pid](const GrabRec& g) { return g.Pid == pid; });
  if (remap_ && remapOwner_ == pid) SetRemap(pid, std::nullopt);
}

bool InputDevice::SetLockState(std::uint32_t pid, std::uint8_t key, bool on) {
  if (!IsLockKey(key)) return false;
  // Set directly, with no key event: neither listeners nor windows hear of it.
  toggled_[key] = on;
  effects_.Add(pid, LockEffect{key, on});
  return true;
}

KeyboardState InputDevice::Keyboard() const {
  KeyboardState keys{};
  for (int i = 0; i < 256; ++i) keys[i] = static_cast<std::uint8_t>((down_[i] ? 0x80 : 0) | (toggled_[i] ? 1 : 0));
  return keys;
}

void InputDevice::SetDown(std::uint8_t key, bool down) {
  // A lock flips on the change from up to down, so the repeats of a held key leave it alone.
  if (down && !down_[key] && IsLockKey(key)) toggled_[key] = !toggled_[key];
  down_[key] = down;
}

void InputDevice::ApplyKey(const InputEvent& e) {
  // The generic modifier is down while either side is; a generic key event
  // presses the side its scan code or extended flag names.
  struct Family {
    std::uint8_t Generic, Left, Right;
  };
  static constexpr Family kFamilies[] = {
      {vk::SHIFT, vk::LSHIFT, vk::RSHIFT}, {vk::CONTROL, vk::LCONTROL, vk::RCONTROL}, {vk::MENU, vk::LMENU, vk::RMENU}};
  for (const Family& f : kFamilies) {
    if (e.Vk != f.Generic && e.Vk != f.Left && e.Vk != f.Right) continue;
    std::uint8_t side = e.Vk;
    if (e.Vk == f.Generic) {
      const bool right = f.Generic == vk::SHIFT ? e.Scan == 0x36 : (e.Flags & KEYEVENTF_EXTENDEDKEY) != 0;
      side = right ? f.Right : f.Left;
    }
    SetDown(side, !e.Up);
    // Letting go of one Shift while the other is held leaves the generic Shift down.
    down_[f.Generic] = down_[f.Left] || down_[f.Right];
    return;
  }
  SetDown(e.Vk, !e.Up);
}

void InputDevice::Key(InputEvent e, std::uint32_t source) {
  e.TimeMs = lastInput_ = clock_.TickCount();
  // Must come before the grab tests, which read the held modifiers from this state. It also means
  // that a lock key flips even when a grab takes its press.
  ApplyKey(e);
  // A grabbed press and its release never reach the focused window; the
  // grab's owner hears that its grab took the press, and then (as on the
  // real desktop) gets the grab's notification.
  const bool kept = !e.Up && KeptByDesktop(e.Vk, HeldModifiers());
  const GrabRec* grab = e.Up || kept ? nullptr : GrabTaking(false, e.Vk);
  Publish(e, source, grab ? grab->Pid : 0);
  if (grab) TellGrab(*grab);
  if (grab || kept) grabbedDown_[e.Vk] = true;
  // Once a press was taken, its repeats are swallowed too until the release, even if the modifiers
  // of the grab were let go in the meantime.
  if (grabbedDown_[e.Vk]) {
    if (e.Up) grabbedDown_[e.Vk] = false;
    return;
  }
  std::optional<unsigned char> typed;
  if (e.Vk == vk::PACKET) {
    if (!e.Up) typed = e.Char;  // typed as it is: the remap table is for the layout's keys
  } else {
    const CharComposer::Modifiers mods{down_[vk::SHIFT], down_[vk::CONTROL], down_[vk::MENU], toggled_[vk::CAPITAL]};
    // Releases go to the composer as well: an Alt code, as UserType sends it, ends with Alt going
    // up.
    typed = composer_.Key(e.Vk, e.Up, mods);
    if (typed && remap_) typed = (*remap_)[*typed];
  }
  windows_.Receive(e, typed);
}

void InputDevice::Mouse(InputEvent e, std::uint32_t source) {
  e.TimeMs = lastInput_ = clock_.TickCount();
  // No grabber is passed, so a button press that matches a grab is not marked as Grabbed; the
  // grab's owner still gets its notification below.
  Publish(e, source);
  if (e.MouseFlags & MOUSEEVENTF_MOVE) cursor_ = e.Pos;
  for (const ButtonFlags& b : kButtons) {
    if (e.MouseFlags & b.Down) {
      down_[b.Vk] = true;
      if (const GrabRec* grab = GrabTaking(true, b.Vk)) TellGrab(*grab);
    }
    if (e.MouseFlags & b.Up) down_[b.Vk] = false;
  }
}

std::int16_t InputDevice::KeyState(int key) const {
  if (key < 0 || key > 255) return 0;
  return static_cast<std::int16_t>((down_[key] ? 0x8000 : 0) | (toggled_[key] ? 1 : 0));
}

}  // namespace platform::sim
