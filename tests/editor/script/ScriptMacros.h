#pragma once
// The macros the script editor's tests open: remark lines named by letters,
// and a global macro of an activation holding a script.
#include <string>
#include <string_view>

#include "foundation/MacroRec.h"

namespace editor::script {

// "<REM:a><REM:b>…", one remark per letter.
inline std::string R(std::string_view letters) {
  std::string out;
  for (char c : letters) out += std::string("<REM:") + c + ">";
  return out;
}

inline foundation::TMacroRec Macro(foundation::TActivationCode activation, std::string script) {
  foundation::TMacroRec r = foundation::NewMacro();
  r.Nickname = "Mine";
  r.Activation = activation;
  r.Scope = foundation::scGlobal;
  r.Active = 1;
  r.IconName = "MAIN";
  r.Script = std::move(script);
  r.SnipCase = 3;
  r.SnipKeep = 1;
  return r;
}

}  // namespace editor::script
