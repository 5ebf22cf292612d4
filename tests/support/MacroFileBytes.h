#pragma once
// The bytes of a macro file holding these records, in order; and such a
// file written as our programs write it.
#include <sys/xattr.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/MacroRec.h"
#include "foundation/MacroStore.h"

namespace testsupport {

inline std::string MacroFileBytes(const std::vector<foundation::TMacroRec>& recs) {
  std::string out;
  for (const foundation::TMacroRec& r : recs) {
    const foundation::TMacroRecBytes b = r.Encode();
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

// Writes `bytes` over the macro file in place, as the other program of ours
// would, which raises the count of writes kept with the file (where the
// file system keeps one).
inline void WriteMacroFile(const std::string& path, const std::string& bytes) {
  std::uint64_t count = 0;
  ::getxattr(path.c_str(), foundation::kMacroFileWritesAttribute, &count, sizeof count);
  ++count;
  std::ofstream(path, std::ios::binary) << bytes;
  ::setxattr(path.c_str(), foundation::kMacroFileWritesAttribute, &count, sizeof count, 0);
}

}  // namespace testsupport
