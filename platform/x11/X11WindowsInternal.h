// What the two halves of X11Windows share: the atoms, the display cast and the
// title conversions. Our own windows, the channel and the loop live in
// X11Windows.cpp; the queries and commands on every window in X11ForeignWindows.cpp.
#pragma once

// Qt first: Xlib defines macros (None, Bool, Status …) that Qt's headers use as names.
#include <QtGlobal>

#include <X11/Xlib.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

#include "base/Text1252.h"
#include "platform/x11/X11Windows.h"

namespace platform::x11 {

using Clock = std::chrono::steady_clock;

struct X11Windows::Atoms {
  Atom ClientList, ClientListStacking, ActiveWindow, CloseWindow, MoveResize, FrameExtents, WmState, NetWmState,
      StateHidden, StateMaxVert, StateMaxHorz, StateAbove, StateSkipTaskbar, WmName, NetWmName, Utf8String, NetWmPid,
      WmProtocols, DeleteWindow, WindowType, TypeUtility, Channel, TimeStamp, HiddenWindows, HiddenState;
};

namespace windows_detail {

inline Display* D(_XDisplay* d) { return reinterpret_cast<Display*>(d); }

// Titles and classes of the X side: UTF-8 in _NET_WM_NAME, Latin-1 in the
// older STRING properties.
inline std::string Latin1To1252(std::string_view latin1) {
  std::u32string text;
  for (unsigned char c : latin1) text.push_back(c);
  return base::UnicodeToCp1252(text);
}

inline std::string Cp1252ToLatin1(std::string_view bytes) {
  std::string out;
  for (char32_t c : base::Cp1252ToUnicode(bytes)) out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  return out;
}

inline bool Matches(std::string_view want, std::string_view have) {
  return want.empty() || SameNameIgnoringCase(want, have);
}

inline bool ProcessAlive(std::uint32_t pid) { return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace windows_detail
}  // namespace platform::x11
