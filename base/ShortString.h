#pragma once
// A short string: a length byte followed by a buffer of fixed capacity, the
// text type of every record, table and setting. Setters cut what does not fit;
// the bytes past the length are kept zero so that records write them as zero.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

template <std::size_t Cap = 255>
class ShortString {
  static_assert(Cap >= 1 && Cap <= 255, "a short string holds at most 255 characters");

 public:
  static constexpr std::size_t Capacity = Cap;
  static constexpr std::size_t ByteSize = Cap + 1;  // length byte + buffer

  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: implicit by design

  void Assign(std::string_view text) {
    len_ = static_cast<std::uint8_t>(std::min(text.size(), Cap));
    std::copy_n(text.data(), len_, chars_.begin());
    std::fill(chars_.begin() + len_, chars_.end(), '\0');
  }
  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  std::size_t Length() const { return len_; }
  bool Empty() const { return len_ == 0; }
  std::string_view View() const { return {chars_.data(), len_}; }
  std::string Str() const { return std::string(View()); }
  operator std::string_view() const { return View(); }  // NOLINT

  // 1-based access as in the design's texts; index 0 is the length.
  char At(std::size_t i) const { return (i >= 1 && i <= len_) ? chars_[i - 1] : '\0'; }

  // Appends what still fits.
  void Append(std::string_view more) {
    std::size_t n = std::min(more.size(), Cap - len_);
    std::copy_n(more.data(), n, chars_.begin() + len_);
    len_ = static_cast<std::uint8_t>(len_ + n);
  }

  // The record layout: length byte then Cap characters, unused ones zero.
  void Write(std::uint8_t* out) const {
    out[0] = len_;
    std::copy_n(chars_.begin(), Cap, out + 1);
  }
  // Reads a stored short string; a length byte beyond the capacity is cut.
  static ShortString Read(const std::uint8_t* in) {
    std::size_t n = std::min<std::size_t>(in[0], Cap);
    return ShortString(std::string_view(reinterpret_cast<const char*>(in + 1), n));
  }

  friend bool operator==(const ShortString& a, const ShortString& b) { return a.View() == b.View(); }
  friend bool operator==(const ShortString& a, std::string_view b) { return a.View() == b; }

 private:
  std::uint8_t len_ = 0;
  std::array<char, Cap> chars_{};
};

}  // namespace base
