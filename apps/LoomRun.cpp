// LoomRun: the tray program on the real desktop.
#include <string>
#include <vector>

#include "apps/ProgramStart.h"
#include "foundation/CommandCodes.h"
#include "monitor/MainWin.h"
#include "platform/x11/PressedKeys.h"
#include "platform/x11/QuitSignals.h"

int main(int argc, char** argv) {
  // Before any thread: a key our synthesis holds down when we end, however
  // we end, is let go of by the keeper this starts.
  platform::x11::StartPressedKeysKeeper();
  int exitCode = 0;
  const std::optional<std::string> progDir = apps::ProgDirForStart("LoomRun", exitCode);
  if (!progDir) return exitCode;
  std::vector<std::string> commandLine(argv, argv + argc);
  apps::DesktopProgram program(argc, argv);
  if (const std::optional<int> code = program.Open("LoomRun", *progDir)) return *code;
  monitor::TMainWin main(*program.Desktop, program.Host, *progDir, std::move(commandLine));
  // A termination signal closes the program as the editor's "end both
  // programs" does, through the main window's queue; one that comes before
  // the window exists is passed on once it does.
  const auto terminate = [&main] {
    main.TellSelf(static_cast<std::uint32_t>(foundation::TRunCommand::Terminate), 0);
  };
  bool signalled = false;
  platform::x11::QuitSignals quitSignals([&] {
    if (main.Handle() == platform::kNoWindow)
      signalled = true;
    else
      terminate();
  });
  switch (main.Start()) {
    case monitor::TMainWin::TStart::Forwarded: return 0;
    case monitor::TMainWin::TStart::Failed: return 1;
    case monitor::TMainWin::TStart::Running: break;
  }
  if (signalled) terminate();
  return main.Run();
}
