// What one of our programs reads from another: frames off its socket, the
// shared registered-message table, and a program's published window list.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/x11/ChannelFrame.h"

using namespace platform::x11;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // A stream of frames: each one taken re-encodes to the bytes it came from.
  std::string_view rest = bytes;
  for (;;) {
    Frame f;
    const DecodeResult r = DecodeFrame(rest, f);
    if (r.State != DecodeResult::Outcome::Ok) break;
    if (r.Used > rest.size() || EncodeFrame(f) != rest.substr(0, r.Used)) std::abort();
    rest.remove_prefix(r.Used);
  }

  const auto names = ParseMessageTable(bytes);
  if (names.size() > kMaxRegisteredMessages) std::abort();
  if (CompleteTableLength(bytes) > bytes.size()) std::abort();

  if (auto list = DecodeWindowList(bytes)) {
    if (EncodeWindowList(*list) != bytes) std::abort();
  }
  return 0;
}
