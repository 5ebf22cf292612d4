/*
 * Turns a swap table into a lookup by character code; the identity table, built once, gives each
 * slot's source character and the state with no swaps.
 */
#include "hook/KeyRemap.h"

namespace hook {
namespace {

TSwapTable MakeIdentity() {
  TSwapTable t{};
  std::size_t i = 0;
  auto add = [&](int from, int to) {
    for (int c = from; c <= to; ++c) t[i++] = static_cast<std::uint8_t>(c);
  };
  add('A', 'Z');
  add('a', 'z');
  add('0', '9');
  add(32, 47);
  add(58, 64);
  add(91, 96);
  add(125, 126);
  return t;
}

}  // namespace

const TSwapTable& IdentitySwapTable() {
  static const TSwapTable identity = MakeIdentity();
  return identity;
}

bool SwapsInUse(const TSwapTable& table) { return table != IdentitySwapTable(); }

platform::KeyRemapTable KeyRemapOf(const TSwapTable& table) {
  platform::KeyRemapTable remap{};
  for (std::size_t c = 0; c < remap.size(); ++c) remap[c] = static_cast<std::uint8_t>(c);
  const TSwapTable& sources = IdentitySwapTable();
  // Slot 26 belongs to 'a', so 'x' in table[26] sets remap['a'] to 'x'; characters without a slot
  // keep the identity set above.
  for (std::size_t i = 0; i < kSwapTableSize; ++i) remap[sources[i]] = table[i];
  return remap;
}

}  // namespace hook
