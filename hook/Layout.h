#pragma once
// Fields of the fixed layouts that our programs share with the hook library.
// Every layout is packed and little-endian, so a field is an offset and a type
// and is read and written byte by byte. A field names its layout, so a field
// of one table cannot be used on another, and its end is checked against the
// layout's size when the program is compiled.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "base/ByteCodec.h"
#include "base/ShortString.h"

namespace hook {

template <class T>
struct TFieldCodec;

// Integers of 1, 2 or 4 bytes, signed or not.
template <class T>
  requires(std::is_integral_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4))
struct TFieldCodec<T> {
  static constexpr std::size_t Width = sizeof(T);
  static T Read(const std::uint8_t* b) {
    if constexpr (Width == 1) return static_cast<T>(base::GetU8(b, 0));
    if constexpr (Width == 2) return static_cast<T>(base::GetU16(b, 0));
    if constexpr (Width == 4) return static_cast<T>(base::GetU32(b, 0));
  }
  static void Write(std::uint8_t* b, T v) {
    if constexpr (Width == 1) base::PutU8(b, 0, static_cast<std::uint8_t>(v));
    if constexpr (Width == 2) base::PutU16(b, 0, static_cast<std::uint16_t>(v));
    if constexpr (Width == 4) base::PutU32(b, 0, static_cast<std::uint32_t>(v));
  }
};
template <std::size_t Cap>
struct TFieldCodec<base::ShortString<Cap>> {
  static constexpr std::size_t Width = base::ShortString<Cap>::ByteSize;
  static base::ShortString<Cap> Read(const std::uint8_t* b) { return base::ShortString<Cap>::Read(b); }
  static void Write(std::uint8_t* b, const base::ShortString<Cap>& v) { v.Write(b); }
};
template <std::size_t N>
struct TFieldCodec<std::array<std::uint8_t, N>> {
  static constexpr std::size_t Width = N;
  static std::array<std::uint8_t, N> Read(const std::uint8_t* b) {
    std::array<std::uint8_t, N> v;
    std::memcpy(v.data(), b, N);
    return v;
  }
  static void Write(std::uint8_t* b, const std::array<std::uint8_t, N>& v) { std::memcpy(b, v.data(), N); }
};

// A run of bytes of a layout.
struct TByteRange {
  std::uint16_t Offset = 0;
  std::uint16_t Length = 0;
  friend bool operator==(const TByteRange&, const TByteRange&) = default;
};

// One field at a fixed offset.
template <class Layout, class T>
struct TField {
  static constexpr std::size_t Width = TFieldCodec<T>::Width;
  std::size_t Offset;
  constexpr TByteRange Range() const {
    return {static_cast<std::uint16_t>(Offset), static_cast<std::uint16_t>(Width)};
  }
};

// A field repeated with a stride: entry i (First … Last) starts at Base + Stride * i.
// Entries outside First … Last are not part of the layout (some would overlap
// their neighbours), so they read as zero and take no writes.
template <class Layout, class T>
struct TArrayField {
  static constexpr std::size_t Width = TFieldCodec<T>::Width;
  std::size_t Base;
  std::size_t Stride;
  int First;
  int Last;
  constexpr bool Holds(std::int64_t i) const { return i >= First && i <= Last; }
  constexpr std::size_t OffsetOf(std::int64_t i) const { return Base + Stride * static_cast<std::size_t>(i); }
  constexpr TByteRange Range(std::int64_t i) const {
    return {static_cast<std::uint16_t>(OffsetOf(i)), static_cast<std::uint16_t>(Width)};
  }
  // All entries, First … Last, with whatever lies between them, as one run.
  constexpr TByteRange Span() const {
    const std::size_t first = OffsetOf(First);
    return {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(OffsetOf(Last) + Width - first)};
  }
};

// Field makers: a field that would end past its layout does not compile.
template <class Layout, class T>
consteval TField<Layout, T> At(std::size_t offset) {
  if (offset + TFieldCodec<T>::Width > Layout::kSize) throw "field ends past its layout";
  return {offset};
}
template <class Layout, class T>
consteval TArrayField<Layout, T> Each(std::size_t base, std::size_t stride, int first, int last) {
  const bool fits = base + stride * static_cast<std::size_t>(last) + TFieldCodec<T>::Width <= Layout::kSize;
  if (first < 0 || last < first || !fits) throw "array ends past its layout";
  return {base, stride, first, last};
}

// A list of byte runs: what one update function or one table group copies.
class TRangeList {
 public:
  static constexpr std::size_t kMax = 32;
  constexpr TRangeList() = default;
  constexpr TRangeList(std::initializer_list<TByteRange> ranges) {
    for (const TByteRange& r : ranges) Add(r);
  }
  constexpr void Add(TByteRange r) {
    if (count_ == kMax) throw "too many ranges";
    items_[count_++] = r;
  }
  constexpr const TByteRange* begin() const { return items_.data(); }
  constexpr const TByteRange* end() const { return items_.data() + count_; }
  constexpr std::size_t Size() const { return count_; }
  constexpr bool Empty() const { return count_ == 0; }

 private:
  std::array<TByteRange, kMax> items_{};
  std::size_t count_ = 0;
};

inline void CopyRanges(std::uint8_t* dst, const std::uint8_t* src, const TRangeList& ranges) {
  for (const TByteRange& r : ranges) std::memcpy(dst + r.Offset, src + r.Offset, r.Length);
}

// Typed access to the fields of one layout over the bytes that `Derived::Data()` gives.
template <class Derived, class Layout>
class TLayoutAccess {
 public:
  template <class T>
  T Get(TField<Layout, T> f) const {
    return TFieldCodec<T>::Read(Bytes() + f.Offset);
  }
  template <class T>
  void Set(TField<Layout, T> f, const std::type_identity_t<T>& v) {
    TFieldCodec<T>::Write(Bytes() + f.Offset, v);
  }
  template <std::size_t Cap>
  void Set(TField<Layout, base::ShortString<Cap>> f, std::string_view text) {
    Set(f, base::ShortString<Cap>(text));
  }

  template <class T>
  T Get(TArrayField<Layout, T> f, std::int64_t i) const {
    return f.Holds(i) ? TFieldCodec<T>::Read(Bytes() + f.OffsetOf(i)) : T{};
  }
  template <class T>
  void Set(TArrayField<Layout, T> f, std::int64_t i, const std::type_identity_t<T>& v) {
    if (f.Holds(i)) TFieldCodec<T>::Write(Bytes() + f.OffsetOf(i), v);
  }
  template <std::size_t Cap>
  void Set(TArrayField<Layout, base::ShortString<Cap>> f, std::int64_t i, std::string_view text) {
    Set(f, i, base::ShortString<Cap>(text));
  }

 private:
  const std::uint8_t* Bytes() const { return static_cast<const Derived*>(this)->Data(); }
  std::uint8_t* Bytes() { return static_cast<Derived*>(this)->Data(); }
};

}  // namespace hook
