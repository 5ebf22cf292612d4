#pragma once
// What both programs set up before their main window, in the same order and
// failing the same way: the display and the process's signals, a data folder
// they can name, the Qt application, a private runtime folder, our desktop
// services with the data and settings folders made, and the host of their forms.
#include <QApplication>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "forms/QtHost.h"
#include "foundation/Utils.h"
#include "platform/x11/ProcessSetup.h"
#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Runtime.h"

namespace apps {

// Before the Qt application: the data folder, or the exit code when
// `program` cannot start here (the reason is on standard error).
inline std::optional<std::string> ProgDirForStart(const char* program, int& exitCode) {
  if (const std::optional<int> code = platform::x11::SetUpProcess(program)) {
    exitCode = *code;
    return std::nullopt;
  }
  std::string refusal;
  std::optional<std::string> progDir = foundation::ResolveProgDir(&refusal);
  if (!progDir) {
    std::fprintf(stderr, "%s: %s\n", program, refusal.c_str());
    exitCode = 2;
  }
  return progDir;
}

struct DesktopProgram {
  DesktopProgram(int& argc, char** argv) : App(argc, argv) {
    // A program ends by its quit message (its own close, LoomRun's close of
    // the editor), never because its last window closed: LoomRun lives in
    // the tray, and a box or dialog may be the editor's last window for a moment.
    QApplication::setQuitOnLastWindowClosed(false);
  }

  // The desktop with its folders; nothing when it is ready, else the exit
  // code after the user was told why.
  std::optional<int> Open(const char* program, const std::string& progDir) {
    // Whether another copy runs is known only from its lock in the private
    // runtime folder: without one, the user is told and nothing starts.
    if (std::string problem; platform::x11::RuntimeFolder(&problem).empty()) {
      std::fprintf(stderr, "%s: %s\n", program, problem.c_str());
      Host.MessageBox({problem, "System Error", forms::MessageButtons::Ok, forms::MessageIcon::Error}, nullptr);
      return 1;
    }
    Desktop = std::make_unique<platform::x11::X11Desktop>();
    // A new account has neither folder yet; without them nothing could be saved.
    if (std::optional<std::string> problem = platform::x11::MakeProgramFolders(progDir, *Desktop)) {
      std::fprintf(stderr, "%s: %s\n", program, problem->c_str());
      Host.MessageBox({.Text = *problem, .Caption = "Error"}, nullptr);
      return 1;
    }
    return std::nullopt;
  }

  QApplication App;
  forms::QtHost Host;
  std::unique_ptr<platform::x11::X11Desktop> Desktop;
};

}  // namespace apps
