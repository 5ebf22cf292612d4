#pragma once
// The desktop's clipboard text; what the programs put there is recorded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sim {

class EffectsLog;

class ClipboardStore {
 public:
  explicit ClipboardStore(EffectsLog& effects) : effects_(effects) {}

  bool HasText() const { return text_.has_value(); }
  std::string Text() const { return text_.value_or(std::string()); }
  // `actor` is the process that changes it; 0 for the test's world.
  void SetText(std::string_view text, std::uint32_t actor = 0);
  void Clear(std::uint32_t actor = 0);

 private:
  EffectsLog& effects_;
  std::optional<std::string> text_;
};

}  // namespace platform::sim
