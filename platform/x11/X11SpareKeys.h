#pragma once
// Our list of spare keycodes on the root window (see SpareKeys.h), kept by
// one connection: what it binds goes in before the binding is made and comes
// out when it is put back, and at start the keycodes of owners that are gone
// are freed where they still hold what was bound. Every change is made with
// the server grabbed, so our programs never lose each other's entries and
// never free a keycode that another one takes meanwhile.
//
// The owner's window stands for the whole program: other state it leaves on
// the server (the remap's saved layout) names the same owner, and is told
// abandoned the same way.
#include <X11/Xlib.h>

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/x11/SpareKeys.h"

namespace platform::x11 {

class SpareKeyList {
 public:
  explicit SpareKeyList(Display* dpy);  // makes the owner's window on `dpy`
  ~SpareKeyList();
  SpareKeyList(const SpareKeyList&) = delete;
  SpareKeyList& operator=(const SpareKeyList&) = delete;

  // Frees the keycodes that programs now gone left bound, where each still
  // types what it was bound to and no living program lists it; their
  // entries go. Another program's keycode is never touched.
  void FreeAbandoned();
  // `code` is about to type `sym` for us (replacing what we listed for it).
  void Add(KeyCode code, KeySym sym);
  // We put these keycodes back.
  void Remove(const std::vector<KeyCode>& codes);

  // Our owner's window and the number on it.
  unsigned long Owner() const { return owner_; }
  unsigned long Mark() const { return mark_; }
  // Whether the program that named this owner still runs.
  bool Lives(unsigned long owner, unsigned long mark);

 private:
  Display* dpy_;
  Window root_;
  Window owner_ = None;
  unsigned long mark_ = 0;
  Atom list_, ownerMark_;
  std::set<KeyCode> listed_;  // ours in the list

  // The list as it stands (none when someone left something else there).
  std::optional<std::vector<SpareKey>> Read();
  void Write(const std::vector<SpareKey>& keys);
};

// The server to ourselves while shared state is read and written back.
// The server counts no grabs: the first ungrab ends them all. So a grab
// made while the connection already holds the server (the list changed amid
// a hold of the user's keys) leaves it held.
class ServerGrab {
 public:
  explicit ServerGrab(Display* dpy) : dpy_(dpy) {
    if (Depth(dpy_)++ == 0) XGrabServer(dpy_);
  }
  ~ServerGrab() {
    if (--Depth(dpy_) > 0) return;
    XUngrabServer(dpy_);
    XFlush(dpy_);
  }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

 private:
  static int& Depth(Display* dpy) {
    static std::map<Display*, int> depth;
    return depth[dpy];
  }
  Display* dpy_;
};

}  // namespace platform::x11
