#include "foundation/ProgramContext.h"

#include "platform/Platform.h"

namespace foundation {

TProgramContext::TProgramContext(platform::ProfileService& profile, std::string progDir, TScreenMetrics screen)
    : Profile(profile), ProgDir(std::move(progDir)), Screen(screen) {}

TProgramContext::TProgramContext(platform::Platform& desktop, std::string progDir)
    : TProgramContext(desktop.Profile(), std::move(progDir), InitScreenMetrics(desktop.Windows())) {}

}  // namespace foundation
