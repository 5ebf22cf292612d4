/*
 * Keeps the list of spare keycodes in a property on the root window, where each entry carries the
 * window and random mark of the connection that bound it. Add and Remove change just the entries
 * under our own window, while FreeAbandoned asks Lives about each owner and unbinds what dead ones
 * left. Those changes hold a ServerGrab from Read through Write, since another client could
 * otherwise alter the list in between and lose its change. listed_ mirrors our own keycodes on
 * this side, so Remove can tell without asking the server that it has nothing to do.
 */
#include "platform/x11/X11SpareKeys.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <map>
#include <random>
#include <utility>

#include "platform/x11/X11ErrorTrap.h"

namespace platform::x11 {
namespace {

// Far more than 248 keycodes' entries: a longer list is not ours.
constexpr long kMostValues = 4096;

// Whether `code` still types `sym` the way a spare is bound: one group of
// two, four or eight levels, the first `sym`, and in no modifier.
bool StillBound(XkbDescPtr xkb, KeyCode code, KeySym sym) {
  // The range check has to come first: the XKB macros and modmap below index their arrays by
  // keycode without checking it.
  if (!xkb || !xkb->map || code < xkb->min_key_code || code > xkb->max_key_code) return false;
  const int levels = XkbKeyNumSyms(xkb, code);
  if (XkbKeyNumGroups(xkb, code) != 1 || (levels != 2 && levels != 4 && levels != 8) || xkb->map->modmap[code] != 0)
    return false;
  return XkbKeySymsPtr(xkb, code)[0] == sym;
}

}  // namespace

SpareKeyList::SpareKeyList(Display* dpy)
    : dpy_(dpy),
      root_(DefaultRootWindow(dpy)),
      list_(XInternAtom(dpy, kSpareKeysProperty, False)),
      ownerMark_(XInternAtom(dpy, kSpareOwnerProperty, False)) {
  // The server may give a dead client's window id to a new one, so the id alone does not prove an
  // owner; the random mark must match too. It is cut to 32 bits because that is all a format 32
  // property carries.
  mark_ = std::random_device{}() & 0xFFFFFFFFul;
  // Never mapped, this InputOnly window exists just to hold the mark. The server destroys it when
  // the connection closes, even after a crash, and that is what makes an owner count as gone.
  owner_ = XCreateWindow(dpy_, root_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
  // Xlib takes format 32 data as an array of long, even where a long has 64 bits.
  const long value = static_cast<long>(mark_);
  XChangeProperty(dpy_, owner_, ownerMark_, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
}

SpareKeyList::~SpareKeyList() {
  // Remove gets a copy of the set, because it erases from listed_ while it walks the codes.
  if (!listed_.empty()) Remove({listed_.begin(), listed_.end()});
  XDestroyWindow(dpy_, owner_);
}

std::optional<std::vector<SpareKey>> SpareKeyList::Read() {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, root_, list_, 0, kMostValues, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success)
    return std::nullopt;
  std::optional<std::vector<SpareKey>> keys;
  // A missing property is an empty list, while one of another type or format, or with values
  // beyond kMostValues, gives nullopt. Callers rely on the difference.
  if (type == None)
    keys.emplace();
  else if (type == XA_CARDINAL && format == 32 && after == 0)
    keys = ParseSpareKeys(reinterpret_cast<const long*>(data), count);
  if (data) XFree(data);
  return keys;
}

void SpareKeyList::Write(const std::vector<SpareKey>& keys) {
  if (keys.empty()) {
    // An empty list is stored as no property at all, which Read turns back into an empty list.
    XDeleteProperty(dpy_, root_, list_);
    return;
  }
  const std::vector<long> values = FormatSpareKeys(keys);
  XChangeProperty(dpy_, root_, list_, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

bool SpareKeyList::Lives(unsigned long owner, unsigned long mark) {
  if (owner == owner_) return mark == mark_;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool marked = false;
  {
    ErrorTrap trap(dpy_);  // the window may be long gone
    const int status = XGetWindowProperty(dpy_, owner, ownerMark_, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                          &after, &data);
    // On a 64-bit system Xlib sign-extends each 32-bit value, so a mark of 0x80000001 comes back
    // as 0xFFFFFFFF80000001; without the mask it would not equal the stored one.
    marked = status == Success && !trap.Failed() && data && type == XA_CARDINAL && format == 32 && count == 1 &&
             (static_cast<unsigned long>(*reinterpret_cast<const long*>(data)) & 0xFFFFFFFFul) == mark;
  }
  if (data) XFree(data);
  return marked;
}

void SpareKeyList::FreeAbandoned() {
  ServerGrab grab(dpy_);
  std::optional<std::vector<SpareKey>> keys = Read();
  if (!keys) {
    // Not a list of ours: nothing in it can be trusted to name a keycode.
    XDeleteProperty(dpy_, root_, list_);
    return;
  }
  if (keys->empty()) return;
  // Remembers the answer for each owner and mark, so an owner with ten entries costs one round
  // trip instead of ten.
  std::map<std::pair<unsigned long, unsigned long>, bool> lives;
  const std::vector<SpareKey> left = TakeAbandoned(*keys, [&](const SpareKey& k) {
    const auto owner = std::make_pair(k.Owner, k.Mark);
    auto it = lives.find(owner);
    if (it == lives.end()) it = lives.emplace(owner, Lives(k.Owner, k.Mark)).first;
    return it->second;
  });
  if (left.empty()) return;
  // Without the map the entries stay for the next start to try.
  XkbDescPtr xkb = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
  if (!xkb) return;
  KeySym none = NoSymbol;
  // A keycode that has been bound to something else since then fails StillBound and keeps its new
  // meaning. The others get NoSymbol as their single keysym, so they type nothing.
  for (const SpareKey& k : left)
    if (StillBound(xkb, k.Code, k.Sym)) XChangeKeyboardMapping(dpy_, k.Code, 1, &none, 1);
  XkbFreeKeyboard(xkb, 0, True);
  Write(*keys);
}

void SpareKeyList::Add(KeyCode code, KeySym sym) {
  ServerGrab grab(dpy_);
  std::vector<SpareKey> keys = Read().value_or(std::vector<SpareKey>{});
  // Drops our earlier entry for this keycode first, so binding it again does not list it twice.
  std::erase_if(keys, [&](const SpareKey& k) { return k.Owner == owner_ && k.Code == code; });
  keys.push_back({owner_, mark_, code, sym});
  Write(keys);
  listed_.insert(code);
}

void SpareKeyList::Remove(const std::vector<KeyCode>& codes) {
  // When none of the codes is ours, this returns without grabbing the server.
  if (std::none_of(codes.begin(), codes.end(), [&](KeyCode c) { return listed_.count(c) != 0; })) return;
  ServerGrab grab(dpy_);
  std::optional<std::vector<SpareKey>> keys = Read();
  // The codes leave listed_ even if the list turns out unreadable, so the destructor does not try
  // them again.
  for (const KeyCode c : codes) listed_.erase(c);
  if (!keys) return;
  std::erase_if(*keys, [&](const SpareKey& k) {
    return k.Owner == owner_ && std::find(codes.begin(), codes.end(), k.Code) != codes.end();
  });
  Write(*keys);
}

}  // namespace platform::x11
