/*
 * Converts the sync record to and from its packed bytes through one set of offsets, and derives
 * the sync file's name from the macro file's.
 */
#include "foundation/SyncRec.h"

#include "base/ByteCodec.h"

namespace foundation {
namespace {

constexpr std::size_t kChangeCount = 0;
constexpr std::size_t kState = 4;
constexpr std::size_t kHeartbeat = 6;
// The fields lie without padding, 4 + 2 + 8 bytes, so the struct cannot be copied to the file as
// it is in memory.
static_assert(kHeartbeat + 8 == kSyncRecSize);

}  // namespace

std::array<std::uint8_t, kSyncRecSize> TSyncRec::Encode() const {
  std::array<std::uint8_t, kSyncRecSize> b{};
  base::PutI32(b.data(), kChangeCount, ChangeCount);
  base::PutI16(b.data(), kState, State);
  base::PutF64(b.data(), kHeartbeat, Heartbeat);
  return b;
}

std::optional<TSyncRec> TSyncRec::Decode(const std::uint8_t* bytes, std::size_t size) {
  if (size < kSyncRecSize) return std::nullopt;
  TSyncRec r;
  r.ChangeCount = base::GetI32(bytes, kChangeCount);
  r.State = base::GetI16(bytes, kState);
  r.Heartbeat = base::GetF64(bytes, kHeartbeat);
  return r;
}

std::string SyncFileNameOf(std::string_view macroFile) {
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  const std::size_t n = macroFile.size();
  // For example "work.abc" gives "work.KLN", while "work.kln" gives "work.kln.KLN".
  if (n >= 3 && upper(macroFile[n - 3]) == 'K' && upper(macroFile[n - 2]) == 'L' && upper(macroFile[n - 1]) == 'N')
    return std::string(macroFile) + ".KLN";
  return std::string(macroFile.substr(0, n >= 3 ? n - 3 : 0)) + "KLN";
}

}  // namespace foundation
