// LoomEdit: the macro editor on the real desktop. LoomRun starts it.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/main/MainWin.h"
#include "forms/Context.h"
#include "forms/QtHost.h"
#include "foundation/Utils.h"
#include "platform/x11/QuitSignals.h"
#include "platform/x11/X11Desktop.h"

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::fprintf(stderr, "LoomEdit needs an X11 desktop: DISPLAY is not set.\n");
    return 2;
  }
  std::string refusal;
  const std::optional<std::string> progDir = foundation::ResolveProgDir(&refusal);
  if (!progDir) {
    std::fprintf(stderr, "LoomEdit: %s\n", refusal.c_str());
    return 2;
  }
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
