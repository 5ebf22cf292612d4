#include "hook/CaptureEngine.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/Number.h"
#include "hook/GlobData.h"
#include "platform/InputService.h"

namespace hook {
namespace {

namespace vk = platform::vk;
using namespace gd;


// The token of a key that types no character of its own; empty for others.
std::string_view KeyToken(std::uint8_t key) {
  switch (key) {
    case vk::TAB: return "<TAB>";
    case vk::RETURN: return "<ENTER>";
    case vk::RWIN: return "<RIGHTWIN>";
    case vk::LWIN: return "<LEFTWIN>";
    case vk::APPS: return "<APP>";
    case vk::BACK: return "<BACKSPACE>";
    case vk::ESCAPE: return "<ESC>";
    case vk::LEFT: return "<LEFT ARROW>";
    case vk::RIGHT: return "<RIGHT ARROW>";
    case vk::UP: return "<UP ARROW>";
    case vk::DOWN: return "<DOWN ARROW>";
    case vk::HOME: return "<HOME>";
    case vk::END: return "<END>";
    case vk::INSERT: return "<INSERT>";
    case vk::DELETE_: return "<DELETE>";
    case vk::NEXT: return "<PAGE DOWN>";
    case vk::PRIOR: return "<PAGE UP>";
    case vk::SNAPSHOT: return "<PRTSCR>";
    case vk::SCROLL: return "<SCRLOCK>";
    case vk::PAUSE: return "<PAUSEKEY>";
    case vk::CAPITAL: return "<CAPLOCK>";
    case vk::NUMLOCK: return "<NUMLOCK>";
    default: break;
  }
  static constexpr std::string_view kF[] = {"<F1>",  "<F2>",  "<F3>",  "<F4>",  "<F5>",  "<F6>",  "<F7>",  "<F8>",
                                            "<F9>",  "<F10>", "<F11>", "<F12>", "<F13>", "<F14>", "<F15>", "<F16>",
                                            "<F17>", "<F18>", "<F19>", "<F20>", "<F21>", "<F22>", "<F23>", "<F24>"};
  if (key >= vk::F1 && key <= vk::F24) return kF[key - vk::F1];
  return {};
}

enum TMod : std::uint8_t { mShift = 1, mCtrl = 2, mAlt = 4, mWin = 8 };

std::uint8_t ModOf(std::uint8_t key) {
  switch (key) {
    case vk::SHIFT: case vk::LSHIFT: case vk::RSHIFT: return mShift;
    case vk::CONTROL: case vk::LCONTROL: case vk::RCONTROL: return mCtrl;
    case vk::MENU: case vk::LMENU: case vk::RMENU: return mAlt;
    case vk::LWIN: case vk::RWIN: return mWin;
    default: return 0;
  }
}

std::string Field(std::int32_t v, int width) { return base::ZeroPad(v, width); }

}  // namespace

void TCaptureEngine::Start(const std::uint8_t* table, std::int32_t cursorX, std::int32_t cursorY,
                           std::uint32_t timeMs, bool fromNow) {
  const TGlobView g(table);
  *this = TCaptureEngine{};
  running_ = true;
  keys_ = g.Get(CaptureKeys) != 0;
  mouse_ = g.Get(CaptureMouse) != 0;
  clicksOnly_ = g.Get(CaptureClicksOnly) != 0;
  time_ = g.Get(CaptureTime) != 0;
  relativeTo_ = g.Get(CaptureRelativeTo);
  size_ = g.Get(CaptureWindowSize) != 0 && relativeTo_ == 2;
  doubleAlt_ = g.Get(CaptureDoubleAlt) != 0;
  stop_ = {g.Get(StopKey) != 0 || g.Get(StopKeyCode) != 0, g.Get(StopKey), g.Get(StopKeyCode),
           g.Get(StopKeyCtrl) != 0, g.Get(StopKeyAlt) != 0, g.Get(StopKeyShift) != 0, g.Get(StopKeyWin) != 0};
  own_ = {g.Get(OwnKey) != 0, g.Get(OwnKeyButton), g.Get(OwnKeyCode), g.Get(OwnKeyCtrl) != 0,
          g.Get(OwnKeyAlt) != 0, g.Get(OwnKeyShift) != 0, g.Get(OwnKeyWin) != 0};
  lastX_ = cursorX;
  lastY_ = cursorY;
  lastTime_ = startTime_ = timeMs;
  fromNow_ = fromNow;
}

bool TCaptureEngine::Matches(const TCombo& c, std::uint16_t key, std::uint16_t button) const {
  if (!c.Set) return false;
  const std::uint8_t m = mods_.Modifiers;
  return c.Vk == key && c.Button == button && c.Ctrl == ((m & mCtrl) != 0) && c.Alt == ((m & mAlt) != 0) &&
         c.Shift == ((m & mShift) != 0) && c.Win == ((m & mWin) != 0);
}

void TCaptureEngine::Timing(std::uint32_t timeMs, std::string& out) {
  // The event the capture's start was noticed on, and any the desktop
  // stamped a moment before the last, come before the mark: no pause. Taken
  // as a time since the mark, such a gap would be weeks of delays.
  if (static_cast<std::int32_t>(timeMs - lastTime_) <= 0) return;
  if (!time_) {
    lastTime_ = timeMs;
    return;
  }
  // A pause shorter than a tenth is not written, but its time is not lost:
  // the mark stays, and the next delay holds it. A steady stream of moves
  // or keys a few hundredths apart plays back as long as it took.
  std::uint32_t gap = timeMs - lastTime_;
  // One token holds at most 99.99 seconds, written in hundredths: the
  // mark moves on by what was written, and the rest waits for the next.
  while (gap >= 100) {
    const std::uint32_t written = std::min<std::uint32_t>(gap, 99990) / 10 * 10;
    out += "<DELAY:" + base::ZeroPad(static_cast<double>(written / 10) / 100.0, 5, 2) + ">";
    lastTime_ += written;
    gap -= written;
  }
}

void TCaptureEngine::Move(const TCaptureEvent& e, std::string& out) {
  const std::int32_t x = e.Event.X, y = e.Event.Y;
  if (size_ && e.Foreground != 0 && e.Foreground != lastWindow_) {
    lastWindow_ = e.Foreground;
    out += "<WSIZE:" + Field(e.WindowWidth, 4) + "," + Field(e.WindowHeight, 4) + "\"CURRENT\">";
  }
  switch (relativeTo_) {
    case 2: out += "<MMW:" + Field(x - e.WindowLeft, 5) + "," + Field(y - e.WindowTop, 5) + ">"; break;
    case 3: out += "<MMP:" + Field(x - lastX_, 5) + "," + Field(y - lastY_, 5) + ">"; break;
    default: out += "<MMS:" + Field(x, 5) + "," + Field(y, 5) + ">"; break;
  }
  lastX_ = x;
  lastY_ = y;
  lastFront_ = e.Foreground;
  moved_ = true;
}

TCaptureStep TCaptureEngine::Step(const TCaptureEvent& e) {
  TCaptureStep step;
  // What the tray program types itself is never recorded; what other
  // programs type for the user (a remote desktop, an on-screen keyboard,
  // xdotool) is, as the user's own typing.
  if (!running_ || e.Event.Mine) return step;
  const TEngineEvent& ev = e.Event;
  if (fromNow_ && static_cast<std::int32_t>(e.TimeMs - startTime_) < 0) {
    // Done before the capture began, heard only now: a modifier pressed then
    // is still held, nothing is recorded.
    const std::uint8_t m = ev.Kind == TEngineEvent::KeyDown || ev.Kind == TEngineEvent::KeyUp ? ModOf(ev.Vk) : 0;
    if (ev.Kind == TEngineEvent::KeyDown) mods_.Modifiers |= m;
    if (ev.Kind == TEngineEvent::KeyUp) mods_.Modifiers &= static_cast<std::uint8_t>(~m);
    return step;
  }
  switch (ev.Kind) {
    case TEngineEvent::KeyDown: {
      if (const std::uint8_t m = ModOf(ev.Vk)) {
        if (m == mAlt && (mods_.Modifiers & mAlt) == 0) altAlone_ = true;
        mods_.Modifiers |= m;
        break;
      }
      if (Matches(stop_, ev.Vk, 0) || Matches(own_, ev.Vk, 0)) {
        step.Done = true;
        running_ = false;
        break;
      }
      altAlone_ = false;
      if (keys_) Key(e, step.Text);
      break;
    }
    case TEngineEvent::KeyUp:
      if (keys_) KeyUp(e, step.Text);
      if (const std::uint8_t m = ModOf(ev.Vk)) mods_.Modifiers &= static_cast<std::uint8_t>(~m);
      break;
    case TEngineEvent::ButtonDown:
      if (Matches(stop_, 0, ev.Button) || Matches(own_, 0, ev.Button)) {
        step.Done = true;
        running_ = false;
        break;
      }
      altAlone_ = false;
      if (mouse_) Button(e, true, step.Text);
      break;
    case TEngineEvent::ButtonUp:
      if (mouse_) Button(e, false, step.Text);
      break;
    case TEngineEvent::Motion:
      // With clicks only, the place of each press and release is all.
      if (mouse_ && !clicksOnly_ && (ev.X != lastX_ || ev.Y != lastY_)) {
        Timing(e.TimeMs, step.Text);
        Move(e, step.Text);
      }
      break;
    case TEngineEvent::Wheel:
      if (mouse_) Wheel(e, step.Text);
      break;
    default:
      break;
  }
  return step;
}

void TCaptureEngine::Key(const TCaptureEvent& e, std::string& out) {
  const TEngineEvent& ev = e.Event;
  const std::uint8_t m = mods_.Modifiers;
  std::string text;
  bool shift = false;
  // With Ctrl, Alt or Win a key is a command: the key itself, not what it typed.
  if ((m & (mCtrl | mAlt | mWin)) != 0) {
    if (ev.Vk >= 'A' && ev.Vk <= 'Z')
      text = std::string(1, static_cast<char>(ev.Vk + 32));
    else if (ev.Vk >= '0' && ev.Vk <= '9')
      text = std::string(1, static_cast<char>(ev.Vk));
    else
      text = std::string(KeyToken(ev.Vk));
    // A named key says its Shift itself; a letter or digit is pressed with Shift held.
    if (!text.empty() && (m & mShift) != 0 && !KeyToken(ev.Vk).empty()) text = "<SHIFT>" + text;
    else shift = true;
  } else if (ev.Char >= 32) {
    text = std::string(1, static_cast<char>(ev.Char));
  } else if (const std::string_view token = KeyToken(ev.Vk); !token.empty()) {
    text = ((m & mShift) != 0 ? "<SHIFT>" : "") + std::string(token);
  }
  if (text.empty()) return;
  Timing(e.TimeMs, out);
  HeldModifiers(out, shift);
  out += text;
}

// The held modifiers go down once, before the first key or click done with
// them; Shift only where it is not part of what is written (a typed "A", a
// "<SHIFT><TAB>").
void TCaptureEngine::HeldModifiers(std::string& out, bool shift) {
  const std::uint8_t m = mods_.Modifiers;
  if ((m & mCtrl) && !ctrlOut_) out += "<CTLD>", ctrlOut_ = true;
  if ((m & mAlt) && !altOut_) out += "<ALTD>", altOut_ = true;
  if ((m & mWin) && !winOut_) out += "<WIND>", winOut_ = true;
  if (shift && (m & mShift) && !shiftOut_) out += "<SHFD>", shiftOut_ = true;
}

void TCaptureEngine::KeyUp(const TCaptureEvent& e, std::string& out) {
  switch (ModOf(e.Event.Vk)) {
    case mShift:
      if (shiftOut_) out += "<SHFU>", shiftOut_ = false;
      break;
    case mCtrl:
      if (ctrlOut_) out += "<CTLU>", ctrlOut_ = false;
      break;
    case mAlt:
      if (altOut_) {
        out += "<ALTU>", altOut_ = false;
      } else if (altAlone_ && doubleAlt_) {
        Timing(e.TimeMs, out);
        out += "<ALT><ALT>";
      }
      altAlone_ = false;
      break;
    case mWin:
      if (winOut_) out += "<WINU>", winOut_ = false;
      break;
    default:
      break;
  }
}

void TCaptureEngine::Button(const TCaptureEvent& e, bool down, std::string& out) {
  static constexpr std::string_view kDown[] = {"", "<LDN>", "<RDN>", "<MDN>"};
  static constexpr std::string_view kUp[] = {"", "<LUP>", "<RUP>", "<MUP>"};
  static constexpr std::string_view kClick[] = {"", "<LCLK>", "<RCLK>", "<MCLK>"};
  const std::uint8_t b = e.Event.Button;
  if (b < 1 || b > 3) return;
  if (clicksOnly_) {
    // A press and its release are one click where the press was.
    if (down) {
      downButton_ = b;
      downEvent_ = e;
      return;
    }
    if (downButton_ != b) return;
    downButton_ = 0;
    Timing(downEvent_.TimeMs, out);
    HeldModifiers(out, true);
    Move(downEvent_, out);
    if (e.Event.X == downEvent_.Event.X && e.Event.Y == downEvent_.Event.Y) {
      out += kClick[b];
      return;
    }
    // Let go elsewhere: a drag, whose drop is where the release was.
    out += kDown[b];
    Timing(e.TimeMs, out);
    Move(e, out);
    out += kUp[b];
    return;
  }
  Timing(e.TimeMs, out);
  HeldModifiers(out, true);
  // Where the moves before it took the pointer already, the button needs none.
  if (!moved_ || e.Event.X != lastX_ || e.Event.Y != lastY_ || e.Foreground != lastFront_) Move(e, out);
  out += down ? kDown[b] : kUp[b];
}

void TCaptureEngine::Wheel(const TCaptureEvent& e, std::string& out) {
  const int notches = e.Event.WheelDelta / platform::kWheelDelta;
  if (notches == 0) return;
  Timing(e.TimeMs, out);
  HeldModifiers(out, true);
  // The wheel turns what is under the pointer.
  if (e.Event.X != lastX_ || e.Event.Y != lastY_) Move(e, out);
  out += (notches > 0 ? "<WFW:" : "<WBW:") + Field(std::abs(notches), 3) + ">";
}

}  // namespace hook
