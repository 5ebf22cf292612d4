#pragma once
// The shell on the real desktop: documents, folders and addresses go to the
// desktop's opener (xdg-open, else gio open) as one argument.
// File types are associated the XDG way, for this user only: a shared
// MIME-info package and one desktop entry per type in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share), then the desktop's own tools, where
// installed, bring their caches up to date and make our entries the default.
#include "platform/ShellService.h"

namespace platform::x11 {

class X11Shell final : public ShellService {
 public:
  explicit X11Shell(ProcessService& processes) : processes_(processes) {}
  LaunchResult OpenDocument(std::string_view target, OpenerFailed failed = {}) override;
  std::string MissingOpener() override;
  bool AssociateFileTypes(std::string_view package, const std::vector<FileAssociation>& types) override;
  // A launcher file, mode 0755, in the folder `xdg-user-dir DESKTOP` names,
  // made when it is missing; "Name (2).desktop" and on when "Name.desktop"
  // is the user's own.
  std::string PlaceOnDesktop(const DesktopShortcut& shortcut) override;

 private:
  // Runs a tool of the desktop, when installed, and waits for it to end.
  void RunTool(const std::string& tool, std::vector<std::string> args);

  ProcessService& processes_;
};

}  // namespace platform::x11
