/*
 * Keeps the clipboard as either text or a picture: each change first drops what was there, then
 * logs one effect under the acting process.
 */
#include "platform/sim/SimClipboard.h"

#include "base/Text1252.h"
#include "platform/sim/Effects.h"

namespace platform::sim {

void ClipboardStore::SetText(std::string_view text, std::uint32_t actor) {
  picture_.reset();
  text_ = std::string(text);
  beyond1252_.reset();
  effects_.Add(actor, ClipboardEffect{*text_, false, std::nullopt});
}

void ClipboardStore::SetForeignText(std::string_view utf8) {
  SetText(base::Utf8ToCp1252(utf8));
  // SetText resets beyond1252_, so the UTF-8 original must be stored after that call.
  if (!base::Utf8ToCp1252Exact(utf8)) beyond1252_ = std::string(utf8);
}

void ClipboardStore::SetPicture(const Picture& picture, std::uint32_t actor) {
  text_.reset();
  beyond1252_.reset();
  picture_ = picture;
  effects_.Add(actor, ClipboardEffect{{}, false, picture});
}

void ClipboardStore::Clear(std::uint32_t actor) {
  text_.reset();
  beyond1252_.reset();
  picture_.reset();
  effects_.Add(actor, ClipboardEffect{{}, true, std::nullopt});
}

}  // namespace platform::sim
