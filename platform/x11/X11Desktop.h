#pragma once
// The real desktop as one program sees it: every platform service over X11,
// POSIX and the Qt event loop, for the program of this process.
//
// Construct it after the program's QApplication (on the xcb platform) and
// destroy it before; call it on that application's thread only. Programs
// that are to see each other share $XDG_RUNTIME_DIR (and $DISPLAY).
#include <memory>
#include <string>

#include "platform/Platform.h"
#include "platform/ProfileFile.h"

namespace platform::x11 {

class X11Clipboard;
class X11Clock;
class X11Kernel;
class X11Mixer;
class X11Processes;
class X11Sound;
class X11Tray;
class X11System;
class X11Shell;

struct X11DesktopOptions {
  // The folder of the settings files (1252); empty: $KEYLOOM_CONFIG, else
  // $XDG_CONFIG_HOME/keyloom, else ~/.config/keyloom.
  std::string SettingsDir;
};

class X11Desktop final : public Platform {
 public:
  explicit X11Desktop(X11DesktopOptions options = {});
  ~X11Desktop() override;
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  WindowService& Windows() override { return *windows_; }
  InputService& Input() override { return *input_; }
  ClockService& Clock() override;
  KernelService& Kernel() override;
  ProcessService& Processes() override;
  ProfileService& Profile() override { return profile_; }
  ShellService& Shell() override;
  ClipboardService& Clipboard() override;
  // Network drives, dial-up, CD audio and video clips stay unavailable.
  SystemService& System() override;
  MixerService& Mixer() override;
  MailService& Mail() override;
  MediaService& Media() override;
  TrayService& Tray() override;

  // Where our programs meet (kernel objects, message sockets): RuntimeFolder(),
  // from $XDG_RUNTIME_DIR; empty when there is no private one.
  const std::string& RuntimeDir() const { return runtimeDir_; }
  // Where KLOOM.INI lives (1252).
  const std::string& SettingsDir() const { return profile_.SettingsDir(); }

 private:
  std::string runtimeDir_;
  ProfileFile profile_;
  std::unique_ptr<WindowService> windows_;
  std::unique_ptr<InputService> input_;
  std::unique_ptr<X11Clock> clock_;
  std::unique_ptr<X11Kernel> kernel_;
  std::unique_ptr<X11Processes> processes_;
  std::unique_ptr<X11Shell> shell_;
  std::unique_ptr<X11Clipboard> clipboard_;
  std::unique_ptr<X11System> system_;
  std::unique_ptr<X11Mixer> mixer_;
  std::unique_ptr<MailService> mail_;
  std::unique_ptr<X11Sound> sound_;
  std::unique_ptr<X11Tray> tray_;
  // The run style of launched programs, waiting for their first window.
  class LaunchStyles;
  std::unique_ptr<LaunchStyles> launchStyles_;
};

}  // namespace platform::x11
