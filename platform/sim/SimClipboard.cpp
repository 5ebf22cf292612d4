#include "platform/sim/SimClipboard.h"

#include "platform/sim/Effects.h"

namespace platform::sim {

void ClipboardStore::SetText(std::string_view text, std::uint32_t actor) {
  text_ = std::string(text);
  effects_.Add(actor, ClipboardEffect{*text_, false});
}

void ClipboardStore::Clear(std::uint32_t actor) {
  text_.reset();
  effects_.Add(actor, ClipboardEffect{{}, true});
}

}  // namespace platform::sim
