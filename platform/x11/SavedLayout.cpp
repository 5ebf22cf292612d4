#include "platform/x11/SavedLayout.h"

namespace platform::x11 {
namespace {

// Keycodes X can have, and more keysyms than any key has (four groups of
// eight levels).
constexpr long kMinKeycode = 8, kMaxKeycode = 255, kMaxSyms = 32;
// Format-32 values arrive in longs; only their low 32 bits are the value.
unsigned long Value(long v) { return static_cast<unsigned long>(v) & 0xFFFFFFFFul; }

}  // namespace

std::optional<SavedLayout> ParseSavedLayout(const long* data, std::size_t count) {
  if (!data || count < 2) return std::nullopt;
  SavedLayout layout;
  layout.Owner = Value(data[0]);
  layout.Mark = Value(data[1]);
  std::size_t at = 2;
  while (at < count) {
    if (count - at < 2) return std::nullopt;
    const long code = data[at], n = data[at + 1];
    at += 2;
    if (code < kMinKeycode || code > kMaxKeycode || n < 1 || n > kMaxSyms ||
        static_cast<std::size_t>(n) > count - at)
      return std::nullopt;
    SavedLayout::Key key;
    key.Code = static_cast<unsigned char>(code);
    for (long i = 0; i < n; ++i) key.Syms.push_back(static_cast<unsigned long>(data[at + i]) & 0x1FFFFFFFul);
    at += static_cast<std::size_t>(n);
    layout.Keys.push_back(std::move(key));
  }
  return layout;
}

std::vector<long> FormatSavedLayout(const SavedLayout& layout) {
  std::vector<long> out{static_cast<long>(Value(static_cast<long>(layout.Owner))),
                        static_cast<long>(Value(static_cast<long>(layout.Mark)))};
  for (const SavedLayout::Key& k : layout.Keys) {
    out.push_back(k.Code);
    out.push_back(static_cast<long>(k.Syms.size()));
    for (unsigned long sym : k.Syms) out.push_back(static_cast<long>(sym));
  }
  return out;
}

}  // namespace platform::x11
