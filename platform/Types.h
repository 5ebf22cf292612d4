#pragma once
// Basic types of the desktop services: window handles, message parameters,
// rectangles, and the message numbers the programs are designed around.
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

using Hwnd = std::uint32_t;  // 32-bit window handle; 0 is "no window"
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

constexpr Hwnd kNoWindow = 0;
constexpr Hwnd kBroadcast = 0xFFFF;  // send or post to every top-level window

// Time-outs in milliseconds; kInfinite waits for as long as it takes.
constexpr std::uint32_t kInfinite = 0xFFFFFFFF;

// Message numbers.
constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_SETTEXT = 0x000C;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_COPYDATA = 0x004A;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_HOTKEY = 0x0312;
constexpr std::uint32_t WM_USER = 0x0400;
constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;

// WM_SYSCOMMAND commands (wParam): the only requests that reach a foreign
// window besides WM_CLOSE.
constexpr WParam SC_MINIMIZE = 0xF020;
constexpr WParam SC_MAXIMIZE = 0xF030;
constexpr WParam SC_CLOSE = 0xF060;
constexpr WParam SC_RESTORE = 0xF120;

struct Point {
  int X = 0, Y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(Point p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int Width = 0, Height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A window procedure: the handler our program objects give their windows.
using MessageHandler = std::function<LResult(Hwnd, std::uint32_t msg, WParam, LParam)>;

// The payload of WM_COPYDATA as the receiving window's procedure sees it:
// wParam is the sending window, lParam the address of a CopyData that lives
// in the receiver's own memory for the length of the call (the bytes were
// copied across; no address of the sender ever crosses).
struct CopyData {
  std::uintptr_t Tag = 0;   // the sender's number saying what the bytes are
  std::string_view Bytes;   // valid only during the call
};

}  // namespace platform
