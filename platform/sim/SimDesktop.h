#pragma once
// The simulated desktop: a deterministic world for unit and integration
// tests. It owns a virtual clock, the windows of every program, processes,
// named kernel objects, the clipboard, the cursor, the key state with a US
// keyboard layout, the settings folder and an ordered log of every effect.
// Several of our programs live in it side by side, each with its own pid and
// message queue, in one test process and one thread.
//
// Objects that programs get from it (kernel handles, windows) must not outlive it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/sim/Effects.h"
#include "platform/sim/KeyboardLayoutUS.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimDevices.h"
#include "platform/sim/SimInput.h"
#include "platform/sim/SimKernel.h"
#include "platform/sim/SimMedia.h"
#include "platform/sim/SimMessages.h"
#include "platform/sim/SimProcesses.h"
#include "platform/sim/SimProgram.h"
#include "platform/sim/SimTray.h"
#include "platform/sim/SimWindows.h"
#include "platform/sim/VirtualClock.h"

namespace platform::sim {

class Desktop {
 public:
  // `settingsDir`: the folder of the settings files (a temporary folder of the test).
  explicit Desktop(std::string settingsDir = {});
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // --- processes ---
  // One of our programs: a process of that name with its own message queue.
  Program& AddProgram(std::string exeName);
  Program* FindProgram(std::uint32_t pid);
  // A foreign process (an application the macros work with).
  std::uint32_t AddProcess(std::string exeName, std::string path = {});
  // A window of any process; `handler` (optional for foreign windows) gets
  // the messages sent or posted to it.
  Hwnd CreateWindow(std::uint32_t pid, const WindowSpec& desc, MessageHandler handler = {},
                    Hwnd parent = kNoWindow);
  // Ends a process at once: its windows close without running its code, its
  // listeners, grabs and remap table go, its mutexes are abandoned, its
  // instance guards freed, and its queue takes no more.
  bool Terminate(std::uint32_t pid, std::uint32_t actor = 0);

  // --- virtual time ---
  std::int64_t Ms() const { return clock_.Ms(); }
  double Now() const { return clock_.Now(); }
  void At(std::int64_t ms, std::function<void()> fn) { clock_.At(ms, std::move(fn)); }
  void After(std::int64_t ms, std::function<void()> fn) { clock_.After(ms, std::move(fn)); }
  // Moves the clock, running the events due; no program pumps meanwhile.
  void Advance(std::int64_t ms) { clock_.AdvanceBy(ms); }
  // Moves the clock while every program that has not quit and is not in the
  // middle of its own code pumps its queue: messages between programs are
  // delivered at once, timers at their time.
  void RunFor(std::int64_t ms);
  // The same until `done` holds (checked first); false when `maxMs` passed first.
  bool RunUntil(const std::function<bool()>& done, std::int64_t maxMs);

  // --- the user at the keyboard and mouse ---
  void UserKey(std::uint8_t vk, bool down) { input_.UserKey(vk, down); }
  void UserType(std::string_view text) { input_.UserType(text); }
  void UserMove(int x, int y) { input_.UserMove(x, y); }
  void UserClick(int x, int y, MouseButton button = MouseButton::Left) { input_.UserClick(x, y, button); }

  // --- settings ---
  const std::string& SettingsDir() const { return settingsDir_; }
  void SetSettingsDir(std::string dir);
  Size ScreenSize() const { return windows_.ScreenSize(); }
  void SetScreenSize(Size size) { windows_.SetScreenSize(size); }

  // --- the parts of the world ---
  VirtualClock& Clock() { return clock_; }
  EffectsLog& Effects() { return effects_; }
  WindowTable& Windows() { return windows_; }
  MessageSystem& Messages() { return messages_; }
  InputDevice& Input() { return input_; }
  KernelObjects& Kernel() { return kernel_; }
  ProcessTable& Processes() { return processes_; }
  ClipboardStore& Clipboard() { return clipboard_; }
  SoundPlayer& Sounds() { return sounds_; }
  TrayArea& Tray() { return tray_; }
  // System settings, mixer, CD, video, network drives, dial-up and mail.
  platform::sim::Devices& Devices() { return devices_; }
  ListenerList<WindowEvent>& WindowListeners() { return windowListeners_; }

 private:
  VirtualClock clock_;
  EffectsLog effects_{clock_};
  WindowTable windows_{effects_};
  MessageSystem messages_{clock_, effects_, windows_};
  ListenerList<WindowEvent> windowListeners_{messages_};
  InputDevice input_{clock_, effects_, windows_, messages_};
  KernelObjects kernel_{messages_};
  ProcessTable processes_{clock_, effects_, windows_, messages_};
  ClipboardStore clipboard_{effects_};
  SoundPlayer sounds_{effects_};
  TrayArea tray_{effects_, windows_, messages_};
  platform::sim::Devices devices_{effects_, messages_};
  std::string settingsDir_;
  std::vector<std::unique_ptr<Program>> programs_;
};

}  // namespace platform::sim
