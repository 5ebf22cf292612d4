#pragma once
// Text inside the programs is Windows-1252 bytes; conversion to and from UTF-8
// happens only at the edges (widgets, X11 titles and clipboard, file names).
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Every byte maps to one code point; the five bytes that the code page leaves
// undefined map to the control code points of the same value, so all 256
// bytes survive a round trip.
std::u32string Cp1252ToUnicode(std::string_view bytes);
std::string Cp1252ToUtf8(std::string_view bytes);
// Code points without a byte become '?', and so does every invalid or
// overlong UTF-8 sequence.
std::string UnicodeToCp1252(std::u32string_view text);
std::string Utf8ToCp1252(std::string_view utf8);
// The same with `unkept` for each of those: a title compared with the ones
// the user wrote takes a byte no stored title holds, so that a character the
// code page lacks never matches a "?" the user typed.
std::string Utf8ToCp1252(std::string_view utf8, char unkept);
// Nothing when the text is not valid UTF-8 or holds a character without a byte.
std::optional<std::string> Utf8ToCp1252Exact(std::string_view utf8);

// The text of a file in the programs' 1252: its bytes read as UTF-8 when
// they are valid UTF-8 (a leading byte-order mark dropped), otherwise taken
// as 1252 as they stand. Every reader of a text file decodes through here.
std::string TextFileTo1252(std::string_view bytes);
// The text of a file that the code page cannot hold: its bytes, a leading
// byte-order mark dropped, when they are valid UTF-8 with a character that
// has no byte; nothing for any other file (TextFileTo1252 loses nothing of it).
std::optional<std::string> TextFileBeyond1252(std::string_view bytes);

char32_t Cp1252Char(unsigned char byte);

// Letters of the code page in upper or lower case, the accented ones and
// the three of the 0x80 row (Š, Œ, Ž and Ÿ) included; ß and µ have no
// partner in 1252 and stay. Titles, program names and variables are compared
// and changed with these, never with the C library's locale.
unsigned char UpperChar1252(unsigned char byte);
unsigned char LowerChar1252(unsigned char byte);
std::string UpperCase1252(std::string_view text);
std::string LowerCase1252(std::string_view text);

}  // namespace base
