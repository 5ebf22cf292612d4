#pragma once
// The live keyboard map of the X server seen through virtual keys: which
// keycode a virtual key presses, which key and shift state type a
// character in the current group, what a key types with a given state, and
// which keycodes are free for binding a character for the moment.
//
// A snapshot: X11Input builds a new one when the server says the map, the
// modifier map or the group changed.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "platform/x11/SavedLayout.h"

namespace platform::x11 {

// The remap's saved keysyms on the root window (see SavedLayout.h).
std::optional<SavedLayout> ReadSavedLayout(Display* dpy, Window root);
void WriteSavedLayout(Display* dpy, Window root, const SavedLayout& layout);

// Windows-1252 <-> keysyms. Characters of the code page that Latin-1 lacks
// use the legacy keysyms where X has one (the euro sign, the quotes), else
// the Unicode keysym.
KeySym KeysymOf1252(unsigned char c);
// The 1252 character a keysym types (Return 13, Tab 9, BackSpace 8, Escape
// 27, keypad digits and operators as their characters); none for keysyms
// that type nothing or a character outside the code page.
std::optional<unsigned char> CharOfKeysym(KeySym ks);

// Real modifier masks of the roles the programs know.
struct ModifierRoles {
  unsigned Alt = Mod1Mask;
  unsigned Win = Mod4Mask;
  unsigned NumLock = Mod2Mask;
  unsigned ScrollLock = 0;  // none in most maps: Scroll Lock is then tracked by us
  unsigned Level3 = 0;      // the AltGr level, where the right Alt key selects it
};

// Where a character is on the keyboard.
struct KeyStroke {
  KeyCode Code = 0;
  std::uint8_t Vk = 0;
  bool Shift = false;
  bool AltGr = false;
};

class X11Keymap {
 public:
  // Reads the map, the modifier map and the current group, with the keys
  // that a remap table changed as they were before it. `bound` are the
  // keycodes that we have bound ourselves for the moment: they count as
  // free and never as part of the layout.
  X11Keymap(Display* dpy, const std::set<KeyCode>& bound);
  ~X11Keymap();
  X11Keymap(const X11Keymap&) = delete;
  X11Keymap& operator=(const X11Keymap&) = delete;

  KeyCode KeycodeOfVk(std::uint8_t vk) const;
  // The virtual key of a keycode, and the extended-key flag of the scan code
  // the programs know it by.
  std::uint8_t VkOfKeycode(KeyCode code) const { return vkOfCode_[code]; }
  std::uint8_t ScanOfVk(std::uint8_t vk) const;
  bool IsExtended(std::uint8_t vk) const;
  std::uint8_t VkOfScan(std::uint8_t scan) const;

  // The first key and the fewest shift levels that type `c`, keys of the
  // main block before the keypad; none when the layout lacks it.
  const std::optional<KeyStroke>& Find(unsigned char c) const { return strokes_[c]; }
  // What `code` types with these modifiers (Shift, Lock, the Num Lock and
  // level-3 masks of Roles()): the keysym, and whether Lock was consumed by
  // the key's type (letters) rather than left for case conversion.
  KeySym Translate(KeyCode code, unsigned mods, bool* lockConsumed = nullptr) const;
  // Whether the server itself acts on `code` with these real modifiers: its
  // map gives that level of the key an action of the server (a switch to
  // another console, the end of the server, one of its private actions such
  // as a change of video mode), and such a press reaches no client, a grab's
  // neither. The keys' actions are asked for at the first question.
  bool ServerActs(KeyCode code, unsigned mods) const;

  const ModifierRoles& Roles() const { return roles_; }
  // The keycodes of the modifier map that set the real modifier `bit` (0 … 7).
  const std::vector<KeyCode>& KeysOfModifier(int bit) const { return modifierKeys_[bit]; }
  // The real modifiers the modifier map has `code` set (0: none).
  unsigned ModifiersOfKey(unsigned code) const;
  // A real modifier (Mod1 ... Mod5, Mod3 first) that no key of the modifier
  // map sets and no role names: no client reads it as a command. 0 when the
  // layout uses them all.
  unsigned UnusedModifier() const;
  // Num Lock's real modifier when only Num Lock keys set it and no other
  // role names it (clients read it for the keypad alone); 0 otherwise.
  unsigned NumLockModifier() const { return numLockAlone_ ? roles_.NumLock : 0; }
  // Keycodes without any symbol and outside the modifier map.
  const std::vector<KeyCode>& FreeKeycodes() const { return free_; }
  // A keycode no layout uses, lent to no character and no key: 0 if none.
  KeyCode ReloadKeycode() const { return reloadCode_; }
  int MinKeycode() const { return minCode_; }
  int MaxKeycode() const { return maxCode_; }

 private:
  Display* dpy_;
  XkbDescPtr xkb_ = nullptr;
  mutable XkbDescPtr actions_ = nullptr;  // the map with the keys' actions, once asked for
  int group_ = 0;
  int minCode_ = 8, maxCode_ = 255;
  ModifierRoles roles_;
  bool numLockAlone_ = false;
  std::array<std::vector<KeyCode>, 8> modifierKeys_;
  std::array<KeyCode, 256> codeOfVk_{};
  std::array<std::uint8_t, 256> vkOfCode_{};
  std::vector<KeyCode> free_;
  KeyCode reloadCode_ = 0;
  std::set<KeyCode> bound_;
  bool altGrOnRightAlt_ = false;
  std::array<std::optional<KeyStroke>, 256> strokes_{};

  void FillStrokes();
};

}  // namespace platform::x11
