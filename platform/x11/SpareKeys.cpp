/*
 * Turns the property's flat list of longs into entries and back, and splits off the entries whose
 * owner is gone. Parsing is all or nothing: one keycode out of range or a stray number rejects the
 * list. Nothing here asks the server; the caller of TakeAbandoned brings the test for a living
 * owner.
 */
#include "platform/x11/SpareKeys.h"

#include <algorithm>

namespace platform::x11 {
namespace {

constexpr long kMinKeycode = 8, kMaxKeycode = 255;
// Format-32 values arrive in longs; only their low 32 bits are the value.
unsigned long Value(long v) { return static_cast<unsigned long>(v) & 0xFFFFFFFFul; }

}  // namespace

std::optional<std::vector<SpareKey>> ParseSpareKeys(const long* data, std::size_t count) {
  if (count % 4 != 0 || (count > 0 && !data)) return std::nullopt;
  std::vector<SpareKey> keys;
  for (std::size_t at = 0; at < count; at += 4) {
    const long code = data[at + 2];
    // Checked while still a long: narrowed first, 264 would pass as keycode 8.
    if (code < kMinKeycode || code > kMaxKeycode) return std::nullopt;
    keys.push_back({Value(data[at]), Value(data[at + 1]), static_cast<unsigned char>(code), Value(data[at + 3])});
  }
  return keys;
}

std::vector<long> FormatSpareKeys(const std::vector<SpareKey>& keys) {
  std::vector<long> out;
  for (const SpareKey& k : keys)
    for (const unsigned long v : {k.Owner, k.Mark, static_cast<unsigned long>(k.Code), k.Sym})
      out.push_back(static_cast<long>(v & 0xFFFFFFFFul));
  return out;
}

std::vector<SpareKey> TakeAbandoned(std::vector<SpareKey>& keys, const std::function<bool(const SpareKey&)>& ownerLives) {
  std::vector<SpareKey> living, gone;
  for (const SpareKey& k : keys) (ownerLives(k) ? living : gone).push_back(k);
  keys = living;
  std::vector<SpareKey> left;
  // Walks from the end because the first entry met for a keycode is the one kept.
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
    const unsigned char code = it->Code;
    const auto same = [code](const SpareKey& k) { return k.Code == code; };
    if (std::none_of(living.begin(), living.end(), same) && std::none_of(left.begin(), left.end(), same))
      left.push_back(*it);
  }
  return left;
}

}  // namespace platform::x11
