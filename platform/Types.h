#pragma once
// Basic types of the desktop services: window handles, message parameters,
// rectangles, and the message numbers the programs are designed around.
#include <cstdint>
#include <functional>

namespace platform {

using Hwnd = std::uint32_t;  // 32-bit window handle; 0 is "no window"
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

constexpr Hwnd kNoWindow = 0;
constexpr Hwnd kBroadcast = 0xFFFF;  // send or post to every top-level window

// Message numbers.
constexpr std::uint32_t WM_NULL = 0x0000;
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_SETTEXT = 0x000C;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_USER = 0x0400;
constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;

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

}  // namespace platform
