#pragma once
// Keyboard and mouse of the simulated desktop: synthesised input from the
// programs (recorded as effects), the user's input that tests inject, the key
// and lock-key state, the cursor, grabs, the key-remap table, and the input
// stream: listeners observe every event on their program's next pump.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/InputService.h"
#include "platform/Types.h"
#include "platform/sim/KeyboardLayoutUS.h"
#include "platform/sim/SimMessages.h"

namespace platform::sim {

class EffectsLog;
class VirtualClock;
class WindowTable;

enum class MouseButton { Left, Right, Middle };

class InputDevice {
 public:
  InputDevice(const VirtualClock& clock, EffectsLog& effects, WindowTable& windows, MessageSystem& messages)
      : clock_(clock), effects_(effects), windows_(windows), messages_(messages), listeners_(messages) {}

  // Input synthesised by program `pid`: recorded, then fed to the stream as
  // injected. Absolute moves put the cursor at dx * width / 65536.
  void KeybdEvent(std::uint32_t pid, std::uint8_t vk, std::uint8_t scan, std::uint32_t flags);
  void MouseEvent(std::uint32_t pid, std::uint32_t flags, std::int32_t dx, std::int32_t dy, std::int32_t data);
  bool TypeChar(std::uint32_t pid, std::uint8_t c);
  bool SetCursorPos(std::uint32_t pid, int x, int y);
  Point CursorPos() const { return cursor_; }

  // The user at the keyboard and mouse: not injected, not recorded as effects.
  // A press of a key that is down already is the keyboard's repeat of it.
  void UserKey(std::uint8_t vk, bool down);
  // Types each character as the user would through the US layout; characters
  // the layout lacks go as Alt + "0" and their three-digit code on the keypad.
  void UserType(std::string_view text);
  void UserMove(int x, int y);
  void UserButton(MouseButton button, bool down);
  void UserClick(int x, int y, MouseButton button = MouseButton::Left);
  void UserWheel(int delta);

  // High bit: down; low bit: toggled (the lock keys).
  std::int16_t KeyState(int vk) const;
  KeyboardState Keyboard() const;
  void SetToggled(std::uint8_t vk, bool on) { toggled_[vk] = on; }
  // A lock key set by program `pid` (recorded as an effect); false for other keys.
  bool SetLockState(std::uint32_t pid, std::uint8_t vk, bool on);
  bool ButtonsSwapped() const { return swapped_; }
  void SetButtonsSwapped(bool swapped) { swapped_ = swapped; }
  std::uint32_t LastInputTick() const { return lastInput_; }

  // `pid` owns the listener; it hears each event on its next pump.
  int AddListener(std::uint32_t pid, InputListener listener) { return listeners_.Add(pid, std::move(listener)); }
  void RemoveListener(int id) { listeners_.Remove(id); }

  // Grabs of program `pid` (see InputService::GrabKey).
  bool Grab(std::uint32_t pid, bool button, int id, std::uint8_t vk, std::uint32_t modifiers, Hwnd notify);
  bool Ungrab(std::uint32_t pid, bool button, int id);
  // The world: a layout change moved the key of this combination to a place
  // another program holds. The grabs of it are gone; each owner hears so
  // from LostGrabs.
  void LoseGrabs(bool button, std::uint8_t vk, std::uint32_t modifiers);
  std::vector<int> LostGrabs(std::uint32_t pid);
  // The world: the keyboard map gives this combination to the desktop
  // itself (InputService::KeptByDesktop). Its presses go into the stream and
  // nowhere else: no grab and no window has them.
  void KeepForDesktop(std::uint8_t vk, std::uint32_t modifiers) { kept_.push_back({vk, modifiers}); }
  bool KeptByDesktop(std::uint8_t vk, std::uint32_t modifiers) const;

  // The remap table of program `pid`; nullopt removes the one in force.
  bool SetRemap(std::uint32_t pid, const std::optional<KeyRemapTable>& table);

  // Program `pid` ended: its listeners, grabs and remap table go.
  void ProgramEnded(std::uint32_t pid);

 private:
  struct GrabRec {
    std::uint32_t Pid;
    bool Button;
    int Id;
    std::uint8_t Vk;
    std::uint32_t Modifiers;
    Hwnd Notify;
  };
  void Key(InputEvent e, std::uint32_t source);
  void Mouse(InputEvent e, std::uint32_t source);
  // `grabber`: the program whose grab took the press (0 none).
  void Publish(const InputEvent& e, std::uint32_t source, std::uint32_t grabber = 0);
  // The grab that takes this press, if any (nullptr when none).
  const GrabRec* GrabTaking(bool button, std::uint8_t vk) const;
  // Posts the notification of `g` for its press.
  void TellGrab(const GrabRec& g);
  std::uint32_t HeldModifiers() const;
  void SetDown(std::uint8_t vk, bool down);
  void ApplyKey(const InputEvent& e);
  Point Clamp(Point p) const;

  const VirtualClock& clock_;
  EffectsLog& effects_;
  WindowTable& windows_;
  MessageSystem& messages_;
  bool down_[256]{};
  bool toggled_[256]{};
  bool grabbedDown_[256]{};  // pressed under a grab: the release goes nowhere either
  Point cursor_{};
  bool swapped_ = false;
  std::uint32_t lastInput_ = 0;
  CharComposer composer_;
  ListenerList<InputEvent> listeners_;
  std::vector<GrabRec> grabs_;
  std::vector<GrabRec> lost_;
  std::vector<std::pair<std::uint8_t, std::uint32_t>> kept_;
  std::optional<KeyRemapTable> remap_;
  std::uint32_t remapOwner_ = 0;
};

}  // namespace platform::sim
