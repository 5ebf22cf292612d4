// The UTF-8 edge: no byte sequence turns into a character that it does not
// hold, every 1252 text survives the round trip, and paths either convert
// exactly or are refused.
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
  return 0;
}
