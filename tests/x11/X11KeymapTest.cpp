// Characters to keysyms and back, and the readers of the remap's saved
// keysyms and of the spare keycodes' list (which any program on the display
// may have written).
#include <gtest/gtest.h>

#include <vector>

#include "platform/x11/SavedLayout.h"
#include "platform/x11/SpareKeys.h"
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
  layout.Owner = 0x400001;
  layout.Mark = 0xFFFFFFFF;
  layout.Keys = {{38, {'a', 'A'}}, {26, {'e', 'E', 0x20AC, 0xA2}}};
  const std::vector<long> values = FormatSavedLayout(layout);
  const auto back = ParseSavedLayout(values.data(), values.size());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Owner, 0x400001ul);
  EXPECT_EQ(back->Mark, 0xFFFFFFFFul);
  ASSERT_EQ(back->Keys.size(), 2u);
  EXPECT_EQ(back->Keys[1].Code, 26);
  EXPECT_EQ(back->Keys[1].Syms, (std::vector<unsigned long>{'e', 'E', 0x20AC, 0xA2}));

  const std::vector<std::vector<long>> bad = {
      {},                         // no owner
      {1},                        // an owner without its number
      {1, 9, 38},                 // a keycode without its count
      {1, 9, 38, 3, 'a', 'A'},    // fewer keysyms than counted
      {1, 9, 7, 1, 'a'},          // no such keycode
      {1, 9, 256, 1, 'a'},
      {1, 9, 38, 0},              // a key without keysyms
      {1, 9, 38, 1000000, 'a'},   // a count past any key
      {1, 9, 38, -1, 'a'},
  };
  for (const auto& v : bad) EXPECT_FALSE(ParseSavedLayout(v.data(), v.size())) << v.size();
}

TEST(X11Keymap, SpareKeysListReadsOnlyWhatKeepsTheFormat) {
  const std::vector<SpareKey> keys = {{0x400001, 7, 200, 0xE9}, {0x600002, 0xFFFFFFFF, 8, 0x20AC}};
  const std::vector<long> values = FormatSpareKeys(keys);
  EXPECT_EQ(ParseSpareKeys(values.data(), values.size()), keys);
  // A 32-bit value may come sign-extended in its long.
  const std::vector<long> extended = {0x400001, -1, 255, 0xE9};
  EXPECT_EQ(ParseSpareKeys(extended.data(), extended.size()),
            (std::vector<SpareKey>{{0x400001, 0xFFFFFFFF, 255, 0xE9}}));
  EXPECT_EQ(ParseSpareKeys(nullptr, 0), std::vector<SpareKey>{});

  const std::vector<std::vector<long>> bad = {
      {0x400001, 7, 200},            // an entry cut short
      {0x400001, 7, 7, 0xE9},        // no such keycode
      {0x400001, 7, 256, 0xE9},
      {0x400001, 7, -200, 0xE9},
  };
  for (const auto& v : bad) EXPECT_FALSE(ParseSpareKeys(v.data(), v.size())) << v.size();
}

// Keycodes left by owners that are gone, given the owners that live.
TEST(X11Keymap, AbandonedSparesAreThoseNoLivingOwnerLists) {
  const unsigned long gone = 1, alive = 2;
  struct TCase {
    const char* Name;
    std::vector<SpareKey> Listed;
    std::vector<SpareKey> Freed, Kept;
  };
  const TCase cases[] = {
      {"gone owner's keys", {{gone, 9, 200, 0xE9}, {alive, 9, 201, 0xE9}}, {{gone, 9, 200, 0xE9}}, {{alive, 9, 201, 0xE9}}},
      {"same window, other mark: a later client", {{alive, 8, 200, 0xE9}}, {{alive, 8, 200, 0xE9}}, {}},
      {"a key a living owner lists too", {{gone, 9, 200, 0xE9}, {alive, 9, 200, 0xF6}}, {}, {{alive, 9, 200, 0xF6}}},
      {"the last entry names the keysym", {{gone, 9, 200, 0xE9}, {gone, 9, 200, 0xF6}}, {{gone, 9, 200, 0xF6}}, {}},
      {"nothing gone", {{alive, 9, 200, 0xE9}}, {}, {{alive, 9, 200, 0xE9}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<SpareKey> keys = c.Listed;
    const auto freed = TakeAbandoned(keys, [&](const SpareKey& k) { return k.Owner == alive && k.Mark == 9; });
    EXPECT_EQ(freed, c.Freed);
    EXPECT_EQ(keys, c.Kept);
  }
}

}  // namespace
