// Characters to keysyms and back, and the reader of the remap's saved
// keysyms (which any program on the display may have written).
#include <gtest/gtest.h>

#include <vector>

#include "platform/x11/SavedLayout.h"
#include "platform/x11/X11Keymap.h"

namespace {

using namespace platform::x11;

TEST(X11Keymap, EveryTypeableCharacterComesBackFromItsKeysym) {
  for (int c = 0x20; c < 0x100; ++c) {
    const KeySym sym = KeysymOf1252(static_cast<unsigned char>(c));
    const bool unused = c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
    if (unused) {
      EXPECT_EQ(sym, static_cast<KeySym>(NoSymbol)) << c;
      continue;
    }
    ASSERT_NE(sym, static_cast<KeySym>(NoSymbol)) << c;
    EXPECT_EQ(CharOfKeysym(sym), static_cast<unsigned char>(c)) << c;
  }
  EXPECT_EQ(KeysymOf1252(0x80), 0x20ACul);                  // the euro's own keysym
  EXPECT_EQ(CharOfKeysym(0x01000000 | 0x20AC), 0x80);       // and its Unicode one
  EXPECT_EQ(CharOfKeysym(0x01000000 | 0x0416), std::nullopt);  // outside the code page
  EXPECT_EQ(CharOfKeysym(0xFF0D), 13);                      // Return
  EXPECT_EQ(CharOfKeysym(0xFFB7), '7');                     // keypad 7
}

TEST(X11Keymap, SavedLayoutReadsOnlyWhatKeepsTheFormat) {
  SavedLayout layout;
  layout.Owner = 4242;
  layout.Keys = {{38, {'a', 'A'}}, {26, {'e', 'E', 0x20AC, 0xA2}}};
  const std::vector<long> values = FormatSavedLayout(layout);
  const auto back = ParseSavedLayout(values.data(), values.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Owner, 4242);
  ASSERT_EQ(back->Keys.size(), 2u);
  EXPECT_EQ(back->Keys[1].Code, 26);
  EXPECT_EQ(back->Keys[1].Syms, (std::vector<unsigned long>{'e', 'E', 0x20AC, 0xA2}));

  const std::vector<std::vector<long>> bad = {
      {},                      // no owner
      {1, 38},                 // a keycode without its count
      {1, 38, 3, 'a', 'A'},    // fewer keysyms than counted
      {1, 7, 1, 'a'},          // no such keycode
      {1, 256, 1, 'a'},
      {1, 38, 0},              // a key without keysyms
      {1, 38, 1000000, 'a'},   // a count past any key
      {1, 38, -1, 'a'},
  };
  for (const auto& v : bad) EXPECT_FALSE(ParseSavedLayout(v.data(), v.size())) << v.size();
}

}  // namespace
