// LoomEdit: the macro editor on the real desktop. LoomRun starts it.
#include <string>
#include <vector>

#include "apps/ProgramStart.h"
#include "editor/main/MainWin.h"
#include "forms/Context.h"
#include "platform/x11/QuitSignals.h"

int main(int argc, char** argv) {
  int exitCode = 0;
  const std::optional<std::string> progDir = apps::ProgDirForStart("LoomEdit", exitCode);
  if (!progDir) return exitCode;
  std::vector<std::string> commandLine(argv, argv + argc);
  apps::DesktopProgram program(argc, argv);
  if (const std::optional<int> code = program.Open("LoomEdit", *progDir)) return *code;
  forms::Context context(*program.Desktop, program.Host);
  editor::TMainWin main(context, *progDir, std::move(commandLine));
  // A termination signal ends the message loop as LoomRun's close does.
  platform::x11::QuitSignals quitSignals([&program] { program.Desktop->Windows().PostQuitMessage(0); });
  return main.Run();
}
