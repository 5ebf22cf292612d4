#pragma once
// The bytes of a macro file holding these records, in order.
#include <string>
#include <vector>

#include "foundation/MacroRec.h"

namespace testsupport {

inline std::string MacroFileBytes(const std::vector<foundation::TMacroRec>& recs) {
  std::string out;
  for (const foundation::TMacroRec& r : recs) {
    const foundation::TMacroRecBytes b = r.Encode();
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

}  // namespace testsupport
