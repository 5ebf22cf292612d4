// The waits for windows, programs, clicks, keys, typed text and playback.
// Each one pumps the program's messages and then sleeps on the desktop's
// clock until the next message or its next look, so the hook library's
// notifications, timers and the user's abort keep working; none spins.
#include <algorithm>

#include "base/DateTime.h"
#include "base/Number.h"
#include "base/Text1252.h"
#include "foundation/TokenFields.h"
#include "foundation/TokenGrammar.h"
#include "hook/GlobData.h"
#include "hook/HookLibrary.h"
#include "player/Blocks.h"
#include "player/Player.h"

namespace player {
namespace {

using foundation::TokenId;
namespace gd = hook::gd;

// The hook library's notifications during a wait.
constexpr std::uint32_t kWaitClickMsg = platform::WM_USER + 14;
constexpr std::uint32_t kWaitKeyMsg = platform::WM_USER + 15;
constexpr std::uint32_t kWaitTextMsg = platform::WM_USER + 16;
constexpr std::uint32_t kPlaybackDoneMsg = platform::WM_USER + 17;

// How often the waits look at what no message announces.
constexpr std::uint32_t kWindowPollMs = 100;
constexpr std::uint32_t kProgramPollMs = 250;
// The notification waits look only for their time-out meanwhile.
constexpr std::uint32_t kNotifiedPollMs = 1000;
// A playback wait ends without its marker after this long.
constexpr std::uint32_t kPlaybackWaitMs = 30000;
constexpr std::uint8_t kMarkerKey = 0x2B;  // Execute

constexpr std::int64_t kSecondsPerDay = 86400;

struct WaitKey {
  std::uint8_t Vk;
  std::string_view Name;
};

// "<WAITKEY:" key indexes: letters, digits, F1 … F12, then six named keys.
WaitKey WaitKeyOf(std::int64_t index) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::string_view kDigits = "0123456789";
  static constexpr std::string_view kFunctionNames[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                        "F7", "F8", "F9", "F10", "F11", "F12"};
  static constexpr WaitKey kNamed[] = {{27, "ESC"}, {9, "TAB"}, {13, "ENTER"}, {17, "CTRL"}, {18, "ALT"}, {16, "SHIFT"}};
  if (index >= 0 && index <= 25) return {static_cast<std::uint8_t>('A' + index), kLetters.substr(index, 1)};
  if (index >= 26 && index <= 35) return {static_cast<std::uint8_t>('0' + index - 26), kDigits.substr(index - 26, 1)};
  if (index >= 36 && index <= 47) return {static_cast<std::uint8_t>(112 + index - 36), kFunctionNames[index - 36]};
  if (index >= 48 && index <= 53) return kNamed[index - 48];
  return {0, ""};  // names no key: only the time-out or an abort ends the wait
}

std::string Within(std::int64_t minutes) {
  return "within the specified time of " + std::to_string(minutes) + " minutes.  Macro will abort.";
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

bool TPlayer::HookMessage(std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
  switch (msg) {
    case kWaitClickMsg:
      if (wp == 1) State.WaitClickLeft = true;
      else if (wp == 2) State.WaitClickRight = true;
      else if (wp == 3) State.WaitClickMiddle = true;
      return true;
    case kWaitKeyMsg: State.LastWaitKey = static_cast<std::int32_t>(wp); return true;
    case kWaitTextMsg: {
      base::ShortString<255>& typed = State.TypedBuffer;
      if (wp == 1) {
        typed = "";
        return true;
      }
      const char c = static_cast<char>(lp & 0xFF);
      std::string buffer = typed.Str();
      if (c == '\b') {
        if (!buffer.empty()) buffer.pop_back();
      } else {
        buffer.push_back(c);
        // The buffer keeps the last characters typed, as many as awaited.
        const std::size_t keep = static_cast<std::size_t>(std::max(State.AwaitedLength, 0));
        if (buffer.size() > keep) buffer.erase(0, buffer.size() - keep);
      }
      typed = buffer;
      return true;
    }
    case kPlaybackDoneMsg: SetWaitFlag(WaitFlag::Playback, false); return true;
    default: return false;
  }
}

void TPlayer::SetWaitFlag(WaitFlag flag, bool on) {
  if (!Links.Glob) return;
  hook::TGlobData& glob = *Links.Glob;
  const std::uint8_t value = on ? 1 : 0;
  switch (flag) {
    case WaitFlag::Click: glob.Set(gd::WaitClick, value); break;
    case WaitFlag::Key: glob.Set(gd::WaitKey, value); break;
    case WaitFlag::Text: glob.Set(gd::WaitText, value); break;
    case WaitFlag::Playback: glob.Set(gd::WaitPlayback, value); break;
  }
  if (Links.Klx) Links.Klx->KlxUpWaits(glob);
}

TPlayer::WaitEnd TPlayer::WaitUntil(const std::function<bool()>& met, std::int64_t minutes, std::uint32_t pollMs,
                                    bool abortable) {
  auto& windows = platform_.Windows();
  auto& clock = platform_.Clock();
  // Time-outs count whole seconds of the time of day, across midnight too.
  const std::int64_t start = base::TimeOfDayMs(clock.Now()) / 1000;
  const auto stop = [&] { return met() || (abortable && State.AbortFlag); };
  for (;;) {
    windows.ProcessMessages();
    if (met()) return WaitEnd::Met;
    if (abortable && State.AbortFlag) return WaitEnd::Aborted;
    if (minutes > 0) {
      const std::int64_t now = base::TimeOfDayMs(clock.Now()) / 1000;
      if ((now - start + kSecondsPerDay) % kSecondsPerDay > minutes * 60) return WaitEnd::TimedOut;
    }
    // Once the program was told to quit nothing more is dispatched and a
    // pump would return at once: sleep instead.
    if (windows.QuitReceived()) clock.Sleep(pollMs);
    else windows.PumpUntil(stop, pollMs);
  }
}

void TPlayer::WaitTimedOut(std::string_view caption, std::string_view text) {
  ReportError(caption, text);
  State.AbortFlag = true;
}

void TPlayer::WaitForWindow(std::string_view title, std::int64_t minutes, bool focusLoss) {
  auto& windows = platform_.Windows();
  const std::string wanted = base::UpperCase1252(title);
  // Met when the titled foreground window holds the title, or for the focus
  // loss when it does not. The window becomes the last activated one, except
  // in a wait for a window with a time-out.
  const auto met = [&] {
    const platform::Hwnd front = windows.GetForegroundWindow();
    const std::string text = windows.TitleToCompare(front);
    if (text.empty()) return false;
    if (focusLoss || minutes == 0) State.LastActivatedWindow = front;
    return TitleMatches(text, wanted, false) != focusLoss;
  };
  if (WaitUntil(met, minutes, kWindowPollMs, true) == WaitEnd::TimedOut)
    WaitTimedOut("Wait For Window Error", "The Window Title of " + Quoted(wanted) +
                                              (focusLoss ? " did not lose focus " : " did not appear ") +
                                              Within(minutes));
}

void TPlayer::WaitForProgramEnd(std::string_view program, std::int64_t minutes) {
  const std::string wanted = base::UpperCase1252(program);
  const auto ended = [&] {
    for (const std::string& name : RunningProgramNames())
      if (name.find(wanted) != std::string::npos) return false;
    return true;
  };
  if (WaitUntil(ended, minutes, kProgramPollMs, true) == WaitEnd::TimedOut)
    WaitTimedOut("Wait For Program To Terminate Error",
                 "The Program " + Quoted(wanted) + " did not terminate " + Within(minutes));
}

void TPlayer::WaitForMouseClick(int button, std::int64_t minutes) {
  State.WaitClickLeft = State.WaitClickRight = State.WaitClickMiddle = false;
  SetWaitFlag(WaitFlag::Click, true);
  const bool& clicked = button == 1 ? State.WaitClickLeft : button == 2 ? State.WaitClickRight : State.WaitClickMiddle;
  const WaitEnd end = WaitUntil([&] { return clicked; }, minutes, kNotifiedPollMs, true);
  SetWaitFlag(WaitFlag::Click, false);
  if (end == WaitEnd::TimedOut) {
    const std::string_view name = button == 1 ? "Left" : button == 2 ? "Right" : "Middle";
    WaitTimedOut("Wait For Mouse Click Error", std::string(name) + " click did not occur " + Within(minutes));
  }
}

void TPlayer::WaitForKeyPress(std::int64_t keyIndex, std::int64_t minutes) {
  SetWaitFlag(WaitFlag::Key, true);
  State.LastWaitKey = 0;
  const WaitKey key = WaitKeyOf(keyIndex);
  const WaitEnd end = WaitUntil([&] { return key.Vk != 0 && State.LastWaitKey == key.Vk; }, minutes,
                                kNotifiedPollMs, true);
  SetWaitFlag(WaitFlag::Key, false);
  if (end == WaitEnd::TimedOut)
    WaitTimedOut("Wait For Key Press", "The " + Quoted(key.Name) + " key was not pressed " + Within(minutes));
}

void TPlayer::WaitForTypedText(std::string_view text, std::int64_t minutes, bool caseSensitive) {
  State.AwaitedLength = static_cast<std::int32_t>(text.size());
  State.TypedBuffer = "";
  SetWaitFlag(WaitFlag::Text, true);
  const std::string wanted = caseSensitive ? std::string(text) : base::UpperCase1252(text);
  const auto typed = [&] {
    const std::string_view buffer = State.TypedBuffer.View();
    return caseSensitive ? buffer == wanted : base::UpperCase1252(buffer) == wanted;
  };
  const WaitEnd end = WaitUntil(typed, minutes, kNotifiedPollMs, true);
  SetWaitFlag(WaitFlag::Text, false);
  if (end == WaitEnd::TimedOut)
    WaitTimedOut("Wait For Text Error", " Text " + Quoted(text) + " was not typed " + Within(minutes));
}

void TPlayer::WaitForPlayback() {
  SetWaitFlag(WaitFlag::Playback, true);
  PauseForNoSpeed(0.1);
  PostVKey(kMarkerKey, false);
  PostVKey(kMarkerKey, true);
  // The hook library reports the marker once everything sent before it has
  // come through; without a report the wait gives up after 30 seconds. The
  // user's abort does not end it.
  const auto done = [&] { return !Links.Glob || Links.Glob->Get(gd::WaitPlayback) == 0; };
  auto& windows = platform_.Windows();
  if (!done()) {
    if (windows.QuitReceived()) platform_.Clock().Sleep(kPlaybackWaitMs);
    else windows.PumpUntil(done, kPlaybackWaitMs);
  }
  if (!done()) SetWaitFlag(WaitFlag::Playback, false);
}

std::size_t TPlayer::RunWaitToken(std::string_view text, std::size_t pos, const foundation::TokenMatch& match) {
  const std::size_t end = pos + match.Length;
  if (match.Id() == TokenId::WaitPB) {
    WaitForPlayback();
    return end;
  }
  const foundation::TokenFields f = foundation::ReadToken(text, pos, match);
  const std::int64_t minutes = std::max<std::int64_t>(f.Int("minutes"), 0);
  switch (match.Id()) {
    case TokenId::WaitWin: WaitForWindow(ExpandedField(f.Field("title"), 255), minutes, false); break;
    case TokenId::WaitWlf: WaitForWindow(ExpandedField(f.Field("title"), 255), minutes, true); break;
    case TokenId::WaitProg: WaitForProgramEnd(ExpandedField(f.Field("program"), 255), minutes); break;
    case TokenId::WaitTxtY:
    case TokenId::WaitTxtN: WaitForTypedText(ExpandedField(f.Field("text"), 255), minutes, match.Id() == TokenId::WaitTxtY); break;
    case TokenId::WaitKey: WaitForKeyPress(base::ReadLenientInt(f.Text("key")), minutes); break;
    case TokenId::WaitLM: WaitForMouseClick(1, minutes); break;
    case TokenId::WaitRM: WaitForMouseClick(2, minutes); break;
    case TokenId::WaitMM: WaitForMouseClick(3, minutes); break;
    default: break;
  }
  return end;
}

}  // namespace player
