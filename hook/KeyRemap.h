#pragma once
// The key-remap table of a .KLS file and what it does to typed characters:
// one replacement byte for each of 93 source characters, "A" … "Z",
// "a" … "z", "0" … "9", then the 31 characters 32 … 47, 58 … 64, 91 … 96,
// 125 and 126. A byte equal to its source character is not remapped.
#include "hook/SharedMaps.h"
#include "platform/InputService.h"

namespace hook {

const TSwapTable& IdentitySwapTable();
bool SwapsInUse(const TSwapTable& table);

// The desktop's form of the table: a replacement for every character, the
// characters outside the 93 left as they are.
platform::KeyRemapTable KeyRemapOf(const TSwapTable& table);

}  // namespace hook
