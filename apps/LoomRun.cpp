// LoomRun: the tray program on the real desktop.
#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "forms/QtHost.h"
#include "foundation/CommandCodes.h"
#include "foundation/Utils.h"
#include "monitor/MainWin.h"
#include "platform/x11/ProcessSetup.h"
#include "platform/x11/QuitSignals.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Runtime.h"

int main(int argc, char** argv) {
  if (const std::optional<int> exitCode = platform::x11::SetUpProcess("LoomRun")) return *exitCode;
  std::string refusal;
  const std::optional<std::string> progDir = foundation::ResolveProgDir(&refusal);
  if (!progDir) {
    std::fprintf(stderr, "LoomRun: %s\n", refusal.c_str());
    return 2;
  }
  std::vector<std::string> commandLine(argv, argv + argc);
  QApplication app(argc, argv);
  // The program lives in the tray: closing a window of it ends nothing.
  QApplication::setQuitOnLastWindowClosed(false);
  // Whether another copy runs is known only from its lock in the private
  // runtime folder: without one, the user is told and nothing starts.
  if (std::string problem; platform::x11::RuntimeFolder(&problem).empty()) {
    std::fprintf(stderr, "LoomRun: %s\n", problem.c_str());
    forms::QtHost().MessageBox({problem, "System Error", forms::MessageButtons::Ok, forms::MessageIcon::Error}, nullptr);
    return 1;
  }
  platform::x11::X11Desktop desktop;
  forms::QtHost host;
  // A new account has neither folder yet; without them nothing could be saved.
  if (std::optional<std::string> problem = platform::x11::MakeProgramFolders(*progDir, desktop)) {
    std::fprintf(stderr, "LoomRun: %s\n", problem->c_str());
    host.MessageBox({.Text = *problem, .Caption = "Error"}, nullptr);
    return 1;
  }
  monitor::TMainWin main(desktop, host, *progDir, std::move(commandLine));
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
