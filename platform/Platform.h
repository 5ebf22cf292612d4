#pragma once
// Everything a program asks of the desktop goes through one Platform: the
// desktop as seen by one program (one process, one message queue). Backends:
// platform/sim (a simulated desktop for tests) and platform/x11 (the real one).
#include "platform/ClipboardService.h"
#include "platform/ClockService.h"
#include "platform/InputService.h"
#include "platform/KernelService.h"
#include "platform/ProcessService.h"
#include "platform/ProfileService.h"
#include "platform/ShellService.h"
#include "platform/WindowService.h"

namespace platform {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual WindowService& Windows() = 0;
  virtual InputService& Input() = 0;
  virtual ClockService& Clock() = 0;
  virtual KernelService& Kernel() = 0;
  virtual ProcessService& Processes() = 0;
  virtual ProfileService& Profile() = 0;
  virtual ShellService& Shell() = 0;
  virtual ClipboardService& Clipboard() = 0;
};

}  // namespace platform
