#pragma once
// Shell open on the real desktop: programs are launched with their
// parameters split into an argument vector; everything else goes to xdg-open.
#include "platform/ShellService.h"

namespace platform::x11 {

class X11Shell final : public ShellService {
 public:
  explicit X11Shell(ProcessService& processes) : processes_(processes) {}
  LaunchResult ShellOpen(const ShellOpenRequest& request) override;

 private:
  ProcessService& processes_;
};

}  // namespace platform::x11
