// The event engine reads the activation table that other programs write into
// shared memory. Whatever the table holds, and whatever events come, each
// decision stays within its posts, messages go only to windows the table
// names, and the grabs are keys of the marker and of hot-key codes, none
// while an entry window is registered.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "hook/EventEngine.h"
#include "hook/GlobData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hook;
  // The first byte: how many events of 8 bytes follow; the rest is the table.
  if (size == 0) return 0;
  const std::size_t events = std::min<std::size_t>(data[0] % 32, (size - 1) / 8);
  const std::size_t tableAt = 1 + events * 8;
  auto table = std::make_unique<TGlobData>();
  std::memcpy(table->Data(), data + tableAt, std::min(size - tableAt, TGlobData::kSize));

  const std::vector<TGrab> grabs = WantedGrabs(table->Data());
  if (table->Get(gd::HotKeyEntrySet) != 0 && !grabs.empty()) std::abort();
  for (const TGrab& g : grabs)
    if (g.Vk == 0) std::abort();

  TEngineState state;
  for (std::size_t at = 1; at < tableAt; at += 8) {
    TEngineEvent e;
    e.Kind = static_cast<TEngineEvent::TKind>(data[at] % 7);
    e.Vk = data[at + 1];
    e.Char = data[at + 2];
    e.Button = data[at + 3] % 5;
    e.Injected = (data[at + 4] & 1) != 0;
    e.X = static_cast<std::int16_t>(data[at + 5] * 37);
    e.Y = static_cast<std::int16_t>(data[at + 6] * -41);
    e.Window = data[at + 7];
    e.Pid = data[at + 7] % 4;
    const TDecision d = DecideEvent(table->Data(), e, state);
    if (d.Count > TDecision::kMaxPosts) std::abort();
    for (const TPost& p : d)
      if (p.Window == 0 || (p.Window != table->Get(gd::PlayerWindow) && p.Window != table->Get(gd::HotKeyEntryWindow)))
        std::abort();
  }
  return 0;
}
