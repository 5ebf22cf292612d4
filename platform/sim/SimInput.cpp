#include "platform/sim/SimInput.h"

#include <algorithm>

#include "platform/sim/Effects.h"
#include "platform/sim/SimWindows.h"
#include "platform/sim/VirtualClock.h"

namespace platform::sim {
namespace {

bool IsLockKey(std::uint8_t key) { return key == vk::CAPITAL || key == vk::NUMLOCK || key == vk::SCROLL; }

struct ButtonFlags {
  std::uint8_t Vk;
  std::uint32_t Down, Up;
};
constexpr ButtonFlags kButtons[] = {
    {vk::LBUTTON, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
    {vk::RBUTTON, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
    {vk::MBUTTON, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP},
};

}  // namespace

void InputDevice::KeybdEvent(std::uint32_t pid, std::uint8_t key, std::uint8_t scan, std::uint32_t flags,
                             std::uintptr_t extraInfo) {
  effects_.Add(pid, KeyEffect{key, scan, flags, extraInfo});
  InputEvent e;
  e.Type = InputEvent::Kind::Key;
  e.Vk = key;
  e.Scan = scan;
  e.Up = (flags & KEYEVENTF_KEYUP) != 0;
  e.Flags = flags;
  e.ExtraInfo = extraInfo;
  e.Injected = true;
  Key(e);
}

void InputDevice::MouseEvent(std::uint32_t pid, std::uint32_t flags, std::int32_t dx, std::int32_t dy,
                             std::int32_t data, std::uintptr_t extraInfo) {
  effects_.Add(pid, MouseEffect{flags, dx, dy, data, extraInfo});
  InputEvent e;
  e.Type = InputEvent::Kind::Mouse;
  e.MouseFlags = flags;
  e.Pos = cursor_;
  if (flags & MOUSEEVENTF_MOVE) {
    const Size screen = windows_.ScreenSize();
    if (flags & MOUSEEVENTF_ABSOLUTE)
      e.Pos = {static_cast<int>(std::int64_t{dx} * screen.Width / 65536),
               static_cast<int>(std::int64_t{dy} * screen.Height / 65536)};
    else
      e.Pos = {cursor_.X + dx, cursor_.Y + dy};
  }
  e.Pos = Clamp(e.Pos);
  if (flags & MOUSEEVENTF_WHEEL) e.WheelDelta = data;
  e.ExtraInfo = extraInfo;
  e.Injected = true;
  Mouse(e);
}

bool InputDevice::SetCursorPos(std::uint32_t pid, int x, int y) {
  effects_.Add(pid, CursorEffect{{x, y}});
  cursor_ = Clamp({x, y});
  return true;
}

Point InputDevice::Clamp(Point p) const {
  const Size screen = windows_.ScreenSize();
  return {std::clamp(p.X, 0, std::max(screen.Width - 1, 0)), std::clamp(p.Y, 0, std::max(screen.Height - 1, 0))};
}

void InputDevice::UserKey(std::uint8_t key, bool down) {
  InputEvent e;
  e.Type = InputEvent::Kind::Key;
  e.Vk = key;
  e.Scan = static_cast<std::uint8_t>(us_layout::MapVirtualKey(key, MAPVK_VK_TO_VSC));
  e.Up = !down;
  e.Flags = down ? 0 : KEYEVENTF_KEYUP;
  Key(e);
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
      const char digits[] = {'0', static_cast<char>('0' + c / 100), static_cast<char>('0' + c / 10 % 10),
                             static_cast<char>('0' + c % 10)};
      UserKey(vk::MENU, true);
      for (char d : digits) press(static_cast<std::uint8_t>(vk::NUMPAD0 + (d - '0')));
      UserKey(vk::MENU, false);
      continue;
    }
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
  Mouse(e);
}

void InputDevice::UserButton(MouseButton button, bool down) {
  const ButtonFlags& b = kButtons[static_cast<int>(button)];
  InputEvent e;
  e.Type = InputEvent::Kind::Mouse;
  e.MouseFlags = down ? b.Down : b.Up;
  e.Pos = cursor_;
  Mouse(e);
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
  Mouse(e);
}

bool InputDevice::Swallowed(const InputEvent& e) {
  // A snapshot: listeners may add or remove listeners, themselves included.
  const std::vector<Listener> snapshot = listeners_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const int id = it->Id;
    if (std::none_of(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.Id == id; })) continue;
    if ((*it->Fn)(e)) return true;
  }
  return false;
}

void InputDevice::SetDown(std::uint8_t key, bool down) {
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
    down_[f.Generic] = down_[f.Left] || down_[f.Right];
    return;
  }
  SetDown(e.Vk, !e.Up);
}

void InputDevice::Key(InputEvent e) {
  e.TimeMs = clock_.TickCount();
  if (Swallowed(e)) return;
  ApplyKey(e);
  const CharComposer::Modifiers mods{down_[vk::SHIFT], down_[vk::CONTROL], down_[vk::MENU], toggled_[vk::CAPITAL]};
  windows_.Receive(e, composer_.Key(e.Vk, e.Up, mods));
}

void InputDevice::Mouse(InputEvent e) {
  e.TimeMs = clock_.TickCount();
  if (Swallowed(e)) return;
  if (e.MouseFlags & MOUSEEVENTF_MOVE) cursor_ = e.Pos;
  for (const ButtonFlags& b : kButtons) {
    if (e.MouseFlags & b.Down) down_[b.Vk] = true;
    if (e.MouseFlags & b.Up) down_[b.Vk] = false;
  }
}

std::int16_t InputDevice::KeyState(int key) const {
  if (key < 0 || key > 255) return 0;
  return static_cast<std::int16_t>((down_[key] ? 0x8000 : 0) | (toggled_[key] ? 1 : 0));
}

int InputDevice::AddListener(std::uint32_t pid, InputListener listener) {
  listeners_.push_back({nextListener_, pid, std::make_shared<InputListener>(std::move(listener))});
  return nextListener_++;
}

void InputDevice::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.Id == id; });
}

void InputDevice::RemoveListenersOf(std::uint32_t pid) {
  std::erase_if(listeners_, [pid](const Listener& l) { return l.Pid == pid; });
}

}  // namespace platform::sim
