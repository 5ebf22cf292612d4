#pragma once
// The effects log: everything the programs (and the test's world) did to the
// desktop, in order, each stamped with the virtual time and the process that
// did it, so that a test can assert on exact sequences.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ClipboardService.h"
#include "platform/InputService.h"
#include "platform/ProcessService.h"
#include "platform/ShellService.h"
#include "platform/TrayService.h"
#include "platform/Types.h"
#include "platform/WindowService.h"

namespace platform::sim {

class VirtualClock;

struct KeyEffect {
  std::uint8_t Vk = 0;
  std::uint8_t Scan = 0;
  std::uint32_t Flags = 0;
  std::uint8_t Char = 0;  // vk::PACKET: the character typed with TypeChar
  bool Up() const { return (Flags & KEYEVENTF_KEYUP) != 0; }
  friend bool operator==(const KeyEffect&, const KeyEffect&) = default;
};

struct MouseEffect {
  std::uint32_t Flags = 0;
  std::int32_t Dx = 0, Dy = 0, Data = 0;
  friend bool operator==(const MouseEffect&, const MouseEffect&) = default;
};

// A lock key set on or off without a key press.
struct LockEffect {
  std::uint8_t Vk = 0;
  bool On = false;
  friend bool operator==(const LockEffect&, const LockEffect&) = default;
};

struct CursorEffect {
  Point Pos{};
  friend bool operator==(const CursorEffect&, const CursorEffect&) = default;
};

enum class WindowChange { Created, Destroyed, Text, Moved, Shown, Topmost, Foreground, Focus };

struct WindowEffect {
  Hwnd Window = kNoWindow;
  WindowChange Change = WindowChange::Created;
  std::string Text;                      // Created, Text: the title
  Rect Bounds{};                         // Created, Moved
  ShowCommand Show = ShowCommand::Show;  // Shown: the command
  bool On = false;                       // Topmost
};

// A message posted or sent to a window of a process that is not one of ours.
struct MessageEffect {
  Hwnd Window = kNoWindow;
  std::uint32_t Msg = 0;
  WParam W = 0;
  LParam L = 0;
  bool Sent = false;
};

struct LaunchEffect {
  LaunchRequest Request;
  LaunchResult Result;
};

// A document, folder or address handed to the desktop's opener.
struct DocumentOpenEffect {
  std::string Target;
  LaunchResult Result;
};

// File types associated with their programs (ShellService::AssociateFileTypes).
struct FileTypesEffect {
  std::string Package;
  std::vector<FileAssociation> Types;
  friend bool operator==(const FileTypesEffect&, const FileTypesEffect&) = default;
};

// A shortcut placed on the desktop (ShellService::PlaceOnDesktop); `Placed`
// is false when the desktop refused it.
struct ShortcutEffect {
  DesktopShortcut Shortcut;
  bool Placed = false;
  friend bool operator==(const ShortcutEffect&, const ShortcutEffect&) = default;
};

struct ClipboardEffect {
  std::string Text;
  bool Cleared = false;
  std::optional<Picture> Put;  // a picture put on the clipboard
};

struct ProcessEndEffect {
  std::uint32_t Pid = 0;
};

// A sound file played; `Played` is false when the file does not exist.
struct SoundEffect {
  std::string File;
  bool Wait = false;
  bool Played = false;
  friend bool operator==(const SoundEffect&, const SoundEffect&) = default;
};

enum class TrayChange { Added, Modified, Deleted };

// An icon of the notification area as it is after the change.
struct TrayEffect {
  TrayChange Change = TrayChange::Added;
  TrayIcon Icon;
  friend bool operator==(const TrayEffect&, const TrayEffect&) = default;
};

// A call to one of the device services (system settings, mixer, CD, video,
// network drives, dial-up, mail), written as the call's name and arguments:
// "SetKeyboardDelay 2".
struct DeviceEffect {
  std::string Call;
  friend bool operator==(const DeviceEffect&, const DeviceEffect&) = default;
};

using EffectData = std::variant<KeyEffect, MouseEffect, LockEffect, CursorEffect, WindowEffect, MessageEffect, LaunchEffect,
                                DocumentOpenEffect, FileTypesEffect, ShortcutEffect, ClipboardEffect, ProcessEndEffect, SoundEffect, TrayEffect,
                                DeviceEffect>;

struct Effect {
  std::int64_t Tick = 0;   // virtual milliseconds since the desktop started
  std::uint32_t Pid = 0;   // the process that caused it; 0 for the test's world
  EffectData What;
};

class EffectsLog {
 public:
  explicit EffectsLog(const VirtualClock& clock) : clock_(clock) {}

  // Gives the new entry's place, for filling in what is known only later.
  std::size_t Add(std::uint32_t pid, EffectData what);
  Effect& operator[](std::size_t i) { return effects_[i]; }
  const std::vector<Effect>& All() const { return effects_; }
  void Clear() { effects_.clear(); }

  // The effects of one kind, in order.
  template <class T>
  std::vector<T> Of() const {
    std::vector<T> out;
    for (const Effect& e : effects_)
      if (const T* t = std::get_if<T>(&e.What)) out.push_back(*t);
    return out;
  }
  std::vector<KeyEffect> KeyEffects() const { return Of<KeyEffect>(); }
  std::vector<MouseEffect> MouseEffects() const { return Of<MouseEffect>(); }
  std::vector<WindowEffect> WindowEffects() const { return Of<WindowEffect>(); }
  std::vector<MessageEffect> MessageEffects() const { return Of<MessageEffect>(); }
  std::vector<LaunchEffect> LaunchEffects() const { return Of<LaunchEffect>(); }
  std::vector<std::string> DeviceCalls() const {
    std::vector<std::string> out;
    for (const DeviceEffect& e : Of<DeviceEffect>()) out.push_back(e.Call);
    return out;
  }

 private:
  const VirtualClock& clock_;
  std::vector<Effect> effects_;
};

// Readable failure messages in tests.
std::ostream& operator<<(std::ostream& os, const KeyEffect& e);
std::ostream& operator<<(std::ostream& os, const MouseEffect& e);

}  // namespace platform::sim
