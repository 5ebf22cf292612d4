#pragma once
// Capture by example: while a capture runs, the hook library turns what the
// user does into script text in the token language, which it then posts one
// character at a time (WM_USER+3) to the capture window, and ends the capture
// (WM_USER+4) at the stop key or at the captured macro's own hot key, neither
// of which is captured. This routine is the turning into text, apart from any
// desktop: the capture options come from the activation table, the events
// with what the library knew of the desktop at that moment.
//
// What is recorded, as the table's options ask:
// - keys: characters as typed, a held key as often as the keyboard's repeat
//   typed it (each repeat the stream tells is one more); other keys as their tokens ("<ENTER>",
//   "<F5>"), after "<SHIFT>" when Shift is held; Ctrl, Alt and Win around the
//   keys pressed with them ("<CTLD>c<CTLU>"), and Shift too where the key
//   written does not carry it ("<CTLD><SHFD>d<SHFU><CTLU>", a Shift+click);
//   a lone Alt press, when double Alt is on, as "<ALT><ALT>" (which opens a
//   menu bar);
// - the mouse: the pointer's place at each press and release as a move to the
//   screen point, to the point in the window in front, or from the last
//   captured point; without "clicks only" every move between; with it, a
//   press and its release at one place become one click, and at two places
//   a drag (press, move, release); a wheel turn as its notches, after a move
//   to where the pointer was; with the window size on, the size of the window in front is set whenever
//   a click lands in another window than the last;
// - timing: the time between actions, as "<DELAY:" tokens in hundredths; a
//   pause under a tenth of a second is written with the next delay, so that
//   what is played back takes as long as what was done.
#include <cstdint>
#include <string>

#include "hook/EventEngine.h"

namespace hook {

// One event with what the library knew at that moment.
struct TCaptureEvent {
  TEngineEvent Event;
  std::uint32_t TimeMs = 0;
  std::uint32_t Foreground = 0;  // the window in front, and its outer rectangle
  std::int32_t WindowLeft = 0, WindowTop = 0, WindowWidth = 0, WindowHeight = 0;
};

struct TCaptureStep {
  std::string Text;  // script text to post
  bool Done = false; // the stop key or the macro's own hot key: post the end
};

class TCaptureEngine {
 public:
  // A capture starts: options from the table `table`; `cursorX`, `cursorY` the
  // pointer's place, from which a capture relative to the position counts;
  // `timeMs` the moment, from which pauses count. `fromNow`: the capture
  // begins at that moment, and events stamped before it are not recorded
  // (their modifiers still count as held); otherwise the start is noticed
  // after the fact, and every event that comes is recorded.
  void Start(const std::uint8_t* table, std::int32_t cursorX, std::int32_t cursorY, std::uint32_t timeMs,
             bool fromNow = false);
  bool Running() const { return running_; }
  // One event (not one of our own, injected ones); a held key's repeat is a
  // press of it again.
  TCaptureStep Step(const TCaptureEvent& e);

 private:
  struct TCombo {
    bool Set = false;
    std::uint16_t Button = 0;  // 1 left, 2 right, 3 middle
    std::uint16_t Vk = 0;
    bool Ctrl = false, Alt = false, Shift = false, Win = false;
  };
  bool Matches(const TCombo& c, std::uint16_t vk, std::uint16_t button) const;
  void Timing(std::uint32_t timeMs, std::string& out);
  void Key(const TCaptureEvent& e, std::string& out);
  void KeyUp(const TCaptureEvent& e, std::string& out);
  void Button(const TCaptureEvent& e, bool down, std::string& out);
  void Move(const TCaptureEvent& e, std::string& out);
  void Wheel(const TCaptureEvent& e, std::string& out);
  void HeldModifiers(std::string& out, bool shift);

  bool running_ = false;
  TCombo stop_, own_;
  bool keys_ = false, mouse_ = false, clicksOnly_ = false, time_ = false, size_ = false, doubleAlt_ = false;
  int relativeTo_ = 1;
  TEngineState mods_;
  // Modifiers whose down token was written, so their up token follows.
  bool shiftOut_ = false, ctrlOut_ = false, altOut_ = false, winOut_ = false;
  bool altAlone_ = false;
  std::uint32_t lastTime_ = 0;
  std::uint32_t startTime_ = 0;
  bool fromNow_ = false;
  std::int32_t lastX_ = 0, lastY_ = 0;
  std::uint32_t lastFront_ = 0;  // the window in front at the last move written
  bool moved_ = false;           // a move was written
  std::uint32_t lastWindow_ = 0;
  std::uint8_t downButton_ = 0;
  TCaptureEvent downEvent_;
};

}  // namespace hook
