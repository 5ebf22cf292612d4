// LoomEdit: the macro editor on the real desktop. LoomRun starts it.
#include <QApplication>
#include <string>
#include <vector>

#include "apps/ProgramStart.h"
#include "editor/main/MainWin.h"
#include "forms/Context.h"
#include "forms/QtHost.h"
#include "platform/x11/QuitSignals.h"
#include "platform/x11/X11Desktop.h"

int main(int argc, char** argv) {
  const std::optional<std::string> progDir = apps::ProgDirForStart("LoomEdit");
  if (!progDir) return 2;
  std::vector<std::string> commandLine(argv, argv + argc);
  QApplication app(argc, argv);
  // The editor ends when its main window is closed or LoomRun ends it, never
  // because a dialog was the last window to close.
  QApplication::setQuitOnLastWindowClosed(false);
  platform::x11::X11Desktop desktop;
  forms::QtHost host;
  forms::Context context(desktop, host);
  editor::TMainWin main(context, *progDir, std::move(commandLine));
  // A termination signal ends the message loop as LoomRun's close does.
  platform::x11::QuitSignals quitSignals([&desktop] { desktop.Windows().PostQuitMessage(0); });
  return main.Run();
}
