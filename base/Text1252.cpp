/*
 * Converts text between Windows-1252 and UTF-8 or code points, and changes the case of 1252
 * letters. Going outward, each byte becomes one code point through `Cp1252Char` and, for UTF-8, is
 * then encoded by `AppendUtf8`. Coming back, `NextCodePoint` decodes and checks one sequence at a
 * time and `ByteOf` looks for its byte; the callers differ in whether a failure is replaced,
 * refuses the text or decides how a file is read. Nothing is shared but constant tables, so calls
 * may come in any order.
 */
#include "base/Text1252.h"

namespace base {
namespace {

// Entry i belongs to byte 0x80 + i. `ByteOf` searches the same table backwards, so the entries
// must stay distinct for bytes to survive a round trip.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // For example U+20AC gives E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Lies above U+10FFFF, so no decoded character can equal it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point of the sequence at `i`, and its length; kInvalid for a
// sequence that is cut short, overlong (C0 BE would otherwise become ">"), a
// surrogate or beyond U+10FFFF. A sequence cut short counts one byte, so the
// byte that cut it starts afresh; a complete but invalid one counts whole.
char32_t NextCodePoint(std::string_view s, std::size_t i, std::size_t* length) {
  *length = 1;
  const unsigned char b = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the number of continuation bytes; a stray continuation byte or
  // F8 and above gives -1.
  const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra == 0) return b;
  // The last byte needed is at i + extra. E2 82 at the end of the text fails here with length 1,
  // then 82 fails alone, so a replacing caller writes two marks.
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return kInvalid;
  char32_t c = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((n & 0xC0) != 0x80) return kInvalid;
    c = (c << 6) | (n & 0x3F);
  }
  *length = static_cast<std::size_t>(extra) + 1;
  constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  // C0 BE decodes to 0x3E, below the 0x80 that two bytes must reach, and is refused with length 2.
  if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kInvalid;
  return c;
}

// The byte of a code point; nothing for one the code page lacks.
int ByteOf(char32_t c) {
  // Code points 0x80 to 0x9F must go through the table: U+0081 is found there, U+0080 is not and
  // has no byte.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == c) return 0x80 + i;
  // Callers must test the int before narrowing it, since byte 0xFF is also -1 as a signed char.
  return -1;
}

}  // namespace

char32_t Cp1252Char(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b; }

std::u32string Cp1252ToUnicode(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (char c : bytes) out += Cp1252Char(static_cast<unsigned char>(c));
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) AppendUtf8(out, Cp1252Char(static_cast<unsigned char>(c)));
  return out;
}

std::string UnicodeToCp1252(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    const int byte = ByteOf(c);
    out += static_cast<char>(byte < 0 ? '?' : byte);
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) { return Utf8ToCp1252(utf8, '?'); }

std::string Utf8ToCp1252(std::string_view utf8, char unkept) {
  std::string out;
  out.reserve(utf8.size());
  // `n` is set by the decoder in the body before the step uses it, and is at least 1, so the loop
  // ends.
  for (std::size_t i = 0, n = 0; i < utf8.size(); i += n) {
    const char32_t c = NextCodePoint(utf8, i, &n);
    const int byte = c == kInvalid ? -1 : ByteOf(c);
    out += byte < 0 ? unkept : static_cast<char>(byte);
  }
  return out;
}

std::optional<std::string> Utf8ToCp1252Exact(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0, n = 0; i < utf8.size(); i += n) {
    const char32_t c = NextCodePoint(utf8, i, &n);
    const int byte = c == kInvalid ? -1 : ByteOf(c);
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

std::string TextFileTo1252(std::string_view bytes) {
  std::string_view text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool ascii = true;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    const char32_t c = NextCodePoint(text, i, &n);
    // One invalid sequence makes the whole file 1252, so even a leading mark is kept.
    if (c == kInvalid) return std::string(bytes);
    ascii = ascii && c < 0x80;
  }
  return ascii ? std::string(text) : Utf8ToCp1252(text);
}

std::optional<std::string> TextFileBeyond1252(std::string_view bytes) {
  std::string_view text = bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool beyond = false;
  for (std::size_t i = 0, n = 0; i < text.size(); i += n) {
    const char32_t c = NextCodePoint(text, i, &n);
    if (c == kInvalid) return std::nullopt;
    // The scan goes on after a hit, because a later invalid sequence still means nothing is
    // returned.
    beyond = beyond || ByteOf(c) < 0;
  }
  if (!beyond) return std::nullopt;
  return std::string(text);
}

unsigned char UpperChar1252(unsigned char b) {
  // 0xF7 is the division sign and would turn into the multiplication sign 0xD7. 0xFF is handled
  // below, as subtracting 0x20 would give 0xDF, ß.
  if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return static_cast<unsigned char>(b - 0x20);
  switch (b) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return b;
  }
}

unsigned char LowerChar1252(unsigned char b) {
  // The mirror of the upper-case ranges: 0xD7 is no letter, and 0xDF would become 0xFF.
  if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) return static_cast<unsigned char>(b + 0x20);
  switch (b) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return b;
  }
}

std::string UpperCase1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperChar1252(static_cast<unsigned char>(c)));
  return out;
}

std::string LowerCase1252(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(LowerChar1252(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace base
