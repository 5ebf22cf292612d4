// The UTF-8 edge: no byte sequence turns into a character that it does not
// hold, every 1252 text survives the round trip, and paths either convert
// exactly or are refused; a text file's bytes decode one way or the other.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/OsPath.h"
#include "base/Text1252.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string converted = base::Utf8ToCp1252(bytes);
  // ASCII comes out only where it went in: ">" and byte 1 end or split tokens.
  std::size_t asciiIn = 0, asciiOut = 0;
  for (char c : bytes) asciiIn += static_cast<unsigned char>(c) < 0x80 && c != '?';
  for (char c : converted) asciiOut += static_cast<unsigned char>(c) < 0x80 && c != '?';
  if (asciiOut != asciiIn) std::abort();
  if (base::Utf8ToCp1252(base::Cp1252ToUtf8(bytes)) != bytes) std::abort();
  if (base::FromOsPath(base::ToOsPath(bytes)) != std::string(bytes)) std::abort();
  if (const auto exact = base::FromOsPath(bytes)) {
    if (*exact != converted || base::ToOsPath(*exact) != bytes) std::abort();
  }
  // A text file is either all UTF-8 or all 1252: taken as 1252, it stands as
  // it is; taken as UTF-8, its ASCII stays in place of itself.
  const std::string text = base::TextFileTo1252(bytes);
  if (text != bytes && text != base::Utf8ToCp1252(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes))
    std::abort();
  return 0;
}
