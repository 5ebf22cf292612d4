#include "foundation/DesktopHelp.h"

#include "foundation/CommandCodes.h"
#include "foundation/Utils.h"

namespace foundation {

namespace {
constexpr std::string_view kHelpContents = "help/index.html";
}

HelpFailure LaunchMouseLocator(const TProgramContext& program, platform::Platform& platform) {
  platform::LaunchRequest launch;
  launch.Program = program.InProgDir(kMouseLocatorProgram);
  launch.Args = {std::string(kMouseLocatorArg)};
  if (!FileExists(launch.Program) || !platform.Processes().Launch(launch).Ok())
    return {"Launch Error", "\"" + launch.Program + "\" failed to launch."};
  return {};
}

HelpFailure OpenHelpContents(const TProgramContext& program, platform::Platform& platform) {
  const std::string page = program.InProgDir(kHelpContents);
  if (!FileExists(page) || !platform.Shell().ShellOpen({page, {}, {}, false, false}).Ok())
    return {"Error", "The help page \"" + page + "\" could not be opened."};
  return {};
}

}  // namespace foundation
