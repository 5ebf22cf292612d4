#pragma once
// The records of the two foreign macro files the editor imports from: the
// keyboard-macro file (.KQ2, 5141-byte records) and the abbreviation file
// (.SNP, 3039-byte records). Neither file has a header: record n (1-based)
// starts at (n - 1) * record size, and a piece of a record at the end is no
// record. Little-endian, packed; short strings are a length byte and their
// characters. Only the fields the import takes are named; the rest is
// skipped when read and zero when written.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ShortString.h"

namespace foundation {

inline constexpr std::size_t kKeyquillRecSize = 5141;
inline constexpr std::size_t kSnpFileRecSize = 3039;
// The script and expansion areas, their NUL included.
inline constexpr std::size_t kKeyquillScriptArea = 5001;
inline constexpr std::size_t kSnpTextArea = 3001;

struct TKeyquillRec {
  base::ShortString<50> Nickname;  // 0
  base::ShortString<30> Title;     // 51
  std::uint16_t Activation = 0;    // 82
  std::uint16_t Scope = 0;         // 84
  std::uint8_t Active = 0;         // 86
  std::uint8_t ClipboardFlag = 0;  // 87: the script goes out through the clipboard
  std::uint16_t ScriptLength = 0;  // 88
  std::string Script;              // 90: up to its NUL, at most 5000 characters
  std::uint16_t SchedKind = 0;     // 5091
  std::array<std::uint8_t, 7> SchedDays{};  // 5093, Monday first
  std::uint8_t SchedHour = 0;      // 5100
  std::uint8_t SchedMinute = 0;    // 5101
  std::uint8_t SchedMonth = 0;     // 5102
  std::uint8_t SchedDay = 0;       // 5103
  std::uint8_t SchedPastHour = 0;  // 5104
  std::uint16_t SchedMinutes = 0;  // 5105
  std::uint8_t SchedWeekday = 0;   // 5107
  std::uint16_t SchedYear = 0;     // 5108
  std::uint8_t SchedPM = 0;        // 5110
  std::uint8_t TopmostOnly = 0;    // 5111; 5112 … 5140 not used

  static TKeyquillRec Decode(const std::uint8_t* in);
  std::array<std::uint8_t, kKeyquillRecSize> Encode() const;
  // Bytes no writer of the file makes (a short string past its capacity, a
  // script area without its NUL): no macro is in them.
  static bool Damaged(const std::uint8_t* in);
};

struct TSnpFileRec {
  // 0 … 2 not used
  base::ShortString<10> Snipword;  // 3
  std::uint8_t Active = 0;         // 14
  std::uint16_t ScriptLength = 0;  // 15
  std::string ExpansionText;       // 17: up to its NUL, at most 3000 characters
  std::uint8_t ClipboardFlag = 0;  // 3018; 3019 … 3038 not used

  static TSnpFileRec Decode(const std::uint8_t* in);
  std::array<std::uint8_t, kSnpFileRecSize> Encode() const;
  // As TKeyquillRec::Damaged.
  static bool Damaged(const std::uint8_t* in);
};

}  // namespace foundation
