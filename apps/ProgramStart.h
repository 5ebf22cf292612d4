#pragma once
// What both programs set up before their main window: an X11 desktop to run
// on, a data folder they can name, the Qt application, our desktop services
// and the host of their forms.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "forms/QtHost.h"
#include "foundation/Utils.h"
#include "platform/x11/X11Desktop.h"

namespace apps {

// The data folder; nothing (and why on standard error) when `program` cannot start here.
inline std::optional<std::string> ProgDirForStart(const char* program) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::fprintf(stderr, "%s needs an X11 desktop: DISPLAY is not set.\n", program);
    return std::nullopt;
  }
  std::string refusal;
  std::optional<std::string> progDir = foundation::ResolveProgDir(&refusal);
  if (!progDir) std::fprintf(stderr, "%s: %s\n", program, refusal.c_str());
  return progDir;
}

struct DesktopProgram {
  DesktopProgram(int& argc, char** argv) : App(argc, argv) {
    // A program ends by its quit message (its own close, LoomRun's close of
    // the editor), never because its last window closed: LoomRun lives in
    // the tray, and a box or dialog may be the editor's last window for a moment.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  QApplication App;
  platform::x11::X11Desktop Desktop;
  forms::QtHost Host;
};

}  // namespace apps
