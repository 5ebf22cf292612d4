/*
 * Takes the folder string over but only refers to the profile, which must outlive it.
 */
#include "foundation/ProgramContext.h"

namespace foundation {

TProgramContext::TProgramContext(platform::ProfileService& profile, std::string progDir, const TScreenMetrics& screen)
    : Profile(profile), ProgDir(std::move(progDir)), Screen(screen) {}

}  // namespace foundation
