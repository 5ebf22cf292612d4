#pragma once
// What both programs check before anything else: an X11 desktop to run on and
// a data folder they can name. Says why not on standard error.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "foundation/Utils.h"

namespace apps {

// The data folder; nothing when `program` cannot start here.
inline std::optional<std::string> ProgDirForStart(const char* program) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::fprintf(stderr, "%s needs an X11 desktop: DISPLAY is not set.\n", program);
    return std::nullopt;
  }
  std::string refusal;
  std::optional<std::string> progDir = foundation::ResolveProgDir(&refusal);
  if (!progDir) std::fprintf(stderr, "%s: %s\n", program, refusal.c_str());
  return progDir;
}

}  // namespace apps
