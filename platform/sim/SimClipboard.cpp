#include "platform/sim/SimClipboard.h"

#include "platform/sim/Effects.h"

namespace platform::sim {

void ClipboardStore::SetText(std::string_view text, std::uint32_t actor) {
  picture_.reset();
  text_ = std::string(text);
  effects_.Add(actor, ClipboardEffect{*text_, false, std::nullopt});
}

void ClipboardStore::SetPicture(const Picture& picture, std::uint32_t actor) {
  text_.reset();
  picture_ = picture;
  effects_.Add(actor, ClipboardEffect{{}, false, picture});
}

void ClipboardStore::Clear(std::uint32_t actor) {
  text_.reset();
  picture_.reset();
  effects_.Add(actor, ClipboardEffect{{}, true, std::nullopt});
}

}  // namespace platform::sim
