// LoomEdit: the macro editor on the real desktop. LoomRun starts it.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/ProgramStart.h"
#include "editor/main/MainWin.h"
#include "forms/Context.h"
#include "platform/x11/ProcessSetup.h"
#include "platform/x11/QuitSignals.h"

int main(int argc, char** argv) {
  std::vector<std::string> commandLine(argv, argv + argc);
  // Only LoomRun starts the editor. Without a display the refusal can only
  // go to standard error.
  const bool invoked = editor::TMainWin::LaunchTokenGiven(commandLine);
  if (!invoked) {
    std::fprintf(stderr, "LoomEdit: %s\n", editor::kNotViaKeyloomText.data());
    if (platform::x11::SetUpProcess("LoomEdit")) return 2;
  }
  int exitCode = 0;
  const std::optional<std::string> progDir = apps::ProgDirForStart("LoomEdit", exitCode);
  if (!progDir) return exitCode;
  apps::DesktopProgram program(argc, argv);
  if (const std::optional<int> code = program.Open("LoomEdit", *progDir)) return *code;
  forms::Context context(*program.Desktop, program.Host);
  editor::TMainWin main(context, *progDir, std::move(commandLine));
  switch (main.Start()) {
    case editor::TMainWin::TStart::Refused: return 2;
    case editor::TMainWin::TStart::AlreadyRunning: return 0;
    case editor::TMainWin::TStart::Running: break;
  }
  // A termination signal ends the message loop as LoomRun's close does.
  platform::x11::QuitSignals quitSignals([&program] { program.Desktop->Windows().PostQuitMessage(0); });
  return main.Run();
}
