#pragma once
// The desktop's clipboard, text or a picture; what the programs put there is
// recorded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ClipboardService.h"

namespace platform::sim {

class EffectsLog;

class ClipboardStore {
 public:
  explicit ClipboardStore(EffectsLog& effects) : effects_(effects) {}

  bool HasText() const { return text_.has_value(); }
  std::string Text() const { return text_.value_or(std::string()); }
  const std::optional<Picture>& GetPicture() const { return picture_; }
  // `actor` is the process that changes it; 0 for the test's world. Text
  // replaces a picture and a picture the text.
  void SetText(std::string_view text, std::uint32_t actor = 0);
  // Text another program put there in UTF-8, as the X11 clipboard carries
  // it; characters without a Windows-1252 byte read as '?'.
  void SetForeignText(std::string_view utf8);
  bool TextFits1252() const { return !beyond1252_; }
  // Foreign text with characters Windows-1252 lacks, as UTF-8.
  const std::optional<std::string>& TextBeyond1252() const { return beyond1252_; }
  void SetPicture(const Picture& picture, std::uint32_t actor = 0);
  void Clear(std::uint32_t actor = 0);

 private:
  EffectsLog& effects_;
  std::optional<std::string> text_;
  std::optional<std::string> beyond1252_;
  std::optional<Picture> picture_;
};

}  // namespace platform::sim
