#pragma once
// The sync file (NAME.KLN) beside a shared macro file holds one 14-byte
// record: the change counter, the lock state and the holder's heartbeat.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

inline constexpr std::size_t kSyncRecSize = 14;
inline constexpr std::int16_t ssInUse = 1;
inline constexpr std::int16_t ssFree = 2;

struct TSyncRec {
  std::int32_t ChangeCount = 0;
  std::int16_t State = 0;  // ssInUse or ssFree
  double Heartbeat = 0;    // the holder's last sign of life, days since 1899-12-30

  std::array<std::uint8_t, kSyncRecSize> Encode() const;
  // Null for fewer than 14 bytes; bytes past the record are ignored.
  static std::optional<TSyncRec> Decode(const std::uint8_t* bytes, std::size_t size);
};

// The sync file of a macro file: its name with "KLN" for the last three
// characters. A macro file whose name already ends in "KLN" (in any case)
// would be its own sync file; it gets ".KLN" appended instead.
std::string SyncFileNameOf(std::string_view macroFile);

}  // namespace foundation
