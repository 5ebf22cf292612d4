#pragma once
// The schedule block of a timed macro, as both the macro record and the
// keyboard-macro record (.KQ2) store it: the same fields in the same order
// and sizes, at another place in each record. One field list serves both
// records and both directions: `io` reads or writes each field at `base`
// plus its place in the block.
#include <cstddef>

namespace foundation::schedule {

inline constexpr std::size_t kKind = 0;
inline constexpr std::size_t kDays = 2;  // seven bytes, Monday first
inline constexpr std::size_t kHour = 9;
inline constexpr std::size_t kMinute = 10;
inline constexpr std::size_t kMonth = 11;
inline constexpr std::size_t kDay = 12;
inline constexpr std::size_t kPastHour = 13;
inline constexpr std::size_t kMinutes = 14;
inline constexpr std::size_t kWeekday = 16;
inline constexpr std::size_t kYear = 17;
inline constexpr std::size_t kPM = 19;
// The bytes of the block; the topmost-only flag follows it in both records.
inline constexpr std::size_t kSize = 20;

template <class Io, class Rec>
void Fields(Io& io, std::size_t base, Rec& r) {
  io.U16(base + kKind, r.SchedKind);
  for (std::size_t d = 0; d < r.SchedDays.size(); ++d) io.U8(base + kDays + d, r.SchedDays[d]);
  io.U8(base + kHour, r.SchedHour);
  io.U8(base + kMinute, r.SchedMinute);
  io.U8(base + kMonth, r.SchedMonth);
  io.U8(base + kDay, r.SchedDay);
  io.U8(base + kPastHour, r.SchedPastHour);
  io.U16(base + kMinutes, r.SchedMinutes);
  io.U8(base + kWeekday, r.SchedWeekday);
  io.U16(base + kYear, r.SchedYear);
  io.U8(base + kPM, r.SchedPM);
}

}  // namespace foundation::schedule
