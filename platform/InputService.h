#pragma once
// Input: key and mouse synthesis with the meaning of the calls the programs
// were designed around, the keyboard layout, key and lock-key state, and the
// stream of input events that the hook library consumes.
#include <cstdint>
#include <functional>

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

// MapVirtualKey translations.
constexpr std::uint32_t MAPVK_VK_TO_VSC = 0;
constexpr std::uint32_t MAPVK_VSC_TO_VK = 1;
constexpr std::uint32_t MAPVK_VK_TO_CHAR = 2;

// Virtual keys the programs name.
namespace vk {
constexpr std::uint8_t LBUTTON = 0x01, RBUTTON = 0x02, MBUTTON = 0x04, BACK = 0x08, TAB = 0x09,
                       RETURN = 0x0D, SHIFT = 0x10, CONTROL = 0x11, MENU = 0x12, PAUSE = 0x13,
                       CAPITAL = 0x14, ESCAPE = 0x1B, SPACE = 0x20, PRIOR = 0x21, NEXT = 0x22, END = 0x23,
                       HOME = 0x24, LEFT = 0x25, UP = 0x26, RIGHT = 0x27, DOWN = 0x28, EXECUTE = 0x2B,
                       SNAPSHOT = 0x2C, INSERT = 0x2D, DELETE_ = 0x2E, LWIN = 0x5B, RWIN = 0x5C, APPS = 0x5D,
                       NUMPAD0 = 0x60, MULTIPLY = 0x6A, ADD = 0x6B, SUBTRACT = 0x6D, DECIMAL = 0x6E,
                       DIVIDE = 0x6F, F1 = 0x70, F24 = 0x87, NUMLOCK = 0x90, SCROLL = 0x91, LSHIFT = 0xA0,
                       RSHIFT = 0xA1, LCONTROL = 0xA2, RCONTROL = 0xA3, LMENU = 0xA4, RMENU = 0xA5;
}  // namespace vk

// One event of the input stream, as the hook library sees it.
struct InputEvent {
  enum class Kind { Key, Mouse };
  Kind Type = Kind::Key;
  // Key events.
  std::uint8_t Vk = 0;
  std::uint8_t Scan = 0;
  bool Up = false;
  // Mouse events: the MOUSEEVENTF_ flags of one action, the cursor position
  // after it in screen pixels, and the wheel delta.
  std::uint32_t MouseFlags = 0;
  Point Pos{};
  std::int32_t WheelDelta = 0;
  // Common.
  std::uint32_t Flags = 0;         // KEYEVENTF_ flags of a key event
  std::uintptr_t ExtraInfo = 0;    // the extra information the sender gave
  bool Injected = false;           // synthesised by a program, not typed by the user
  std::uint32_t TimeMs = 0;        // tick count when it happened
};

// Sees every event before the focused window does; true swallows it.
using InputListener = std::function<bool(const InputEvent&)>;

class InputService {
 public:
  virtual ~InputService() = default;

  virtual void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) = 0;
  // With MOUSEEVENTF_ABSOLUTE, dx and dy are on the 0 … 65535 scale of the
  // primary screen; otherwise they are relative pixels.
  virtual void MouseEvent(std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data,
                          std::uintptr_t extraInfo) = 0;
  virtual bool SetCursorPos(int x, int y) = 0;
  virtual Point GetCursorPos() = 0;

  // Keyboard layout: low byte the virtual key, high byte the shift state
  // (1 Shift, 2 Ctrl, 4 Alt); -1 when the layout cannot produce the character.
  virtual std::int16_t VkKeyScan(char c) = 0;
  virtual std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) = 0;

  // High bit: the key is down; low bit: the key is toggled (lock keys).
  virtual std::int16_t GetKeyState(int vk) = 0;
  virtual std::int16_t GetAsyncKeyState(int vk) = 0;
  virtual bool MouseButtonsSwapped() = 0;

  virtual int AddInputListener(InputListener listener) = 0;
  virtual void RemoveInputListener(int id) = 0;
};

}  // namespace platform
