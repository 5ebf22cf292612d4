#include "platform/sim/KeyboardLayoutUS.h"

#include <array>
#include <iterator>

#include "platform/InputService.h"

namespace platform::sim {
namespace {

constexpr std::int16_t N = -1;  // no character

// A key that types characters: its virtual key, scan code, and the character
// of each shift state (none, Shift, Ctrl, Ctrl+Shift); Caps Lock swaps the
// first two for letters. The order is the layout's own: the first key and
// state that type a character are what VkKeyScan answers, so Escape (27)
// comes out as Ctrl+[ and line feed as Ctrl+Enter, as on Windows.
struct TypingKey {
  std::uint8_t Vk, Scan;
  std::int16_t Chars[4];
  bool Caps;
};

constexpr TypingKey kTypingKeys[] = {
    {0xDB, 0x1A, {'[', '{', 27, N}, false},   {0xDD, 0x1B, {']', '}', 29, N}, false},
    {0xDC, 0x2B, {'\\', '|', 28, N}, false},  {vk::BACK, 0x0E, {8, 8, 127, N}, false},
    {vk::ESCAPE, 0x01, {27, 27, 27, N}, false}, {vk::RETURN, 0x1C, {13, 13, 10, N}, false},
    {vk::SPACE, 0x39, {' ', ' ', ' ', N}, false},
    {'2', 0x03, {'2', '@', N, 0}, false},     {'6', 0x07, {'6', '^', N, 30}, false},
    {0xBD, 0x0C, {'-', '_', N, 31}, false},
    {'1', 0x02, {'1', '!', N, N}, false},     {'3', 0x04, {'3', '#', N, N}, false},
    {'4', 0x05, {'4', '$', N, N}, false},     {'5', 0x06, {'5', '%', N, N}, false},
    {'7', 0x08, {'7', '&', N, N}, false},     {'8', 0x09, {'8', '*', N, N}, false},
    {'9', 0x0A, {'9', '(', N, N}, false},     {'0', 0x0B, {'0', ')', N, N}, false},
    {0xBB, 0x0D, {'=', '+', N, N}, false},    {0xBA, 0x27, {';', ':', N, N}, false},
    {0xDE, 0x28, {'\'', '"', N, N}, false},   {0xC0, 0x29, {'`', '~', N, N}, false},
    {0xBC, 0x33, {',', '<', N, N}, false},    {0xBE, 0x34, {'.', '>', N, N}, false},
    {0xBF, 0x35, {'/', '?', N, N}, false},    {vk::TAB, 0x0F, {9, 9, N, N}, false},
#define LETTER(c, scan) {c, scan, {c + 32, c, c - 64, c - 64}, true}
    LETTER('A', 0x1E), LETTER('B', 0x30), LETTER('C', 0x2E), LETTER('D', 0x20), LETTER('E', 0x12),
    LETTER('F', 0x21), LETTER('G', 0x22), LETTER('H', 0x23), LETTER('I', 0x17), LETTER('J', 0x24),
    LETTER('K', 0x25), LETTER('L', 0x26), LETTER('M', 0x32), LETTER('N', 0x31), LETTER('O', 0x18),
    LETTER('P', 0x19), LETTER('Q', 0x10), LETTER('R', 0x13), LETTER('S', 0x1F), LETTER('T', 0x14),
    LETTER('U', 0x16), LETTER('V', 0x2F), LETTER('W', 0x11), LETTER('X', 0x2D), LETTER('Y', 0x15),
    LETTER('Z', 0x2C),
#undef LETTER
#define KEYPAD(n, scan) {vk::NUMPAD0 + n, scan, {'0' + n, '0' + n, N, N}, false}
    KEYPAD(0, 0x52), KEYPAD(1, 0x4F), KEYPAD(2, 0x50), KEYPAD(3, 0x51), KEYPAD(4, 0x4B),
    KEYPAD(5, 0x4C), KEYPAD(6, 0x4D), KEYPAD(7, 0x47), KEYPAD(8, 0x48), KEYPAD(9, 0x49),
#undef KEYPAD
    {vk::MULTIPLY, 0x37, {'*', '*', N, N}, false}, {vk::ADD, 0x4E, {'+', '+', N, N}, false},
    {vk::SUBTRACT, 0x4A, {'-', '-', N, N}, false}, {vk::DECIMAL, 0x53, {'.', '.', N, N}, false},
    {vk::DIVIDE, 0x35, {'/', '/', N, N}, false},
};

// Keys that type nothing. Scan codes shared by two keys answer the first one
// listed when translated back: the generic modifiers, the navigation keys
// rather than the keypad digits.
struct PlainKey {
  std::uint8_t Vk, Scan;
};
constexpr PlainKey kPlainKeys[] = {
    {vk::SHIFT, 0x2A},   {vk::CONTROL, 0x1D},  {vk::MENU, 0x38},     {vk::LSHIFT, 0x2A},   {vk::RSHIFT, 0x36},
    {vk::LCONTROL, 0x1D}, {vk::RCONTROL, 0x1D}, {vk::LMENU, 0x38},   {vk::RMENU, 0x38},    {vk::CAPITAL, 0x3A},
    {vk::NUMLOCK, 0x45}, {vk::SCROLL, 0x46},   {vk::HOME, 0x47},     {vk::UP, 0x48},       {vk::PRIOR, 0x49},
    {vk::LEFT, 0x4B},    {vk::RIGHT, 0x4D},    {vk::END, 0x4F},      {vk::DOWN, 0x50},     {vk::NEXT, 0x51},
    {vk::INSERT, 0x52},  {vk::DELETE_, 0x53},  {vk::SNAPSHOT, 0x54}, {vk::LWIN, 0x5B},     {vk::RWIN, 0x5C},
    {vk::APPS, 0x5D},    {vk::F1, 0x3B},       {vk::F1 + 1, 0x3C},   {vk::F1 + 2, 0x3D},   {vk::F1 + 3, 0x3E},
    {vk::F1 + 4, 0x3F},  {vk::F1 + 5, 0x40},   {vk::F1 + 6, 0x41},   {vk::F1 + 7, 0x42},   {vk::F1 + 8, 0x43},
    {vk::F1 + 9, 0x44},  {vk::F1 + 10, 0x57},  {vk::F1 + 11, 0x58},  {vk::F1 + 12, 0x64},  {vk::F1 + 13, 0x65},
    {vk::F1 + 14, 0x66}, {vk::F1 + 15, 0x67},  {vk::F1 + 16, 0x68},  {vk::F1 + 17, 0x69},  {vk::F1 + 18, 0x6A},
    {vk::F1 + 19, 0x6B}, {vk::F1 + 20, 0x6C},  {vk::F1 + 21, 0x6D},  {vk::F1 + 22, 0x6E},  {vk::F24, 0x76},
};

const TypingKey* FindTyping(std::uint32_t vkCode) {
  for (const TypingKey& k : kTypingKeys)
    if (k.Vk == vkCode) return &k;
  return nullptr;
}

std::uint32_t ScanOf(std::uint32_t vkCode) {
  if (const TypingKey* k = FindTyping(vkCode)) return k->Scan;
  for (const PlainKey& k : kPlainKeys)
    if (k.Vk == vkCode) return k.Scan;
  return 0;
}

std::uint32_t VkOfScan(std::uint32_t scan) {
  if (scan == 0) return 0;
  for (const PlainKey& k : kPlainKeys)
    if (k.Scan == scan) return k.Vk == vk::RSHIFT ? vk::SHIFT : k.Vk;
  for (const TypingKey& k : kTypingKeys)
    if (k.Scan == scan) return k.Vk;
  return 0;
}

bool IsAltKey(std::uint8_t key) { return key == vk::MENU || key == vk::LMENU || key == vk::RMENU; }

}  // namespace

namespace us_layout {

std::int16_t VkKeyScan(unsigned char c) {
  // Every play asks for every character: answered from a table built once.
  static const std::array<std::int16_t, 256> kByChar = [] {
    std::array<std::int16_t, 256> table;
    table.fill(-1);
    // The first key and state that type a character answer for it.
    for (const TypingKey& k : kTypingKeys)
      for (int state = 0; state < 4; ++state) {
        const std::int16_t c = k.Chars[state];
        if (c >= 0 && c < 256 && table[c] == -1) table[c] = static_cast<std::int16_t>(state << 8 | k.Vk);
      }
    return table;
  }();
  return kByChar[c];
}

std::uint32_t MapVirtualKey(std::uint32_t code, std::uint32_t mapType) {
  static const std::array<std::uint8_t, 256> kScanByVk = [] {
    std::array<std::uint8_t, 256> table{};
    for (std::uint32_t v = 0; v < 256; ++v) table[v] = static_cast<std::uint8_t>(ScanOf(v));
    return table;
  }();
  switch (mapType) {
    case MAPVK_VK_TO_VSC: return code < 256 ? kScanByVk[code] : 0;
    case MAPVK_VSC_TO_VK: return VkOfScan(code);
    case MAPVK_VK_TO_CHAR:
      if (const TypingKey* k = FindTyping(code)) return static_cast<std::uint32_t>(k->Chars[k->Caps ? 1 : 0]);
      return 0;
    default: return 0;
  }
}

int CharOfKey(std::uint8_t key, bool shift, bool ctrl, bool capsLock) {
  const TypingKey* k = FindTyping(key);
  if (!k) return -1;
  if (k->Caps && capsLock && !ctrl) shift = !shift;
  return k->Chars[(ctrl ? 2 : 0) + (shift ? 1 : 0)];
}

std::string ToAscii(std::uint8_t key, const KeyboardState& keys) {
  if (keys[vk::RMENU] & 0x80) return {};
  const int c = CharOfKey(key, (keys[vk::SHIFT] & 0x80) != 0, (keys[vk::CONTROL] & 0x80) != 0, (keys[vk::CAPITAL] & 1) != 0);
  if (c < 0) return {};
  return std::string(1, static_cast<char>(c));
}

}  // namespace us_layout

std::optional<unsigned char> CharComposer::Key(std::uint8_t key, bool up, const Modifiers& mods) {
  if (up) {
    // Releasing Alt after keypad digits types the character of that code.
    // Codes without a leading zero pick from the OEM code page on Windows;
    // here every code is taken as the byte itself.
    if (!IsAltKey(key) || mods.Alt || altDigits_.empty()) return std::nullopt;
    unsigned value = 0;
    for (char d : altDigits_) value = (value * 10 + static_cast<unsigned>(d - '0')) % 256;
    altDigits_.clear();
    if (value == 0) return std::nullopt;
    return static_cast<unsigned char>(value);
  }
  if (mods.Alt) {
    if (IsAltKey(key)) return std::nullopt;
    if (!mods.Ctrl && key >= vk::NUMPAD0 && key <= vk::NUMPAD0 + 9) {
      altDigits_ += static_cast<char>('0' + (key - vk::NUMPAD0));
    } else {
      altDigits_.clear();  // Alt with another key is a command, not text
    }
    return std::nullopt;
  }
  altDigits_.clear();
  int c = us_layout::CharOfKey(key, mods.Shift, mods.Ctrl, mods.CapsLock);
  if (c < 0) return std::nullopt;
  return static_cast<unsigned char>(c);
}

}  // namespace platform::sim
