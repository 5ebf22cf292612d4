/*
 * Converts text between the program's Windows-1252 bytes and Qt strings, and finds the characters
 * that this conversion would lose. WithoutByte and FirstWithoutByte test each character with the
 * same base conversion that FromQt uses, so they report what FromQt would turn into '?'. The
 * caption helpers work on the bytes directly.
 */
#include "forms/Text.h"

#include <QList>

#include <cstdio>

#include "base/Text1252.h"

namespace forms {

QString ToQt(std::string_view cp1252) {
  QString out(static_cast<qsizetype>(cp1252.size()), Qt::Uninitialized);
  // Every character of the code page lies in the basic plane: one UTF-16 unit.
  QChar* to = out.data();
  for (char c : cp1252) *to++ = QChar(static_cast<char16_t>(base::Cp1252Char(static_cast<unsigned char>(c))));
  return out;
}

std::string FromQt(const QString& text) {
  std::u32string wide;
  wide.reserve(static_cast<std::size_t>(text.size()));
  for (char32_t c : text.toUcs4()) wide += c;
  return base::UnicodeToCp1252(wide);
}

std::u32string WithoutByte(const QString& text) {
  std::u32string found;
  for (char32_t c : text.toUcs4())
    if (c != U'?' && base::UnicodeToCp1252(std::u32string_view(&c, 1)) == "?" && found.find(c) == std::u32string::npos)
      found += c;
  return found;
}

qsizetype FirstWithoutByte(const QString& text, qsizetype* units) {
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate without its partner is taken as a single unit, so the loop still moves on.
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
    const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : static_cast<char32_t>(text.at(i).unicode());
    *units = pair ? 2 : 1;
    if (c != U'?' && base::UnicodeToCp1252(std::u32string_view(&c, 1)) == "?") return i;
    i += *units;
  }
  return -1;
}

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

char AccelChar(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return caption[i + 1];
    // Skips the second '&' of a pair, so that in "A&&B" it is not taken as marking 'B'.
    ++i;
  }
  return 0;
}

std::string StripAccel(std::string_view caption) {
  std::string out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // Stepping past the '&' copies whatever follows, even another '&': "A&&B" gives "A&B", and
    // "&Open" gives "Open".
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    out += caption[i];
  }
  return out;
}

}  // namespace forms
