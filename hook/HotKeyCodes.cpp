/*
 * Translates between a hot-key code, 0 to 720, and the key or mouse button with its modifiers.
 * Both directions are tables built at compile time: BuildCombos appends combinations family by
 * family, so a code is the position at which its combination was added, and BuildIndex inverts
 * that list into an array addressed by the packed combination. The two lookups at the end only
 * check ranges and read these arrays. Moving or inserting a family shifts the codes after it,
 * while the build checks notice only a wrong total or a duplicate.
 */
#include "hook/HotKeyCodes.h"

#include <array>
#include <initializer_list>

#include "platform/InputService.h"

namespace hook {

namespace {
namespace vk = platform::vk;

// One bit each, so that sets combine with | and fit the four modifier bits of IndexOf.
enum TMods : std::uint8_t { None = 0, C = 1, A = 2, S = 4, W = 8 };

// A view of one of the key arrays, whose lengths differ. It owns nothing, so the array must
// outlive it.
struct TKeyList {
  const std::uint16_t* Keys;
  std::size_t Count;
};
template <std::size_t N>
constexpr TKeyList Keys(const std::array<std::uint16_t, N>& keys) {
  return {keys.data(), N};
}

// "A" … "Z", "0" … "9", "F1" … "F12".
constexpr std::array<std::uint16_t, 48> kK48 = [] {
  std::array<std::uint16_t, 48> k{};
  for (int i = 0; i < 26; ++i) k[i] = static_cast<std::uint16_t>('A' + i);
  // Digits take positions 26 to 35 and the function keys 36 to 47. The position counts in the
  // code: Ctrl+0 is code 26.
  for (int i = 0; i < 10; ++i) k[26 + i] = static_cast<std::uint16_t>('0' + i);
  for (int i = 0; i < 12; ++i) k[36 + i] = static_cast<std::uint16_t>(vk::F1 + i);
  return k;
}();
constexpr std::array<std::uint16_t, 12> kFKeys = [] {
  std::array<std::uint16_t, 12> k{};
  for (int i = 0; i < 12; ++i) k[i] = static_cast<std::uint16_t>(vk::F1 + i);
  return k;
}();
// . , / ; ' \ [ ] - = `
constexpr std::array<std::uint16_t, 11> kPunctuation = {190, 188, 191, 186, 222, 220, 219, 221, 189, 187, 192};
constexpr std::array<std::uint16_t, 4> kKeypadOperators = {vk::DIVIDE, vk::MULTIPLY, vk::SUBTRACT, vk::ADD};
constexpr std::array<std::uint16_t, 10> kNavigation = {vk::INSERT, vk::DELETE_, vk::HOME, vk::END, vk::PRIOR,
                                                       vk::NEXT,   vk::LEFT,    vk::RIGHT, vk::UP, vk::DOWN};
constexpr std::array<std::uint16_t, 6> kPageAndArrows = {vk::PRIOR, vk::NEXT, vk::LEFT, vk::RIGHT, vk::UP, vk::DOWN};
constexpr std::array<std::uint16_t, 10> kKeypadDigits = [] {
  std::array<std::uint16_t, 10> k{};
  for (int i = 0; i < 10; ++i) k[i] = static_cast<std::uint16_t>(vk::NUMPAD0 + i);
  return k;
}();

// The modifier sets of one family, in code order.
struct TModList {
  // Eight is the length of the longest list used, that of the keypad operators; a longer one needs
  // more room here.
  std::array<std::uint8_t, 8> Items{};
  std::size_t Count = 0;
  constexpr TModList(std::initializer_list<int> mods) {
    for (int m : mods) Items[Count++] = static_cast<std::uint8_t>(m);
  }
  constexpr const std::uint8_t* begin() const { return Items.data(); }
  constexpr const std::uint8_t* end() const { return Items.data() + Count; }
};
// The order inside a list is part of the numbering: for Return, Ctrl is 312, Alt 313 and Shift
// 314.
constexpr TModList kP7 = {C, A, S, C | S, A | S, C | A, C | A | S};
constexpr TModList kP6 = {C, A, C | S, A | S, C | A, C | A | S};

constexpr THotKeyCombo Combo(std::uint16_t key, std::uint8_t mods, std::uint16_t button = 0) {
  return {key, (mods & C) != 0, (mods & A) != 0, (mods & S) != 0, (mods & W) != 0, button};
}

// The table in code order, family by family.
using TComboTable = std::array<THotKeyCombo, kHotKeyCodeCount>;
constexpr TComboTable BuildCombos() {
  TComboTable t{};
  int n = 0;
  auto add = [&](THotKeyCombo c) {
    // A throw reached while a constant is evaluated stops the build, so an overlong table fails
    // there, before the write past its end.
    if (n == kHotKeyCodeCount) throw "more than 721 codes";
    t[n++] = c;
  };
  // One block per modifier set, the keys inside it.
  auto blocks = [&](TKeyList keys, TModList mods) {
    // With the 48 keys a code is 48 times the block plus the key's position: Alt+B is 48 + 1 = 49.
    for (std::uint8_t m : mods)
      for (std::size_t k = 0; k < keys.Count; ++k) add(Combo(keys.Keys[k], m));
  };
  // One group per key, its modifier sets inside it.
  auto groups = [&](TKeyList keys, TModList mods) {
    // Here a key's codes lie together: the first punctuation key has 364 to 369, the second starts
    // at 370.
    for (std::size_t k = 0; k < keys.Count; ++k)
      for (std::uint8_t m : mods) add(Combo(keys.Keys[k], m));
  };
  auto key = [&](std::uint16_t k, TModList mods) {
    for (std::uint8_t m : mods) add(Combo(k, m));
  };

  blocks(Keys(kK48), {C, A, C | S, C | A, A | S, C | A | S});  // 0 … 287
  blocks(Keys(kFKeys), {None, S});                            // 288 … 311
  key(vk::RETURN, kP7);                                        // 312 … 318
  key(vk::TAB, {C, S, C | S, C | A, C | A | S});               // 319 … 323
  key(vk::BACK, kP7);                                          // 324 … 330
  key(vk::SPACE, kP7);                                         // 331 … 337
  key(vk::INSERT, kP7);                                        // 338 … 344
  key(vk::DELETE_, {C, A, S, C | S, A | S});                   // 345 … 349
  key(vk::HOME, kP7);                                          // 350 … 356
  key(vk::END, kP7);                                           // 357 … 363
  groups(Keys(kPunctuation), kP6);                             // 364 … 429
  groups(Keys(kKeypadOperators), {None, C, A, S, C | S, A | S, C | A, C | A | S});  // 430 … 461
  groups(Keys(kNavigation), {None});                                              // 462 … 471
  // The bare forms of these six keys are already 466 to 471, and kP7 has no bare form, so nothing
  // is added twice.
  groups(Keys(kPageAndArrows), kP7);                                              // 472 … 513
  groups(Keys(kKeypadDigits), {None, C, A, C | A});                               // 514 … 553
  blocks(Keys(kK48), {W, W | C, W | A});                                          // 554 … 697
  key(vk::ESCAPE, {None});                                                        // 698
  // Button combinations carry key 0. Seven sets per button put Ctrl with button 2 at 699 + 7 + 2 =
  // 708.
  for (std::uint16_t button = 1; button <= 3; ++button)                           // 699 … 719
    for (std::uint8_t m : TModList{None, S, C, A, C | S, C | A, S | A}) add(Combo(0, m, button));
  key(vk::SPACE, {W});  // 720
  if (n != kHotKeyCodeCount) throw "fewer than 721 codes";
  return t;
}
constexpr TComboTable kCombos = BuildCombos();

// Reverse lookup by key (8 bits), button (2) and modifiers (4).
constexpr std::size_t kIndexSize = 1 << 14;
// The fields must not overlap, which holds only for a key up to 0xFF and a button up to 3. Ctrl+A
// packs to 65 + 1024 = 1089, where the index holds code 0.
constexpr std::size_t IndexOf(const THotKeyCombo& c) {
  const std::size_t mods = (c.Ctrl ? C : 0) | (c.Alt ? A : 0) | (c.Shift ? S : 0) | (c.Win ? W : 0);
  return c.Key | (static_cast<std::size_t>(c.Button) << 8) | (mods << 10);
}
constexpr std::array<std::int16_t, kIndexSize> BuildIndex() {
  std::array<std::int16_t, kIndexSize> index{};
  // Code 0 is a real combination, so an empty slot needs -1.
  for (auto& i : index) i = -1;
  for (int code = 0; code < kHotKeyCodeCount; ++code) {
    std::int16_t& slot = index[IndexOf(kCombos[code])];
    // A second code for one combination would overwrite the first, and the lookup could no longer
    // return it.
    if (slot != -1) throw "two codes name one combination";
    slot = static_cast<std::int16_t>(code);
  }
  return index;
}
constexpr std::array<std::int16_t, kIndexSize> kIndex = BuildIndex();
}  // namespace

THotKeyCombo HotKeyCombo(std::int64_t code) {
  // Checked in 64 bits before the cast, which would turn a negative code into a huge index.
  if (code < 0 || code >= kHotKeyCodeCount) return {};
  return kCombos[static_cast<std::size_t>(code)];
}

int HotKeyCodeOf(const THotKeyCombo& combo) {
  // Larger values would spill into the next field: key 0x141 would read as button 1 with key 0x41,
  // and button 4 as Ctrl.
  if (combo.Key > 0xFF || combo.Button > 3) return -1;
  return kIndex[IndexOf(combo)];
}

}  // namespace hook
