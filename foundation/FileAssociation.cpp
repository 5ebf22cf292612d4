/*
 * Points the two macro file types at LoomRun beside the running program, each with its own switch,
 * once the setting is stored.
 */
#include "foundation/FileAssociation.h"

#include "foundation/ProgramData.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"

namespace foundation {

bool CreateFileAssociation(TProgramContext& program, platform::Platform& platform) {
  program.Settings.FileAssociationCreated = true;
  SaveMiscSettings(program);
  const std::string exe = platform.Processes().ExecutableDir() + "/" + std::string(kLoomRunProgram);
  std::string icon = ProgramDataDir(platform.Processes()) + "/" + std::string(kLoomRunIcon);
  // With the picture missing, both types are registered with an empty icon path rather than one
  // that leads nowhere.
  if (!FileExists(icon)) icon.clear();
  return platform.Shell().AssociateFileTypes(
      kFileTypesPackage,
      {{"klx", "application/x-keyloom-macros", "Keyloom", "keyloom-multi", exe, {"/F"}, icon},
       {"qlx", "application/x-keyloom-single-macro", "Keyloom", "keyloom-single", exe, {"/QLX"}, icon}});
}

}  // namespace foundation
