#pragma once
// The player's state: what every level of one macro play shares, and the
// three variable banks, which live as long as the program and are shared by
// every macro it plays.
#include <array>
#include <cstdint>
#include <string>

#include "base/ShortString.h"
#include "foundation/MacroRec.h"
#include "platform/Types.h"

namespace player {

class TPauseMacro;

// The banks hold index 0 too; scripts use T1 … T99, N1 … N50 and D1 … D50.
inline constexpr int kTextVariables = 100;
inline constexpr int kNumberVariables = 51;

struct TPlayerState {
  // Set by "<TERME>": the program closes once the top-level play has ended.
  bool CloseAfterMacro = false;
  base::ShortString<255> MacroNickname;
  std::int32_t FileLoopStart = 0;
  std::int32_t FileLoopCount = 0;
  bool FileLoopToEnd = false;
  std::int32_t DelimitedFieldCount = 0;
  std::array<double, kNumberVariables> DecimalVariables{};
  std::array<std::int32_t, kNumberVariables> IntegerVariables{};
  std::array<std::string, kTextVariables> TextVariables{};
  platform::Hwnd LastActivatedWindow = platform::kNoWindow;
  std::int32_t CurrentMacro = 0;
  // Caps Lock was on when the top-level play started (and was turned off).
  bool CapsWasOn = false;
  base::ShortString<255> SearchTitle;
  platform::Hwnd FoundWindow = platform::kNoWindow;
  std::uint32_t FoundProcessId = 0;
  platform::Hwnd ParentSearchWindow = platform::kNoWindow;
  bool ParentFound = false;
  bool PauseWindowOpen = false;
  // The pause window while it is open: the resume hot key closes it.
  TPauseMacro* OpenPauseWindow = nullptr;
  // The play must stop; tested before every step.
  bool AbortFlag = false;
  bool LogErrors = false;
  bool ShowErrors = true;
  // What cuts the window title is visible to the user: keep the capacity.
  base::ShortString<30> LaunchTitle;
  foundation::TMacroRec CurrentRecord;
  bool KeystrokeDelayOn = false;
  bool MouseDelayOn = false;
  std::int32_t KeystrokeDelay = 0;  // milliseconds
  std::int32_t MouseDelay = 0;      // milliseconds
  double SpeedFactor = 1.0;
  // A top-level play is in progress.
  bool MacroRunning = false;
  // The lock keys as last seen.
  bool CapsLockOn = false, NumLockOn = false, ScrollLockOn = false;
  bool WaitClickLeft = false, WaitClickRight = false, WaitClickMiddle = false;
  std::int32_t LastWaitKey = 0;
  base::ShortString<255> TypedBuffer;
  std::int32_t AwaitedLength = 0;
};

}  // namespace player
