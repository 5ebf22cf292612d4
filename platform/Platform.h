#pragma once
// Everything a program asks of the desktop goes through one Platform: the
// desktop as seen by one program (one process, one message queue). Backends:
// platform/sim (a simulated desktop for tests) and platform/x11 (the real one).
//
// A program calls its Platform on its own thread only. Its window procedures
// and listeners run on that thread too, and only inside the calls that pump:
// ProcessMessages, PumpUntil, modal forms and the timed waits of the kernel
// and process services dispatch everything; WaitMessage, SendMessage,
// SendMessageTimeout and SendCopyData serve only messages sent to the program
// meanwhile; ClockService::Sleep dispatches nothing. Each header states what
// its service may refuse and what a real desktop answers with "none".
#include "platform/CdAudioService.h"
#include "platform/ClipboardService.h"
#include "platform/ClockService.h"
#include "platform/DialUpService.h"
#include "platform/InputService.h"
#include "platform/KernelService.h"
#include "platform/MailService.h"
#include "platform/MediaService.h"
#include "platform/MixerService.h"
#include "platform/NetworkDriveService.h"
#include "platform/ProcessService.h"
#include "platform/ProfileService.h"
#include "platform/ShellService.h"
#include "platform/SystemService.h"
#include "platform/TrayService.h"
#include "platform/Unavailable.h"
#include "platform/VideoService.h"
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
  // A desktop without sound or a tray (or a backend that has none yet)
  // keeps these: services that refuse every call.
  virtual MediaService& Media();
  virtual TrayService& Tray();
  // Facilities a desktop may lack: by default every call is refused
  // (Unavailable.h), and each command reports that its own way.
  virtual SystemService& System() { return NoSystem(); }
  virtual MixerService& Mixer() { return NoMixer(); }
  virtual CdAudioService& CdAudio() { return NoCdAudio(); }
  virtual VideoService& Video() { return NoVideo(); }
  virtual NetworkDriveService& NetworkDrives() { return NoNetworkDrives(); }
  virtual DialUpService& DialUp() { return NoDialUp(); }
  virtual MailService& Mail() { return NoMail(); }
};

}  // namespace platform
