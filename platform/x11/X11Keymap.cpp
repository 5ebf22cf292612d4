/*
 * Maps between virtual keys, scan codes, X keycodes, keysyms and code page 1252 characters,
 * working from one reading of the server's keyboard map. The constructor does nearly all the work,
 * and its order counts: the map and group come first, then the saved symbols, the modifier roles,
 * the key tables, the spare keycodes and last the strokes, each step using the ones before.
 * Lookups on the finished keymap read those tables, except that ServerActs fetches the key actions
 * when first asked. The saved layout travels through a property on the root window, which the free
 * functions read and write.
 */
#include "platform/x11/X11Keymap.h"

#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <bit>
#include <iterator>

#include "base/Text1252.h"
#include "platform/InputService.h"

namespace platform::x11 {
namespace {

// The keys of a PC keyboard by position: the keycode the X server gives
// each (evdev numbering), and the scan code the programs know it by. Letter
// keys move with the layout (see the constructor); the rest stay put.
struct PcKey {
  std::uint8_t Vk;
  KeyCode Code;
  std::uint8_t Scan;
  // Tells apart keys that share a scan code: 0x47 is keypad 7 when this is false and Home when it
  // is true.
  bool Extended;
};
// Row order matters, as searches take the first match. vk::RETURN stands at keycode 36 and again
// at 104, so the main Return must come before the keypad's; likewise scan 0x45 finds NUMLOCK
// before PAUSE.
constexpr PcKey kPcKeys[] = {
    {vk::ESCAPE, 9, 0x01, false},   {'1', 10, 0x02, false},        {'2', 11, 0x03, false},
    {'3', 12, 0x04, false},         {'4', 13, 0x05, false},        {'5', 14, 0x06, false},
    {'6', 15, 0x07, false},         {'7', 16, 0x08, false},        {'8', 17, 0x09, false},
    {'9', 18, 0x0A, false},         {'0', 19, 0x0B, false},        {0xBD, 20, 0x0C, false},
    {0xBB, 21, 0x0D, false},        {vk::BACK, 22, 0x0E, false},   {vk::TAB, 23, 0x0F, false},
    {'Q', 24, 0x10, false},         {'W', 25, 0x11, false},        {'E', 26, 0x12, false},
    {'R', 27, 0x13, false},         {'T', 28, 0x14, false},        {'Y', 29, 0x15, false},
    {'U', 30, 0x16, false},         {'I', 31, 0x17, false},        {'O', 32, 0x18, false},
    {'P', 33, 0x19, false},         {0xDB, 34, 0x1A, false},       {0xDD, 35, 0x1B, false},
    {vk::RETURN, 36, 0x1C, false},  {vk::LCONTROL, 37, 0x1D, false}, {'A', 38, 0x1E, false},
    {'S', 39, 0x1F, false},         {'D', 40, 0x20, false},        {'F', 41, 0x21, false},
    {'G', 42, 0x22, false},         {'H', 43, 0x23, false},        {'J', 44, 0x24, false},
    {'K', 45, 0x25, false},         {'L', 46, 0x26, false},        {0xBA, 47, 0x27, false},
    {0xDE, 48, 0x28, false},        {0xC0, 49, 0x29, false},       {vk::LSHIFT, 50, 0x2A, false},
    {0xDC, 51, 0x2B, false},        {'Z', 52, 0x2C, false},        {'X', 53, 0x2D, false},
    {'C', 54, 0x2E, false},         {'V', 55, 0x2F, false},        {'B', 56, 0x30, false},
    {'N', 57, 0x31, false},         {'M', 58, 0x32, false},        {0xBC, 59, 0x33, false},
    {0xBE, 60, 0x34, false},        {0xBF, 61, 0x35, false},       {vk::RSHIFT, 62, 0x36, false},
    {vk::MULTIPLY, 63, 0x37, false}, {vk::LMENU, 64, 0x38, false}, {vk::SPACE, 65, 0x39, false},
    {vk::CAPITAL, 66, 0x3A, false}, {vk::F1, 67, 0x3B, false},     {vk::F1 + 1, 68, 0x3C, false},
    {vk::F1 + 2, 69, 0x3D, false},  {vk::F1 + 3, 70, 0x3E, false}, {vk::F1 + 4, 71, 0x3F, false},
    {vk::F1 + 5, 72, 0x40, false},  {vk::F1 + 6, 73, 0x41, false}, {vk::F1 + 7, 74, 0x42, false},
    {vk::F1 + 8, 75, 0x43, false},  {vk::F1 + 9, 76, 0x44, false}, {vk::NUMLOCK, 77, 0x45, false},
    {vk::SCROLL, 78, 0x46, false},  {vk::NUMPAD0 + 7, 79, 0x47, false}, {vk::NUMPAD0 + 8, 80, 0x48, false},
    {vk::NUMPAD0 + 9, 81, 0x49, false}, {vk::SUBTRACT, 82, 0x4A, false}, {vk::NUMPAD0 + 4, 83, 0x4B, false},
    {vk::NUMPAD0 + 5, 84, 0x4C, false}, {vk::NUMPAD0 + 6, 85, 0x4D, false}, {vk::ADD, 86, 0x4E, false},
    {vk::NUMPAD0 + 1, 87, 0x4F, false}, {vk::NUMPAD0 + 2, 88, 0x50, false}, {vk::NUMPAD0 + 3, 89, 0x51, false},
    {vk::NUMPAD0, 90, 0x52, false}, {vk::DECIMAL, 91, 0x53, false}, {0xE2, 94, 0x56, false},
    {vk::F1 + 10, 95, 0x57, false}, {vk::F1 + 11, 96, 0x58, false}, {vk::RETURN, 104, 0x1C, true},
    {vk::RCONTROL, 105, 0x1D, true}, {vk::DIVIDE, 106, 0x35, true}, {vk::SNAPSHOT, 107, 0x37, true},
    {vk::RMENU, 108, 0x38, true},   {vk::HOME, 110, 0x47, true},   {vk::UP, 111, 0x48, true},
    {vk::PRIOR, 112, 0x49, true},   {vk::LEFT, 113, 0x4B, true},   {vk::RIGHT, 114, 0x4D, true},
    {vk::END, 115, 0x4F, true},     {vk::DOWN, 116, 0x50, true},   {vk::NEXT, 117, 0x51, true},
    {vk::INSERT, 118, 0x52, true},  {vk::DELETE_, 119, 0x53, true}, {vk::PAUSE, 127, 0x45, false},
    {vk::LWIN, 133, 0x5B, true},    {vk::RWIN, 134, 0x5C, true},   {vk::APPS, 135, 0x5D, true},
    {vk::F1 + 12, 191, 0x64, false}, {vk::F1 + 13, 192, 0x65, false}, {vk::F1 + 14, 193, 0x66, false},
    {vk::F1 + 15, 194, 0x67, false}, {vk::F1 + 16, 195, 0x68, false}, {vk::F1 + 17, 196, 0x69, false},
    {vk::F1 + 18, 197, 0x6A, false}, {vk::F1 + 19, 198, 0x6B, false}, {vk::F1 + 20, 199, 0x6C, false},
    {vk::F1 + 21, 200, 0x6D, false}, {vk::F1 + 22, 201, 0x6E, false}, {vk::F24, 202, 0x76, false},
};

// The generic modifiers press their left key.
std::uint8_t SidedVk(std::uint8_t key) {
  // The table has rows for the sided modifiers only, so a generic one passed on unchanged would
  // find no key.
  if (key == vk::SHIFT) return vk::LSHIFT;
  if (key == vk::CONTROL) return vk::LCONTROL;
  if (key == vk::MENU) return vk::LMENU;
  return key;
}

// Gives the key's first row, or null for a key that a PC keyboard does not have, so callers must
// test the result.
const PcKey* PcKeyOfVk(std::uint8_t key) {
  key = SidedVk(key);
  for (const PcKey& k : kPcKeys)
    if (k.Vk == key) return &k;
  return nullptr;
}

// Legacy keysyms of the code page's 0x80 ... 0x9F characters (the publishing
// set by number, as keysym.h leaves it out by default).
struct LegacySym {
  char32_t Cp;
  KeySym Sym;
};
// Searched in both directions, by character in KeysymOf1252 and by keysym in CharOfKeysym, so each
// character and each keysym should stand here once.
constexpr LegacySym kLegacySyms[] = {
    {0x20AC, XK_EuroSign},        {0x201A, 0x0afd}, {0x0192, 0x08f6},
    {0x201E, 0x0afe}, {0x2026, 0x0aae},       {0x2020, 0x0af1},
    {0x2021, 0x0af2},    {0x2030, 0x0ad5},          {0x0160, XK_Scaron},
    {0x0152, XK_OE},              {0x017D, XK_Zcaron},            {0x2018, 0x0ad0},
    {0x2019, 0x0ad1}, {0x201C, 0x0ad2}, {0x201D, 0x0ad3},
    {0x2022, 0x0ae6}, {0x2013, 0x0aaa},         {0x2014, 0x0aa9},
    {0x2122, 0x0ac9},       {0x0161, XK_scaron},            {0x0153, XK_oe},
    {0x017E, XK_zcaron},          {0x0178, XK_Ydiaeresis},
};

// Keys that type a control character or a keypad character.
struct SymChar {
  KeySym Sym;
  unsigned char Char;
};
constexpr SymChar kSymChars[] = {
    {XK_Return, 13},  {XK_KP_Enter, 13}, {XK_Tab, 9},         {XK_ISO_Left_Tab, 9}, {XK_BackSpace, 8},
    {XK_Escape, 27},  {XK_KP_Space, ' '}, {XK_KP_Tab, 9},     {XK_KP_Multiply, '*'}, {XK_KP_Add, '+'},
    {XK_KP_Subtract, '-'}, {XK_KP_Decimal, '.'}, {XK_KP_Divide, '/'}, {XK_KP_Equal, '='},
    {XK_KP_Separator, ','},
};

// Keypad Enter (104) is not counted here. FillStrokes therefore meets it in the main pass, where
// Return at keycode 36 comes first and keeps character 13.
bool IsKeypadCode(KeyCode code) { return (code >= 79 && code <= 91) || code == 63 || code == 82 || code == 86 || code == 106; }

// Finds the modifier whose keys carry the keysym on one of the first four levels of group 0, and
// returns its mask: a hit in row 4 gives 1 << 4 = 16, which is Mod2Mask. Returns 0 if no modifier
// has it. It asks the map Xlib keeps for the display, not xkb_, so symbols put back from the saved
// layout play no part.
unsigned ModifierOfKeysym(Display* dpy, XModifierKeymap* map, KeySym ks) {
  for (int m = 0; m < 8; ++m)
    for (int i = 0; i < map->max_keypermod; ++i) {
      // The map is one flat array of eight rows, max_keypermod codes each; a 0 is an empty slot.
      const KeyCode code = map->modifiermap[m * map->max_keypermod + i];
      if (!code) continue;
      for (int level = 0; level < 4; ++level)
        if (XkbKeycodeToKeysym(dpy, code, 0, level) == ks) return 1u << m;
    }
  return 0;
}

}  // namespace

// Gives nothing when the property is absent, has another type or format, or is too long to be read
// whole.
std::optional<SavedLayout> ReadSavedLayout(Display* dpy, Window root) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(dpy, kSavedLayoutProperty, False);
  // The length counts 32-bit units, so up to 65536 values are read; whatever lies beyond shows up
  // in `after`.
  if (XGetWindowProperty(dpy, root, property, 0, 1 << 16, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) != Success)
    return std::nullopt;
  std::optional<SavedLayout> layout;
  // Xlib hands out format 32 data as an array of long, even where long has 64 bits, hence the
  // cast. A non-zero `after` means the list was cut short, and a partial layout is not used.
  if (data && type == XA_CARDINAL && format == 32 && after == 0)
    layout = ParseSavedLayout(reinterpret_cast<const long*>(data), count);
  if (data) XFree(data);
  return layout;
}

void WriteSavedLayout(Display* dpy, Window root, const SavedLayout& layout) {
  // XChangeProperty expects long elements for format 32, whatever the size of long, so the values
  // must stay a vector of long.
  const std::vector<long> values = FormatSavedLayout(layout);
  XChangeProperty(dpy, root, XInternAtom(dpy, kSavedLayoutProperty, False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

KeySym KeysymOf1252(unsigned char c) {
  const char32_t cp = base::Cp1252Char(c);
  // In the printable Latin-1 ranges the keysym has the same number as the character.
  if ((cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF)) return cp;
  for (const LegacySym& s : kLegacySyms)
    if (s.Cp == cp) return s.Sym;
  if (cp < 0x100) return NoSymbol;  // controls and the page's unused codes
  // Other characters use X's Unicode keysyms, which are 0x01000000 plus the code point.
  return 0x01000000 | cp;
}

// The reverse of KeysymOf1252, which also takes keypad keys and keys typing control characters.
// Those are looked up first, because their keysyms lie outside the ranges tested below.
std::optional<unsigned char> CharOfKeysym(KeySym ks) {
  for (const SymChar& s : kSymChars)
    if (s.Sym == ks) return s.Char;
  if (ks >= XK_KP_0 && ks <= XK_KP_9) return static_cast<unsigned char>('0' + (ks - XK_KP_0));
  char32_t cp = 0;
  if ((ks >= 0x20 && ks <= 0x7E) || (ks >= 0xA0 && ks <= 0xFF)) {
    cp = static_cast<char32_t>(ks);
  } else if ((ks & 0xFF000000) == 0x01000000) {
    cp = static_cast<char32_t>(ks & 0x00FFFFFF);
  } else {
    for (const LegacySym& s : kLegacySyms)
      if (s.Sym == ks) cp = s.Cp;
  }
  // Still 0 here when the keysym matched nothing. Control characters come only from the table at
  // the top.
  if (cp < 0x20) return std::nullopt;
  const std::string bytes = base::UnicodeToCp1252(std::u32string(1, cp));
  // The byte must turn back into the same character; otherwise a substitute byte for a character
  // outside the page would be taken for the real one.
  if (bytes.size() != 1 || base::Cp1252Char(static_cast<unsigned char>(bytes[0])) != cp) return std::nullopt;
  return static_cast<unsigned char>(bytes[0]);
}

// `bound` holds the keycodes now lent to characters. Translate gives no symbol for them, so a lent
// key is never mistaken for part of the layout.
X11Keymap::X11Keymap(Display* dpy, const std::set<KeyCode>& bound) : dpy_(dpy), bound_(bound) {
  XDisplayKeycodes(dpy, &minCode_, &maxCode_);
  xkb_ = XkbGetMap(dpy, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd);
  XkbStateRec state{};
  if (XkbGetState(dpy, XkbUseCoreKbd, &state) == Success) group_ = state.group;
  // Puts the saved symbols into our copy of the map only; the server's map is untouched. A key
  // whose number of symbols no longer matches is skipped, since the copy would otherwise overrun
  // its slots or fill them only in part.
  if (xkb_ && xkb_->map)
    if (std::optional<SavedLayout> saved = ReadSavedLayout(dpy, DefaultRootWindow(dpy)))
      for (const SavedLayout::Key& k : saved->Keys)
        if (XkbKeyNumSyms(xkb_, k.Code) == static_cast<int>(k.Syms.size()))
          std::copy(k.Syms.begin(), k.Syms.end(), XkbKeySymsPtr(xkb_, k.Code));

  XModifierKeymap* modmap = XGetModifierMapping(dpy);
  if (modmap) {
    // Alt, Win and NumLock keep the value they had when no key is found. ScrollLock and Level3
    // below become 0 instead, and a Level3 of 0 switches off the AltGr levels.
    if (unsigned m = ModifierOfKeysym(dpy, modmap, XK_Alt_L)) roles_.Alt = m;
    if (unsigned m = ModifierOfKeysym(dpy, modmap, XK_Super_L)) roles_.Win = m;
    if (unsigned m = ModifierOfKeysym(dpy, modmap, XK_Num_Lock)) roles_.NumLock = m;
    roles_.ScrollLock = ModifierOfKeysym(dpy, modmap, XK_Scroll_Lock);
    roles_.Level3 = ModifierOfKeysym(dpy, modmap, XK_ISO_Level3_Shift);
    for (int m = 0; m < 8; ++m)
      for (int i = 0; i < modmap->max_keypermod; ++i)
        if (const KeyCode code = modmap->modifiermap[m * modmap->max_keypermod + i])
          modifierKeys_[static_cast<std::size_t>(m)].push_back(code);
    XFreeModifiermap(modmap);
  }
  // NumLock stands alone when it has a single modifier bit above Control, shares it with no other
  // role, and every key on that modifier is a Num Lock key. For Mod2 (16) countr_zero gives row 4.
  // A row without keys passes too.
  if (std::has_single_bit(roles_.NumLock) && roles_.NumLock > ControlMask && roles_.NumLock != roles_.Alt &&
      roles_.NumLock != roles_.Win && roles_.NumLock != roles_.Level3 && roles_.NumLock != roles_.ScrollLock) {
    const std::vector<KeyCode>& keys = modifierKeys_[static_cast<std::size_t>(std::countr_zero(roles_.NumLock))];
    numLockAlone_ = std::all_of(keys.begin(), keys.end(),
                                [dpy](KeyCode c) { return XkbKeycodeToKeysym(dpy, c, 0, 0) == XK_Num_Lock; });
  }

  for (const PcKey& k : kPcKeys) {
    // The first row wins in both directions: codeOfVk_ keeps 36 for vk::RETURN, while keycode 104
    // still names vk::RETURN.
    if (!vkOfCode_[k.Code]) vkOfCode_[k.Code] = k.Vk;
    if (!codeOfVk_[k.Vk]) codeOfVk_[k.Vk] = k.Code;
  }
  // Letter keys are named by the letter they type, wherever the layout puts it.
  if (xkb_) {
    std::array<KeyCode, 26> letterCode{};
    // Covers the main block from the digit row to the slash key. If a letter is typed by two keys,
    // the lower keycode gets it.
    for (int code = 10; code <= 61; ++code) {
      const KeySym ks = Translate(static_cast<KeyCode>(code), 0);
      if (ks >= XK_a && ks <= XK_z && !letterCode[ks - XK_a]) letterCode[ks - XK_a] = static_cast<KeyCode>(code);
    }
    for (int i = 0; i < 26; ++i) {
      // A letter the layout does not type, as on a non-Latin layout, keeps its PC position.
      if (!letterCode[i]) continue;
      const auto letter = static_cast<std::uint8_t>('A' + i);
      const KeyCode old = codeOfVk_[letter];
      if (old == letterCode[i]) continue;
      // Clears the old key only if it still carries this letter. On AZERTY, A moves from 38 to 24
      // and empties 38; when Q then leaves 24, that key already names A and must be left alone
      // before Q takes 38.
      if (old && vkOfCode_[old] == letter) vkOfCode_[old] = 0;
      codeOfVk_[letter] = letterCode[i];
      vkOfCode_[letterCode[i]] = letter;
    }
  }

  // The AltGr level counts only where the right Alt key selects it, as the
  // programs hold vk::RMENU for it.
  const KeyCode rightAlt = codeOfVk_[vk::RMENU];
  altGrOnRightAlt_ = roles_.Level3 && rightAlt && xkb_ && xkb_->map &&
                     (xkb_->map->modmap[rightAlt] & roles_.Level3) != 0;

  for (int code = minCode_; code <= maxCode_; ++code) {
    const auto kc = static_cast<KeyCode>(code);
    if (bound_.count(kc)) {
      // Lent keycodes stay in the list of spares, though they have symbols by now, so they can be
      // lent again.
      free_.push_back(kc);
      continue;
    }
    if (!xkb_ || !xkb_->map) continue;
    // A keycode without symbols may still act as a modifier, so it counts as spare only when its
    // modifier map is empty too.
    if (XkbKeyNumGroups(xkb_, kc) == 0 && xkb_->map->modmap[kc] == 0) free_.push_back(kc);
  }
  // The marker key that follows every play (Execute) has no key on a PC
  // keyboard, and without a keycode it would never be sent: it takes the last
  // keycode that no layout uses and that we have not lent to a character,
  // and is kept out of those lent from now on. It types nothing, and the hook
  // engine's grab keeps it from the focused window.
  if (!codeOfVk_[vk::EXECUTE])
    for (auto it = free_.rbegin(); it != free_.rend(); ++it)
      if (!bound_.count(*it)) {
        codeOfVk_[vk::EXECUTE] = *it;
        vkOfCode_[*it] = vk::EXECUTE;
        // A reverse iterator's base points one past its element, hence the next. The erase
        // invalidates `it`, so the loop must end here.
        free_.erase(std::next(it).base());
        break;
      }
  // So does the key that makes every client reload the map (see
  // X11Input::ReloadClientsKeymaps): a client may read its press late, and
  // a spare would carry a character by then.
  for (auto it = free_.rbegin(); it != free_.rend(); ++it)
    if (!bound_.count(*it) && *it != codeOfVk_[vk::EXECUTE]) {
      // With 250, 253 and 255 free and not lent, Execute has taken 255 and this takes 253, leaving
      // 250 to lend.
      reloadCode_ = *it;
      free_.erase(std::next(it).base());
      break;
    }
  // Must come last: it needs the moved letters in vkOfCode_ and the decision on AltGr.
  FillStrokes();
}

X11Keymap::~X11Keymap() {
  if (xkb_) XkbFreeKeyboard(xkb_, 0, True);
  if (actions_) XkbFreeKeyboard(actions_, 0, True);
}

// Returns 0 when no keycode is known for the key.
KeyCode X11Keymap::KeycodeOfVk(std::uint8_t key) const { return codeOfVk_[SidedVk(key)]; }

std::uint8_t X11Keymap::ScanOfVk(std::uint8_t key) const {
  const PcKey* k = PcKeyOfVk(key);
  return k ? k->Scan : 0;
}

bool X11Keymap::IsExtended(std::uint8_t key) const {
  const PcKey* k = PcKeyOfVk(key);
  return k && k->Extended;
}

std::uint8_t X11Keymap::VkOfScan(std::uint8_t scan) const {
  if (scan == 0) return 0;
  // Goes through the keycode, so a moved letter is followed: scan 0x10 is keycode 24, which gives
  // A on AZERTY. If the layout left that keycode without a key, the PC table's name is used.
  for (const PcKey& k : kPcKeys)
    if (k.Scan == scan && !k.Extended) return vkOfCode_[k.Code] ? vkOfCode_[k.Code] : k.Vk;
  return 0;
}

// Gives the keysym the key types with these modifiers in the group read at construction.
// `lockConsumed` tells whether Lock is among the modifiers the key uses to choose its level; it is
// set to false first, so the early returns leave a definite answer.
KeySym X11Keymap::Translate(KeyCode code, unsigned mods, bool* lockConsumed) const {
  if (lockConsumed) *lockConsumed = false;
  if (!xkb_ || bound_.count(code)) return NoSymbol;
  unsigned consumed = 0;
  KeySym ks = NoSymbol;
  if (!XkbTranslateKeyCode(xkb_, code, XkbBuildCoreState(mods, group_), &consumed, &ks)) return NoSymbol;
  if (lockConsumed) *lockConsumed = (consumed & LockMask) != 0;
  return ks;
}

// Tells whether the key, pressed with these modifiers, makes the server itself switch screens,
// terminate or run a private action. It works out group and level by hand, because the action is
// stored under that pair.
bool X11Keymap::ServerActs(KeyCode code, unsigned mods) const {
  // Asked for only here: the map is read again at every change of it (each
  // character typed off the layout makes one), and few of those readings are
  // ever asked this.
  if (!actions_) actions_ = XkbGetMap(dpy_, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask, XkbUseCoreKbd);
  const XkbDescPtr x = actions_;
  if (!x || !x->map || !x->server || code < x->min_key_code || code > x->max_key_code || !XkbKeyHasActions(x, code))
    return false;
  const int groups = XkbKeyNumGroups(x, code);
  if (groups == 0) return false;
  // The group the key has in the current one, as the server finds it.
  int group = group_;
  // With two groups and current group 3, clamping gives 1 and wrapping gives 3 % 2 = 1;
  // redirecting gives the key's named group if it has it, otherwise 0.
  if (group >= groups) {
    const unsigned char info = XkbKeyGroupInfo(x, code);
    switch (XkbOutOfRangeGroupAction(info)) {
      case XkbClampIntoRange: group = groups - 1; break;
      case XkbRedirectIntoRange:
        group = XkbOutOfRangeGroupNumber(info) < groups ? XkbOutOfRangeGroupNumber(info) : 0;
        break;
      default: group %= groups; break;
    }
  }
  const XkbKeyTypePtr type = XkbKeyKeyType(x, code, group);
  int level = 0;
  for (int i = 0; i < type->map_count; ++i) {
    const XkbKTMapEntryRec& entry = type->map[i];
    // Only modifiers the key type knows are compared: if it knows just Shift (1), Shift with Lock
    // (3) is masked to 1 and picks the Shift entry. With no match the level stays 0.
    if (entry.active && entry.mods.mask == (mods & type->mods.mask)) {
      level = entry.level;
      break;
    }
  }
  // Actions are laid out by group in rows of this width, so a higher level would read outside the
  // group's row.
  if (level >= XkbKeyGroupsWidth(x, code)) return false;
  switch (XkbKeyActionEntry(x, code, level, group)->type) {
    case XkbSA_SwitchScreen:
    case XkbSA_Terminate:
    case XkbSA_XFree86Private: return true;
    default: return false;
  }
}

// A key may belong to several modifiers, and their bits are combined: one in rows 0 and 2 gives 1
// | 4 = 5. An ordinary key gives 0.
unsigned X11Keymap::ModifiersOfKey(unsigned code) const {
  unsigned mods = 0;
  for (std::size_t bit = 0; bit < modifierKeys_.size(); ++bit)
    if (std::find(modifierKeys_[bit].begin(), modifierKeys_[bit].end(), code) != modifierKeys_[bit].end())
      mods |= 1u << bit;
  return mods;
}

// Finds a modifier that has no keys and plays no role. The roles are checked as well, since one
// can hold a bit whose row is empty. Shift, Lock and Control are never offered, and 0 means none
// is left.
unsigned X11Keymap::UnusedModifier() const {
  const unsigned roles = roles_.Alt | roles_.Win | roles_.NumLock | roles_.ScrollLock | roles_.Level3;
  for (const int bit : {5, 7, 6, 3, 4}) {  // Mod3, Mod5, Mod4, Mod1, Mod2
    const unsigned mask = 1u << bit;
    if (modifierKeys_[static_cast<std::size_t>(bit)].empty() && !(roles & mask)) return mask;
  }
  return 0;
}

void X11Keymap::FillStrokes() {
  // The first key and the fewest levels win: the main block before the keypad.
  const int levels = altGrOnRightAlt_ ? 4 : 2;
  // Pass 0 takes the main block and pass 1 the keypad. On a US layout '*' goes to Shift with
  // keycode 17 in pass 0, so the keypad's own key finds it taken.
  for (int pass = 0; pass < 2; ++pass)
    for (int level = 0; level < levels; ++level) {
      // Bit 0 of the level is Shift and bit 1 is AltGr, so level 3 holds both.
      const bool shift = level & 1, altGr = level & 2;
      const unsigned mods = (shift ? ShiftMask : 0) | (altGr ? roles_.Level3 : 0);
      for (int code = minCode_; code <= maxCode_; ++code) {
        const auto kc = static_cast<KeyCode>(code);
        // A stroke names its virtual key as well as its keycode, so keys without one are passed
        // over.
        if (IsKeypadCode(kc) != (pass == 1) || !vkOfCode_[kc]) continue;
        const std::optional<unsigned char> c = CharOfKeysym(Translate(kc, mods));
        if (c && !strokes_[*c]) strokes_[*c] = KeyStroke{kc, vkOfCode_[kc], shift, altGr};
      }
    }
}

}  // namespace platform::x11
