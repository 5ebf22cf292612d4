/*
 * Ties a pid and an executable name to one object per platform service. Nine adapters are nested
 * classes known only by name here; the profile is a direct member, and the device services come as
 * one bundle from the Desktop. The Program owns them all, so references from its getters end with
 * it.
 */
#pragma once
// One of our programs on the simulated desktop: one process with its own pid
// and message queue, and the Platform through which it sees the desktop.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/ProfileFile.h"
#include "platform/sim/SimDevices.h"

namespace platform::sim {

class Desktop;

class Program : public Platform {
 public:
  Program(Desktop& desktop, std::uint32_t pid, std::string exeName);
  ~Program() override;

  WindowService& Windows() override;
  InputService& Input() override;
  ClockService& Clock() override;
  KernelService& Kernel() override;
  ProcessService& Processes() override;
  ProfileService& Profile() override { return profile_; }
  ShellService& Shell() override;
  ClipboardService& Clipboard() override;
  MediaService& Media() override;
  TrayService& Tray() override;
  SystemService& System() override { return devices_->System(); }
  MixerService& Mixer() override { return devices_->Mixer(); }
  CdAudioService& CdAudio() override { return devices_->CdAudio(); }
  VideoService& Video() override { return devices_->Video(); }
  NetworkDriveService& NetworkDrives() override { return devices_->NetworkDrives(); }
  DialUpService& DialUp() override { return devices_->DialUp(); }
  MailService& Mail() override { return devices_->Mail(); }

  std::uint32_t Pid() const { return pid_; }
  const std::string& ExeName() const { return exeName_; }
  // Affects this program's profile alone; other programs keep their directories.
  void SetSettingsDir(std::string dir) { profile_.SetSettingsDir(std::move(dir)); }

 private:
  // Incomplete in this header, so whatever dereferences or deletes them has to be defined in the
  // source file.
  class WindowsImpl;
  class InputImpl;
  class ClockImpl;
  class KernelImpl;
  class ProcessesImpl;
  class ShellImpl;
  class ClipboardImpl;
  class MediaImpl;
  class TrayImpl;

  std::uint32_t pid_;
  std::string exeName_;
  ProfileFile profile_;
  std::unique_ptr<WindowsImpl> windows_;
  std::unique_ptr<InputImpl> input_;
  std::unique_ptr<ClockImpl> clock_;
  std::unique_ptr<KernelImpl> kernel_;
  std::unique_ptr<ProcessesImpl> processes_;
  std::unique_ptr<ShellImpl> shell_;
  std::unique_ptr<ClipboardImpl> clipboard_;
  std::unique_ptr<MediaImpl> media_;
  std::unique_ptr<TrayImpl> tray_;
  // The getters from System to Mail read from this one object without a check, so it must not be
  // null.
  std::unique_ptr<Devices::Services> devices_;
};

}  // namespace platform::sim
