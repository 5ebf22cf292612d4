#pragma once
// The Qt edge for text: the programs keep Windows-1252 bytes, widgets take
// QString. All 256 bytes survive the round trip (see base/Text1252.h).
#include <QString>
#include <string>
#include <string_view>

namespace forms {

QString ToQt(std::string_view cp1252);
// Characters without a byte in the code page become '?'.
std::string FromQt(const QString& text);
// Those characters of `text`, each once, in the order they first come.
std::u32string WithoutByte(const QString& text);
// Where the first of them stands in `text`, in UTF-16 units, and how many
// units it takes (two for one beyond the basic plane); -1 when there is none.
qsizetype FirstWithoutByte(const QString& text, qsizetype* units);
// "U+03A9" for a character, as a message names one it cannot show.
std::string CodePointName(char32_t c);

// The accelerator of a caption: the character after the first '&' that is not
// itself doubled ("Bypa&ss" gives 's', "Tom && Jerry" none). 0 when none.
char AccelChar(std::string_view caption);
// The caption as shown where no accelerator applies: "&&" becomes "&" and a
// single '&' disappears.
std::string StripAccel(std::string_view caption);

}  // namespace forms
