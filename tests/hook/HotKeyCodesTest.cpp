#include "hook/HotKeyCodes.h"

#include <gtest/gtest.h>

namespace hook {
namespace {

// The hook library turns a pressed combination into its code with
// HotKeyCodeOf; every code must come back from its own combination.
TEST(HotKeyCodes, EveryCodeIsFoundAgainFromItsCombination) {
  for (int code = 0; code < kHotKeyCodeCount; ++code) EXPECT_EQ(HotKeyCodeOf(HotKeyCombo(code)), code) << code;
}

TEST(HotKeyCodes, CombinationsWithoutACodeAndCodesOutsideTheTable) {
  struct Case {
    const char* Name;
    THotKeyCombo Combo;
  };
  for (const Case& c : {Case{"plain A", {'A'}}, Case{"Shift+A", {'A', false, false, true}},
                        Case{"Ctrl+Alt+Delete", {0x2E, true, true}}, Case{"plain Tab", {0x09}},
                        Case{"Win+Shift+A", {'A', false, false, true, true}},
                        Case{"Ctrl+Alt+Shift+LMouse", {0, true, true, true, false, 1}},
                        Case{"key past 255", {0x141, true}}, Case{"button 4", {0, false, false, false, false, 4}},
                        Case{"nothing", {}}})
    EXPECT_EQ(HotKeyCodeOf(c.Combo), -1) << c.Name;
  for (std::int64_t code : {-1LL, 721LL, 0x8000LL, 0x10000LL + 5})
    EXPECT_EQ(HotKeyCombo(code), THotKeyCombo{}) << code;
}

}  // namespace
}  // namespace hook
