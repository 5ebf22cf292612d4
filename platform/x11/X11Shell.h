#pragma once
// Shell open on the real desktop: programs are launched with their
// parameters split into an argument vector; everything else goes to xdg-open.
// File types are associated the XDG way, for this user only: a shared
// MIME-info package and one desktop entry per type in the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share), then the desktop's own tools, where
// installed, bring their caches up to date and make our entries the default.
#include "platform/ShellService.h"

namespace platform::x11 {

class X11Shell final : public ShellService {
 public:
  explicit X11Shell(ProcessService& processes) : processes_(processes) {}
  LaunchResult ShellOpen(const ShellOpenRequest& request) override;
  bool AssociateFileTypes(std::string_view package, const std::vector<FileAssociation>& types) override;
  // A launcher file, mode 0755, in the folder `xdg-user-dir DESKTOP` names,
  // made when it is missing.
  std::string PlaceOnDesktop(const DesktopShortcut& shortcut) override;

 private:
  // Runs a tool of the desktop, when installed, and waits for it to end.
  void RunTool(const std::string& tool, std::vector<std::string> args);

  ProcessService& processes_;
};

}  // namespace platform::x11
