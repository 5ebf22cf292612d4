/*
 * Maps each group number of the activation table to the byte ranges it covers, and copies those
 * ranges from the library's table into a program's image. Most groups are constant lists looked up
 * by number; the per-macro group is worked out on each call. An unknown group or macro gives an
 * empty list, so nothing is copied.
 */
#include "hook/GlobData.h"

namespace hook {

namespace {
using namespace gd;

// Listed field by field because other groups' fields lie in between: one span from 739 to 799
// would also overwrite the hook handles, the window fields and MacroInUse at 783.
constexpr TRangeList kCaptureGroup{
    CaptureMacro.Range(),     CaptureDoubleAlt.Range(),  StopKey.Range(),       StopKeyCode.Range(),
    StopKeyCtrl.Range(),      StopKeyAlt.Range(),        StopKeyShift.Range(),  StopKeyWin.Range(),
    StopKeyState.Range(),     OwnKey.Range(),            OwnKeyButton.Range(),  OwnKeyCode.Range(),
    OwnKeyCtrl.Range(),       OwnKeyAlt.Range(),         OwnKeyShift.Range(),   OwnKeyWin.Range(),
    OwnKeyState.Range(),      CaptureWindowSize.Range(), CaptureKeys.Range(),   CaptureMouse.Range(),
    CaptureClicksOnly.Range(), CaptureRelativeTo.Range(), CaptureTime.Range(),  CaptureFirstStep.Range(),
    CaptureWindowSizeCopy.Range(),
};

// The position in this array is the group number, so the empty entry must stay to keep the later
// groups in place.
constexpr TRangeList kFixedGroups[] = {
    kCaptureGroup,
    {CaptureOn.Range()},
    {MacroInUse.Range()},
    {KeyboardHookHandle.Range()},
    {MouseHookHandle.Range()},
    {PlayerWindow.Range()},
    {HotKeyEntryWindow.Range(), HotKeyEntrySet.Range(), CaptureWindow.Range(), CaptureWindowSet.Range()},
    {},  // per macro, below
    {MacroCount.Range()},
    {TopProgram.Range()},
    {RunningProgramCount.Range(), RunningPrograms.Span()},
    {CaptureState.Range(), Reserved743.Range(), Reserved790.Range(), Reserved794.Range(), Reserved14320.Range(),
     IsNT.Range(), Reserved4.Range(), ButtonsSwapped.Range()},
    {IdleSchedule.Range(), IdleSeconds.Range()},
    {WaitClick.Range(), WaitKey.Range(), WaitText.Range(), WaitPlayback.Range()},
    {HotKeyInUse.Span(), SnipwordsExist.Range()},
};
// Catches a missing or extra entry, but not two entries swapped.
static_assert(std::size(kFixedGroups) == kLastGlobGroup + 1);
}  // namespace

// Macro 0 must be refused: its text would start at 1795, inside macro 490's scope value at 1794.
TRangeList GlobGroupRanges(std::int64_t group, std::int64_t macro) {
  if (group < 0 || group > kLastGlobGroup) return {};
  if (group != ggMacroItem) return kFixedGroups[group];
  if (!MacroScope.Holds(macro)) return {};
  return {MacroScope.Range(macro), MacroScopeText.Range(macro), MacroEnabled.Range(macro),
          MacroActivation.Range(macro), MacroTopmostOnly.Range(macro)};
}

void CopyGlobGroup(TGlobData& image, const std::uint8_t* table, std::int64_t group, std::int64_t macro) {
  CopyRanges(image.Data(), table, GlobGroupRanges(group, macro));
  // The start group also clears this image's own value at 812, which the
  // library keeps for itself.
  if (group == ggStart) image.Set(Reserved812, 0);
}

}  // namespace hook
