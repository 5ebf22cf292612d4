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

// The accelerator of a caption: the character after the first '&' that is not
// itself doubled ("Bypa&ss" gives 's', "Tom && Jerry" none). 0 when none.
char AccelChar(std::string_view caption);
// The caption as shown where no accelerator applies: "&&" becomes "&" and a
// single '&' disappears.
std::string StripAccel(std::string_view caption);

}  // namespace forms
