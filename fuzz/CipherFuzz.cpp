// The cipher on any cipher text and key, and the round trip of any plain text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/Cipher.h"
#include "foundation/Settings.h"

using namespace foundation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t keyLength = data[0] % 16;
  const std::string_view rest = all.substr(1);
  TSettingsRec settings;
  settings.ProgramKey = rest.substr(0, keyLength);
  const std::string_view text = rest.substr(keyLength < rest.size() ? keyLength : rest.size());
  TBrisEncryption cipher([seed = data[1]]() { return seed; });

  base::ShortString<> plain("stale");
  if (DecryptIt(cipher, settings, text, plain) != TCipherResult::Ok && !plain.Empty()) std::abort();

  // A text is refused only when it is too long or holds byte 0 (which would
  // come back as 255); whatever is accepted comes back as it was.
  base::ShortString<> cipherText("stale");
  const TCipherResult result = EncryptIt(cipher, settings, text, cipherText);
  if (result != TCipherResult::Ok) {
    const bool refusable = text.size() > kMaxPlainLength || text.find('\0') != std::string_view::npos;
    if (!cipherText.Empty() || !refusable) std::abort();
    return 0;
  }
  base::ShortString<> back;
  if (DecryptIt(cipher, settings, cipherText, back) != TCipherResult::Ok || back.View() != text) std::abort();
  (void)ScrambledTextFits(text);
  if (ScrambleText(ScrambleText(text)).View() != text.substr(0, base::ShortString<>::Capacity)) std::abort();
  return 0;
}
