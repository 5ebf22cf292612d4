// Queries and commands on every top-level window, ours and other programs':
// EWMH properties, titles, frames, states, and the window manager's answers.
#include "platform/x11/X11Windows.h"

// Qt first: Xlib defines macros (None, Bool, Status …) that Qt's headers use as names.
#include <QGuiApplication>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11WindowsInternal.h"

namespace platform::x11 {

using namespace windows_detail;

namespace {

// EWMH source indication sent with requests: 2 marks them as coming from a pager acting for the
// user, where 1 would mean an ordinary application.
constexpr long kSourcePager = 2;
// The action in the first field of a _NET_WM_STATE message: 0 takes the named states off, 1 puts
// them on.
constexpr long kStateRemove = 0, kStateAdd = 1;
// The ICCCM value found in the first element of WM_STATE while a window is minimised.
constexpr int kIconicState = 3;

}  // namespace

// ---------------------------------------------------------------- X properties

std::optional<long> X11Windows::CardinalProperty(unsigned long w, unsigned long atom) {
  ErrorTrap trap(D(display_));
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<long> value;
  // One 32-bit unit is asked for. Xlib hands format 32 data back as an array of long, even where
  // long has 64 bits, hence the cast. A property of another type comes back with a count of 0, so
  // it yields no value.
  if (XGetWindowProperty(D(display_), w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count == 1)
    value = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return value;
}

namespace {

// The root window never goes away: reading its properties needs no trap,
// and saves the two round trips to the display that a trap costs.
std::vector<unsigned long> LongsProperty(Display* d, Window w, Atom atom, Atom wanted) {
  std::optional<ErrorTrap> trap;
  // The trap is made only for other windows and, being declared at function scope, lives until the
  // return, past the read it guards.
  if (w != DefaultRootWindow(d)) trap.emplace(d);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> out;
  // The length counts 32-bit units, so at most 65536 entries are read and a longer list is cut
  // there. A missing property, one of the wrong type and a window that has gone all give an empty
  // list; callers cannot tell them apart.
  if (XGetWindowProperty(d, w, atom, 0, 65536, False, wanted, &type, &format, &count, &after, &data) == Success &&
      data && format == 32) {
    auto* values = reinterpret_cast<unsigned long*>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

// A list of atoms, or nothing when the window has no such property.
std::optional<std::vector<unsigned long>> AtomsProperty(Display* d, Window w, Atom atom) {
  ErrorTrap trap(d);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::vector<unsigned long>> out;
  // The type is tested because a present but empty list must differ from a missing one:
  // HideForeign marks a window that had no states with a list of zero atoms, and HiddenWindows
  // still has to see that mark.
  if (XGetWindowProperty(d, w, atom, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
      type == XA_ATOM && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    out.emplace(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

// Reads a property of 8-bit units whatever its type, and reports the type so that the caller can
// choose the decoding. typeOut is written only when a value is returned. At most 16384 units of
// four bytes, 65536 bytes, are read.
std::optional<std::string> BytesProperty(Display* d, Window w, Atom atom, Atom* typeOut) {
  ErrorTrap trap(d);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<std::string> out;
  if (XGetWindowProperty(d, w, atom, 0, 16384, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 8) {
    out.emplace(reinterpret_cast<const char*>(data), count);
    *typeOut = type;
  }
  if (data) XFree(data);
  return out;
}

}  // namespace

// The managed top-level windows, bottom to top. Without a stacking list the plain client list
// serves, which EWMH orders by first mapping instead. Empty without a display.
std::vector<unsigned long> X11Windows::ClientList() {
  if (!display_) return {};
  auto list = LongsProperty(D(display_), root_, atoms_->ClientListStacking, XA_WINDOW);
  if (list.empty()) list = LongsProperty(D(display_), root_, atoms_->ClientList, XA_WINDOW);
  return list;
}

// Gives 0 without a display, without the property, or while no window is active, so callers must
// test for 0 before using it as a window.
unsigned long X11Windows::ActiveWindow() {
  if (!display_) return 0;
  auto v = LongsProperty(D(display_), root_, atoms_->ActiveWindow, XA_WINDOW);
  return v.empty() ? 0 : v[0];
}

// The EWMH name wins, but only if it really is typed UTF-8. Otherwise WM_NAME is used, its type
// choosing between UTF-8 and Latin-1. The result is in 1252; a window with neither name gives an
// empty string.
std::string X11Windows::TitleOf(unsigned long w) {
  Atom type = 0;
  if (auto utf8 = BytesProperty(D(display_), w, atoms_->NetWmName, &type); utf8 && type == atoms_->Utf8String)
    return base::Utf8ToCp1252(*utf8);
  if (auto name = BytesProperty(D(display_), w, atoms_->WmName, &type))
    return type == atoms_->Utf8String ? base::Utf8ToCp1252(*name) : Latin1To1252(*name);
  return {};
}

// Takes the same choices as TitleOf but hands UTF-8 through untouched, so characters that 1252
// lacks survive.
std::string X11Windows::Utf8TitleOf(unsigned long w) {
  Atom type = 0;
  if (auto utf8 = BytesProperty(D(display_), w, atoms_->NetWmName, &type); utf8 && type == atoms_->Utf8String)
    return *utf8;
  if (auto name = BytesProperty(D(display_), w, atoms_->WmName, &type))
    return type == atoms_->Utf8String ? *name : base::Cp1252ToUtf8(Latin1To1252(*name));
  return {};
}

std::string X11Windows::ClassOf(unsigned long w) {
  ErrorTrap trap(D(display_));
  XClassHint hint{};
  std::string out;
  // Xlib allocates both strings of the hint, so both are freed although only the class part is
  // used. A window without the hint gives an empty class.
  if (XGetClassHint(D(display_), w, &hint)) {
    if (hint.res_class) out = Latin1To1252(hint.res_class);
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
  }
  return out;
}

// Both names are written because readers, TitleOf among them, prefer the EWMH one: changing
// WM_NAME alone would leave the old title showing. The trap covers a window that closes meanwhile.
void X11Windows::SetXTitle(unsigned long w, std::string_view text1252) {
  Display* d = D(display_);
  const std::string utf8 = base::Cp1252ToUtf8(text1252);
  const std::string latin1 = Cp1252ToLatin1(text1252);
  ErrorTrap trap(d);
  XChangeProperty(d, w, atoms_->NetWmName, atoms_->Utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XChangeProperty(d, w, atoms_->WmName, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
}

bool X11Windows::XWindowAlive(unsigned long w) {
  ErrorTrap trap(D(display_));
  XWindowAttributes a;
  // The answer holds for the moment of the reply only; the window may go before the next request.
  return XGetWindowAttributes(D(display_), w, &a) != 0 && !trap.Failed();
}

std::uint32_t X11Windows::PidOf(unsigned long w) {
  // A property of zero or less is no process id and falls through to the question to the server.
  if (auto pid = CardinalProperty(w, atoms_->NetWmPid); pid && *pid > 0) return static_cast<std::uint32_t>(*pid);
  // Clients that do not say: ask the server which process holds the connection.
  ErrorTrap trap(D(display_));
  XResClientIdSpec spec{static_cast<XID>(w), XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  std::uint32_t pid = 0;
  // The server knows the process of local connections only, so the result stays 0 when neither way
  // gives a positive id. The value list belongs to the caller and is released as a whole.
  if (XResQueryClientIds(D(display_), 1, &spec, &count, &values) == Success) {
    for (long i = 0; i < count; ++i)
      if (values[i].spec.mask & XRES_CLIENT_ID_PID_MASK) {
        const pid_t p = XResGetClientPid(&values[i]);
        if (p > 0) pid = static_cast<std::uint32_t>(p);
      }
    XResClientIdsDestroy(count, values);
  }
  return pid;
}

// The client area in root coordinates together with the widths of the window manager's frame.
// Right and bottom are exclusive: a client at x 105 that is 800 wide has Right 905.
std::optional<X11Windows::Framed> X11Windows::FrameOf(unsigned long w) {
  Display* d = D(display_);
  XWindowAttributes a;
  int x = 0, y = 0;
  {
    ErrorTrap trap(d);
    Window child = 0;
    // The attributes give the size, but their position is relative to the parent, which is often
    // the window manager's frame; translating the client's own corner to the root gives the place
    // on the screen. Both requests share one trap, as the window can go between them.
    if (!XGetWindowAttributes(d, w, &a) || !XTranslateCoordinates(d, w, root_, 0, 0, &x, &y, &child) ||
        trap.Failed())
      return std::nullopt;
  }
  auto ext = LongsProperty(d, w, atoms_->FrameExtents, XA_CARDINAL);  // left, right, top, bottom
  // Anything but four values is taken as no frame, so the frame then equals the client area.
  if (ext.size() != 4) ext.assign(4, 0);
  return Framed{Rect{x, y, x + a.width, y + a.height}, static_cast<int>(ext[0]), static_cast<int>(ext[1]),
                static_cast<int>(ext[2]), static_cast<int>(ext[3])};
}

std::optional<Rect> X11Windows::FrameRect(unsigned long w) {
  const auto framed = FrameOf(w);
  if (!framed) return std::nullopt;
  return framed->Frame();
}

bool X11Windows::HasState(unsigned long w, unsigned long state) {
  const auto states = LongsProperty(D(display_), w, atoms_->NetWmState, XA_ATOM);
  return std::find(states.begin(), states.end(), state) != states.end();
}

// Either sign counts, the ICCCM state or the EWMH hidden state. A window that has gone has neither
// property and reads as not minimised, so a wait for the end of the minimised state also ends when
// the window closes.
bool X11Windows::IconicX(unsigned long w) {
  const auto state = LongsProperty(D(display_), w, atoms_->WmState, atoms_->WmState);
  if (!state.empty() && state[0] == kIconicState) return true;
  return HasState(w, atoms_->StateHidden);
}

unsigned long X11Windows::ServerTime() {
  // A zero-length append changes nothing but stamps a PropertyNotify with
  // the server's time: activation requests need a real one.
  Display* d = D(display_);
  XChangeProperty(d, timeWindow_, atoms_->TimeStamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent e;
  // Blocks until the event arrives, so timeWindow_ must already have PropertyChangeMask selected
  // on this connection. Only that window's property events are taken; others stay queued for their
  // readers.
  XWindowEvent(d, timeWindow_, PropertyChangeMask, &e);
  return e.xproperty.time;
}

// Sends a request about w to the window manager. What the five values mean depends on the message
// type. It returns before anything has happened, so a caller that needs the result follows it with
// WaitForWindowManager.
void X11Windows::SendClientMessage(unsigned long w, unsigned long type, long l0, long l1, long l2, long l3, long l4) {
  Display* d = D(display_);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  // The event goes to the root window although it names w: the window manager listens there with
  // these two masks. Sent to w itself, it would reach the program instead.
  XSendEvent(d, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

// Polls about every 5 ms until the condition holds or kWindowManagerWaitMs has passed. The
// condition is tested before the deadline, so it is tried at least once and a late success still
// counts. The calling thread sleeps between tries.
bool X11Windows::WaitForWindowManager(const std::function<bool()>& confirmed) {
  const Deadline deadline = DeadlineAfter(kWindowManagerWaitMs);
  for (;;) {
    XSync(D(display_), False);
    if (confirmed()) return true;
    if (Clock::now() >= deadline) return false;
    usleep(5000);
  }
}

// Translates the close, minimise, maximise and restore messages into window manager requests. True
// means the request was sent, not that it was carried out; false means the message has no such
// counterpart.
bool X11Windows::ToForeign(Hwnd w, std::uint32_t msg, WParam wp) {
  // The low four bits of a system command are not part of the command: 0xF022 is compared as
  // 0xF020.
  const WParam command = msg == WM_SYSCOMMAND ? (wp & 0xFFF0) : 0;
  if (msg == WM_CLOSE || command == SC_CLOSE) {
    // This asks for an orderly close, which the program may answer with a question or refuse. The
    // timestamp comes first and the source second here, the reverse of the activation message
    // below.
    SendClientMessage(w, atoms_->CloseWindow, static_cast<long>(ServerTime()), kSourcePager, 0, 0, 0);
    return true;
  }
  if (command == SC_MINIMIZE) {
    // Xlib turns this into the ICCCM request to the window manager, which then does the minimising
    // itself.
    XIconifyWindow(D(display_), w, DefaultScreen(D(display_)));
    XFlush(D(display_));
    return true;
  }
  if (command == SC_MAXIMIZE) {
    // One message can carry two states, so height and width are maximised together rather than in
    // two visible steps.
    SendClientMessage(w, atoms_->NetWmState, kStateAdd, static_cast<long>(atoms_->StateMaxVert),
                  static_cast<long>(atoms_->StateMaxHorz), kSourcePager, 0);
    return true;
  }
  if (command == SC_RESTORE) {
    // Restoring undoes one layer at a time. A minimised window is brought back by activating it,
    // which leaves its maximised states alone; only a window that is not minimised loses those.
    if (IconicX(w))
      SendClientMessage(w, atoms_->ActiveWindow, kSourcePager, static_cast<long>(ServerTime()),
                    static_cast<long>(ActiveWindow()), 0, 0);
    else
      SendClientMessage(w, atoms_->NetWmState, kStateRemove, static_cast<long>(atoms_->StateMaxVert),
                    static_cast<long>(atoms_->StateMaxHorz), kSourcePager, 0);
    return true;
  }
  return false;
}

// The list is kept on the root window, so it is shared between programs and outlives the one that
// hid a window. Entries that no longer qualify are only skipped here; they leave the property when
// HideForeign or ShowForeign writes the filtered list back.
std::vector<unsigned long> X11Windows::HiddenWindows() {
  std::vector<unsigned long> out;
  Display* d = D(display_);
  for (unsigned long w : LongsProperty(d, root_, atoms_->HiddenWindows, XA_WINDOW)) {
    {
      ErrorTrap trap(d);
      XWindowAttributes a;
      // A listed window may have closed, or been mapped again by its own program; neither is
      // hidden any more.
      if (!XGetWindowAttributes(d, w, &a) || trap.Failed() || a.map_state != IsUnmapped) continue;
    }
    // The mark goes with the window it was put on; one its program has
    // minimised since is the window manager's again.
    if (!AtomsProperty(d, w, atoms_->HiddenState)) continue;
    const auto state = LongsProperty(d, w, atoms_->WmState, atoms_->WmState);
    if (!state.empty() && state[0] == kIconicState) continue;
    out.push_back(w);
  }
  return out;
}

void X11Windows::SetHiddenWindows(const std::vector<unsigned long>& windows) {
  Display* d = D(display_);
  if (windows.empty()) {
    // An empty list is removed rather than stored, so no property stays on the root when nothing
    // is hidden.
    XDeleteProperty(d, root_, atoms_->HiddenWindows);
  } else {
    // Xlib expects format 32 data as an array of long, whatever the size of long.
    std::vector<long> values(windows.begin(), windows.end());
    XChangeProperty(d, root_, atoms_->HiddenWindows, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
  }
}

bool X11Windows::HideForeign(unsigned long w) {
  Display* d = D(display_);
  // The window manager forgets the window's states once it is withdrawn:
  // they go with the window, for its show.
  std::vector<long> had;
  // The hidden state is left out here and added below from IconicX, so a minimised window is
  // recorded exactly once, whichever of the two signs it shows.
  for (const unsigned long state : LongsProperty(d, w, atoms_->NetWmState, XA_ATOM))
    if (state != atoms_->StateHidden) had.push_back(static_cast<long>(state));
  if (IconicX(w)) had.push_back(static_cast<long>(atoms_->StateHidden));
  {
    ErrorTrap trap(d);
    // Written even when there are no states: the presence of this property is the mark that
    // HiddenWindows looks for.
    XChangeProperty(d, w, atoms_->HiddenState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(had.data()), static_cast<int>(had.size()));
  }
  // On the list before it goes: a program looking meanwhile still finds it.
  std::vector<unsigned long> hidden = HiddenWindows();
  // HiddenWindows leaves out a window that is still mapped, so w is normally missing here; the
  // search avoids a second entry when it was hidden already.
  if (std::find(hidden.begin(), hidden.end(), w) == hidden.end()) hidden.push_back(w);
  SetHiddenWindows(hidden);
  {
    ErrorTrap trap(d);
    // Besides unmapping, this sends the root the notice that ICCCM asks for. A minimised window
    // may be unmapped already, and a plain unmap would then tell the window manager nothing.
    XWithdrawWindow(d, w, DefaultScreen(d));
  }
  XFlush(d);
  // Gone once the window manager has let it go: off its list, unmapped.
  return WaitForWindowManager([&] {
    const auto clients = ClientList();
    // Still listed means still managed, even if the window is already unmapped. A window that
    // closes during the wait counts as hidden.
    if (std::find(clients.begin(), clients.end(), w) != clients.end()) return false;
    ErrorTrap trap(d);
    XWindowAttributes a;
    return !XGetWindowAttributes(d, w, &a) || trap.Failed() || a.map_state == IsUnmapped;
  });
}

bool X11Windows::ShowForeign(unsigned long w) {
  Display* d = D(display_);
  std::vector<unsigned long> hidden = HiddenWindows();
  // Whether w was on the list decides if it has saved states to get back. The list is rewritten
  // without it before it is mapped.
  const bool wasHidden = std::erase(hidden, w) > 0;
  SetHiddenWindows(hidden);
  // A window on the screen or minimised is shown already.
  if (!wasHidden && IsWindowVisible(w)) return true;
  // It comes back as it was: the window manager takes the window's states
  // from its _NET_WM_STATE, and whether it starts minimised from its hints,
  // as it manages it again. The program's own hints are put back after.
  const std::vector<unsigned long> had =
      wasHidden ? AtomsProperty(d, w, atoms_->HiddenState).value_or(std::vector<unsigned long>{})
                : std::vector<unsigned long>{};
  // HideForeign saved the hidden state as the sign that the window was minimised.
  const bool minimised = std::find(had.begin(), had.end(), atoms_->StateHidden) != had.end();
  std::optional<XWMHints> ownHints;
  {
    ErrorTrap trap(d);
    // The saved states were read above, so the mark can go. Left in place, it would make the
    // window pass for hidden again if its program later unmapped it.
    XDeleteProperty(d, w, atoms_->HiddenState);
    std::vector<long> states;
    for (const unsigned long state : had)
      if (state != atoms_->StateHidden) states.push_back(static_cast<long>(state));
    if (!states.empty())
      XChangeProperty(d, w, atoms_->NetWmState, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
    if (minimised) {
      XWMHints* own = XGetWMHints(d, w);
      XWMHints hints{};
      if (own) {
        // The hints hold only numbers and X ids, so a plain copy stays valid after XFree.
        ownHints = *own;
        hints = *own;
        XFree(own);
      }
      // Without this flag the window manager would ignore initial_state. The other hints are kept
      // as the program set them.
      hints.flags |= StateHint;
      hints.initial_state = IconicState;
      XSetWMHints(d, w, &hints);
    }
    XMapWindow(d, w);
  }
  XFlush(d);
  const bool shown = WaitForWindowManager([&] {
    if (minimised) {
      // A minimised window need not become viewable, so the wait is for its minimised state, and
      // for its place on the client list as proof that it is managed again.
      const auto clients = ClientList();
      return IconicX(w) && std::find(clients.begin(), clients.end(), w) != clients.end();
    }
    ErrorTrap trap(d);
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && !trap.Failed() && a.map_state == IsViewable;
  });
  // Only after the wait, since the window manager reads the hints while taking the window up and
  // could otherwise find the old ones. This also happens when the wait timed out. A program that
  // had set no hints gets the property removed.
  if (minimised) {
    ErrorTrap trap(d);
    if (ownHints) XSetWMHints(d, w, &*ownHints);
    else XDeleteProperty(d, w, XA_WM_HINTS);
    XFlush(d);
  }
  return shown;
}

// ---------------------------------------------------------------- every window

std::vector<Hwnd> X11Windows::EnumWindows() {
  // The result runs from front to back with the active window first, which matters to callers that
  // take the first match. With A, B, C stacked bottom to top and B active, the order is B, C, A.
  const auto stacking = ClientList();  // bottom to top
  std::vector<Hwnd> out;
  const unsigned long active = ActiveWindow();
  // An active window that is not on the client list is left out, so the result names listed or
  // hidden windows only.
  if (active && std::find(stacking.begin(), stacking.end(), active) != stacking.end())
    out.push_back(static_cast<Hwnd>(active));
  for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
    if (*it != active) out.push_back(static_cast<Hwnd>(*it));
  // Then the windows we hid, as a hidden window is still a window.
  for (unsigned long w : HiddenWindows())
    if (std::find(stacking.begin(), stacking.end(), w) == stacking.end()) out.push_back(static_cast<Hwnd>(w));
  return out;
}

Hwnd X11Windows::FindWindow(std::string_view className, std::string_view title) {
  for (Hwnd w : EnumWindows())
    if (Matches(className, GetClassName(w)) && Matches(title, TitleToCompare(w))) return w;
  // Then our programs' windows the window manager does not list: ours, then
  // every other program's published list (a dead program's is cleared away).
  for (const auto& [h, w] : windows_)
    if (Matches(className, w.Spec.ClassName) && Matches(title, w.Spec.Title)) return h;
  std::vector<std::uint32_t> pids;
  if (DIR* dir = folder_.empty() ? nullptr : opendir(folder_.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string_view name(entry->d_name);
      constexpr std::string_view prefix = "win-", suffix = ".windows";
      if (!name.starts_with(prefix) || !name.ends_with(suffix)) continue;
      name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
      // At most seven digits are accepted, so the conversion can neither throw nor exceed 32 bits.
      // For example, win-1234.windows leaves 1234 here.
      if (name.empty() || name.size() > 7 || name.find_first_not_of("0123456789") != std::string_view::npos) continue;
      pids.push_back(static_cast<std::uint32_t>(std::stoul(std::string(name))));
    }
    closedir(dir);
  }
  // The order in which a folder is read is arbitrary; sorting makes the lowest matching process
  // win every time.
  std::sort(pids.begin(), pids.end());
  for (std::uint32_t pid : pids) {
    // Our own windows were searched above, straight from windows_.
    if (pid == pid_) continue;
    if (!ProcessAlive(pid)) {
      unlink(WindowListPath(folder_, pid).c_str());
      unlink(ChannelPath(folder_, pid).c_str());
      continue;
    }
    std::string bytes;
    if (!ReadWholeFile(WindowListPath(folder_, pid), bytes, 1 << 20)) continue;
    auto list = DecodeWindowList(bytes);
    if (!list) continue;
    for (const auto& w : *list) {
      // A list names only its own program's windows.
      const bool owned = IsMessageWindowHandle(w.Window) ? MessageWindowOwner(w.Window) == pid : true;
      if (owned && Matches(className, w.ClassName) && Matches(title, w.Title)) return w.Window;
    }
  }
  return kNoWindow;
}

bool X11Windows::IsWindow(Hwnd w) {
  std::uint32_t pid = 0;
  const Route route = RouteOf(w, &pid);
  // Reaching the owning program is not enough for a message window: the program may have destroyed
  // it, so its published list decides.
  if (route == Route::Remote && IsMessageWindowHandle(w)) return PublishedOf(w).has_value();
  return route != Route::Nowhere;
}

std::string X11Windows::GetWindowText(Hwnd w) {
  if (auto it = windows_.find(w); it != windows_.end()) return it->second.Spec.Title;
  if (IsMessageWindowHandle(w)) {
    auto p = PublishedOf(w);
    return p ? p->Title : std::string();
  }
  return display_ && w != kNoWindow ? TitleOf(w) : std::string();
}

std::string X11Windows::GetWindowTextUtf8(Hwnd w) {
  // These titles are held in 1252 and need converting. Titles of other X windows are read as UTF-8
  // directly, without the loss of a detour through 1252.
  if (windows_.count(w) || IsMessageWindowHandle(w)) return base::Cp1252ToUtf8(GetWindowText(w));
  return display_ && w != kNoWindow ? Utf8TitleOf(w) : std::string();
}

bool X11Windows::SetWindowText(Hwnd w, std::string_view text) {
  if (auto it = windows_.find(w); it != windows_.end()) {
    it->second.Spec.Title = text;
    if (it->second.XWindow) {
      SetXTitle(w, text);
      XFlush(D(display_));
    }
    // Other programs find our windows through the published list, so a new title has to be
    // published as well as stored.
    PublishWindows();
    return true;
  }
  std::uint32_t pid = 0;
  const Route route = RouteOf(w, &pid);
  if (route == Route::Remote && IsMessageWindowHandle(w)) {
    LResult r = 0;
    // The owner holds the title and has to change it itself. Success needs both an answer within
    // the time limit and a result other than 0.
    return Exchange(pid, MakeFrame(FrameKind::SetText, w, 0, 0, 0, text), DeadlineAfter(kWindowManagerWaitMs), &r) &&
           r != 0;
  }
  if (route == Route::Nowhere) return false;
  SetXTitle(w, text);
  XFlush(D(display_));
  return true;
}

std::string X11Windows::GetClassName(Hwnd w) {
  if (auto it = windows_.find(w); it != windows_.end()) return it->second.Spec.ClassName;
  if (IsMessageWindowHandle(w)) {
    auto p = PublishedOf(w);
    return p ? p->ClassName : std::string();
  }
  return display_ && w != kNoWindow ? ClassOf(w) : std::string();
}

std::optional<Rect> X11Windows::GetWindowRect(Hwnd w) {
  // A window of ours without an X window has no place on the screen; its stored bounds are the
  // answer, as MoveWindow last set them.
  if (auto it = windows_.find(w); it != windows_.end() && !it->second.XWindow) return it->second.Spec.Bounds;
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow) return std::nullopt;
  return FrameRect(w);
}

bool X11Windows::MoveWindow(Hwnd w, const Rect& r) {
  if (auto it = windows_.find(w); it != windows_.end() && !it->second.XWindow) {
    it->second.Spec.Bounds = r;
    return true;
  }
  if (IsMessageWindowHandle(w) || !display_ || !XWindowAlive(w)) return false;
  auto ext = LongsProperty(D(display_), w, atoms_->FrameExtents, XA_CARDINAL);
  if (ext.size() != 4) ext.assign(4, 0);
  const long l = static_cast<long>(ext[0]), t = static_cast<long>(ext[2]);
  // The caller's rectangle includes the frame, while the request wants the client size. With
  // extents of 5 left, 5 right, 30 top and 5 bottom, 810 by 635 becomes 800 by 600.
  const long width = r.Width() - l - static_cast<long>(ext[1]), height = r.Height() - t - static_cast<long>(ext[3]);
  if (width < 1 || height < 1) return false;
  // North-west gravity: x and y are where the frame's corner goes. A client
  // that sizes in steps (a terminal's character cells) gets the nearest step.
  int stepX = 1, stepY = 1;
  {
    ErrorTrap trap(D(display_));
    XSizeHints hints{};
    long supplied = 0;
    if (XGetWMNormalHints(D(display_), w, &hints, &supplied) && (hints.flags & PResizeInc)) {
      stepX = std::max(1, hints.width_inc);
      stepY = std::max(1, hints.height_inc);
    }
  }
  constexpr long kNorthWestGravity = 1, kAllFields = 0xF << 8;
  // The first value packs the gravity in the low byte, the flags for x, y, width and height in
  // bits 8 to 11 and the source from bit 12: 1, 0xF00 and 0x2000 make 0x2F01.
  SendClientMessage(w, atoms_->MoveResize, kNorthWestGravity | kAllFields | (kSourcePager << 12), r.Left, r.Top,
                    width, height);
  return WaitForWindowManager([&] {
    const auto now = FrameRect(w);
    // The position must match exactly, the size to within one step: with a step of 8 a width may
    // be off by up to 7, with a step of 1 not at all.
    return now && now->Left == r.Left && now->Top == r.Top && std::abs(now->Width() - r.Width()) < stepX &&
           std::abs(now->Height() - r.Height()) < stepY;
  });
}

std::uint32_t X11Windows::GetWindowProcessId(Hwnd w) {
  if (windows_.count(w)) return pid_;
  // The handle itself carries the owner's id, so the published list is asked first; a handle whose
  // window is gone gives 0.
  if (IsMessageWindowHandle(w)) return PublishedOf(w) ? MessageWindowOwner(w) : 0;
  if (!display_ || w == kNoWindow || !XWindowAlive(w)) return 0;
  return PidOf(w);
}

Hwnd X11Windows::GetParent(Hwnd) { return kNoWindow; }

bool X11Windows::IsWindowVisible(Hwnd w) {
  if (auto it = windows_.find(w); it != windows_.end() && !it->second.XWindow) return it->second.Spec.Visible;
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow) return false;
  XWindowAttributes a;
  {
    ErrorTrap trap(D(display_));
    if (!XGetWindowAttributes(D(display_), w, &a) || trap.Failed()) return false;
  }
  // Viewable means that the window and all its ancestors are mapped; it may still be covered by
  // others.
  if (a.map_state == IsViewable) return true;
  // Minimised counts as shown, as it does for a window that has a taskbar button.
  const auto state = LongsProperty(D(display_), w, atoms_->WmState, atoms_->WmState);
  return (!state.empty() && state[0] == kIconicState) || HasState(w, atoms_->StateHidden);
}

bool X11Windows::IsIconic(Hwnd w) {
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow) return false;
  return IconicX(w);
}

bool X11Windows::IsZoomed(Hwnd w) {
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow) return false;
  // Maximised means both directions; a window stretched in height or width alone is not zoomed.
  return HasState(w, atoms_->StateMaxVert) && HasState(w, atoms_->StateMaxHorz);
}

bool X11Windows::ShowWindow(Hwnd w, ShowCommand cmd) {
  auto own = windows_.find(w);
  if (own != windows_.end() && !own->second.XWindow) {
    // Without an X window there is nothing to map, so only the stored flag changes, whatever the
    // command.
    own->second.Spec.Visible = cmd != ShowCommand::Hide;
    return true;
  }
  if (IsMessageWindowHandle(w) || !display_ || !XWindowAlive(w)) return false;
  Display* d = D(display_);
  const bool ours = own != windows_.end();
  switch (cmd) {
    case ShowCommand::Hide:
      // Another program's window has to be listed and its states saved so that ShowForeign can
      // bring it back. Our own needs only the withdrawal and the flag.
      if (!ours) return HideForeign(w);
      XWithdrawWindow(d, w, DefaultScreen(d));
      XFlush(d);
      own->second.Spec.Visible = false;
      return true;
    case ShowCommand::Show:
      if (!ours) return ShowForeign(w);
      XMapWindow(d, w);
      XFlush(d);
      own->second.Spec.Visible = true;
      return true;
    case ShowCommand::Minimize:
      ToForeign(w, WM_SYSCOMMAND, SC_MINIMIZE);
      return WaitForWindowManager([&] { return IconicX(w); });
    case ShowCommand::Maximize:
      // A minimised window is brought back first, as the maximised states alone would not do that.
      // The two requests are not waited for separately; the wait below asks for both results.
      if (IconicX(w)) ToForeign(w, WM_SYSCOMMAND, SC_RESTORE);
      ToForeign(w, WM_SYSCOMMAND, SC_MAXIMIZE);
      return WaitForWindowManager([&] { return !IconicX(w) && IsZoomed(w); });
    case ShowCommand::Normal:
    case ShowCommand::Restore:
      // A window of ours that was hidden must be mapped before the window manager can restore it.
      if (ours && !own->second.Spec.Visible) {
        XMapWindow(d, w);
        own->second.Spec.Visible = true;
      }
      // Only one layer is undone per call: a window minimised while maximised comes back
      // maximised, and a second call gives it its normal size.
      if (IconicX(w)) {
        ToForeign(w, WM_SYSCOMMAND, SC_RESTORE);
        return WaitForWindowManager([&] { return !IconicX(w); });
      }
      if (IsZoomed(w)) {
        ToForeign(w, WM_SYSCOMMAND, SC_RESTORE);
        return WaitForWindowManager([&] { return !IsZoomed(w); });
      }
      return true;
  }
  return false;
}

bool X11Windows::SetTopmost(Hwnd w, bool topmost) {
  if (IsMessageWindowHandle(w) || !display_ || !XWindowAlive(w)) return false;
  SendClientMessage(w, atoms_->NetWmState, topmost ? kStateAdd : kStateRemove, static_cast<long>(atoms_->StateAbove), 0,
                kSourcePager, 0);
  // The window manager changes the property itself once it has agreed, so reading it back shows
  // whether the request was honoured.
  return WaitForWindowManager([&] { return HasState(w, atoms_->StateAbove) == topmost; });
}

Hwnd X11Windows::GetForegroundWindow() { return static_cast<Hwnd>(ActiveWindow()); }

bool X11Windows::SetForegroundWindow(Hwnd w) {
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow || !XWindowAlive(w)) return false;
  // As a pager, with a real timestamp: focus-stealing prevention lets it through.
  SendClientMessage(w, atoms_->ActiveWindow, kSourcePager, static_cast<long>(ServerTime()),
                static_cast<long>(ActiveWindow()), 0, 0);
  // The request may still be turned down; the call then returns false after the full wait.
  return WaitForWindowManager([&] { return ActiveWindow() == w; });
}

Hwnd X11Windows::GetFocus() { return GetForegroundWindow(); }

bool X11Windows::HasKeyboard(Hwnd w) {
  if (IsMessageWindowHandle(w) || !display_ || w == kNoWindow) return false;
  Display* d = D(display_);
  ErrorTrap trap(d);  // the focus may go with its window meanwhile
  Window focus = None;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  // The program may keep the focus on a window inside its top-level one.
  while (focus != None && focus != PointerRoot && focus != root_) {
    if (focus == w) return true;
    Window rootOf = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    // This fails when a window on the way up has closed; the trap keeps that from ending the
    // program, and the answer is no.
    if (!XQueryTree(d, focus, &rootOf, &parent, &children, &count)) return false;
    // Only the parent is wanted, but Xlib allocates the list of children too.
    if (children) XFree(children);
    focus = parent;
  }
  return false;
}

bool X11Windows::SetFocus(Hwnd w) {
  auto it = windows_.find(w);
  // Only windows of ours that exist on the X server can take the focus this way; for others use
  // SetForegroundWindow.
  if (it == windows_.end() || !it->second.XWindow) return false;
  return SetForegroundWindow(w);
}

std::optional<Point> X11Windows::GetCaretScreenPos() { return std::nullopt; }

Hwnd X11Windows::WindowFromPoint(Point p) {
  const auto hidden = HiddenWindows();
  for (Hwnd w : EnumWindows()) {
    // Hidden and minimised windows keep their geometry and would still seem to contain the point.
    if (std::find(hidden.begin(), hidden.end(), w) != hidden.end() || IconicX(w)) continue;
    auto r = FrameRect(w);
    if (r && r->Contains(p)) return w;
  }
  return kNoWindow;
}

int X11Windows::WindowPartFromPoint(Point p) {
  // The click lands on the window manager's frame; the frame's widths tell
  // the title bar and the border from the client. Buttons, menus and scroll
  // bars are drawn by the window manager or the client: no part of ours.
  const auto hidden = HiddenWindows();
  // The same walk as in WindowFromPoint, so both name the same window for a point; the first frame
  // that contains it decides the part.
  for (Hwnd w : EnumWindows()) {
    if (std::find(hidden.begin(), hidden.end(), w) != hidden.end() || IconicX(w)) continue;
    const auto f = FrameOf(w);
    if (f && f->Frame().Contains(p)) return FramePartAt(f->Client, f->Left, f->Right, f->Top, f->Bottom, p);
  }
  return hit::Nowhere;
}

Size X11Windows::ScreenSize() {
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); gui && gui->primaryScreen()) {
    const QScreen* screen = gui->primaryScreen();
    // Qt measures in device-independent units, so the ratio turns them into pixels: 1920 by 1080
    // at a ratio of 2 gives 3840 by 2160.
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    return Size{size.width(), size.height()};
  }
  if (!display_) return {};
  Display* d = D(display_);
  // Without a Qt screen the whole X screen is reported, which can span several monitors, not just
  // the primary one.
  return Size{DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
}

}  // namespace platform::x11
