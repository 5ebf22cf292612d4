#pragma once
// Import files for the import's tests, made record by record: a keyboard-
// macro (.KQ2) or abbreviation (.SNP) record with the fields a test sets,
// and the bytes of a file of such records.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/ImportRecords.h"
#include "foundation/MacroRec.h"

namespace editor {

template <class Rec>
std::string FileOf(const std::vector<Rec>& recs) {
  std::string out;
  for (const Rec& r : recs) {
    const auto b = r.Encode();
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

inline foundation::TKeyquillRec Kq2(std::string_view nickname, int activation, std::string_view script,
                                    bool clip = false) {
  foundation::TKeyquillRec k;
  k.Nickname = nickname;
  k.Title = "A window title longer than twenty";
  k.Activation = static_cast<foundation::TActivationCode>(activation);
  k.Scope = foundation::scGlobal;
  k.Active = 1;
  k.ClipboardFlag = clip ? 1 : 0;
  k.Script = std::string(script);
  k.ScriptLength = static_cast<std::uint16_t>(script.size());
  return k;
}

inline foundation::TSnpFileRec Snp(std::string_view snipword, std::string_view text, bool clip = false) {
  foundation::TSnpFileRec s;
  s.Snipword = snipword;
  s.Active = 1;
  s.ExpansionText = std::string(text);
  s.ScriptLength = static_cast<std::uint16_t>(text.size());
  s.ClipboardFlag = clip ? 1 : 0;
  return s;
}

}  // namespace editor
