/*
 * Moves groups of fields between a caller's image and the shared table, and keeps one handle per
 * hook kind. Each update function picks the ranges of its group and hands them to Push, which
 * copies them into the table and then fires OnChange; GetGlobDataItem copies a group the other
 * way. Hook and KlxUnHook change only this object's handles but fire the same callback, so one
 * listener can follow both the table and the hooks.
 */
#include "hook/HookLibrary.h"

#include <cstring>

namespace hook {

namespace {
using namespace gd;

// Macro 0 will do for groups that belong to no macro; ggMacroItem needs its number, so KlxUpItem
// calls GlobGroupRanges itself.
TRangeList GroupRanges(TGlobGroup group) { return GlobGroupRanges(group, 0); }

// The idle push also carries the fired flag, which no group pulls back.
constexpr TRangeList kIdleFields{IdleSchedule.Range(), IdleFired.Range(), IdleSeconds.Range()};
// The mouse-kind flags are pushed only; no group pulls them back.
constexpr TRangeList kMouseKindFields{MouseKindInUse.Range(), MouseKind3InUse.Range(), MouseKind2InUse.Range()};
}  // namespace

std::unique_ptr<THookLibrary> THookLibrary::Open(platform::KernelService& kernel) {
  std::unique_ptr<TGlobTable> table = TGlobTable::Create(kernel);
  if (!table) return nullptr;
  return std::unique_ptr<THookLibrary>(new THookLibrary(std::move(table)));
}

std::uint32_t THookLibrary::Hook(THookKind kind, std::string_view name) {
  Called(name);
  // Asked before anything changes: a refusal leaves a hook of this kind that is already installed
  // in place, and OnChange stays silent.
  if (CanInstall && !CanInstall(kind)) return 0;
  // Handles are never used twice, so a stale handle cannot remove a newer hook.
  hooks_[static_cast<int>(kind)] = ++lastHandle_;
  // The handle is stored by now, because the listener reads Hooked to see what it must take.
  if (OnChange) OnChange();
  return lastHandle_;
}

void THookLibrary::KlxUnHook(std::uint32_t handle) {
  Called("KlxUnHook");
  // Zero marks an empty slot, not a hook, so it ends here without an OnChange.
  if (handle == 0) return;
  // If a kind was installed as 1 and again as 2, handle 1 matches no slot and the newer hook
  // stays.
  for (std::uint32_t& h : hooks_)
    if (h == handle) h = 0;
  if (OnChange) OnChange();
}

void THookLibrary::KlxGetGlob(TGlobData& out) const {
  Called("KlxGetGlob");
  std::memcpy(out.Data(), table_->Data(), TGlobData::kSize);
}

void THookLibrary::Push(const TGlobData& image, const TRangeList& ranges, std::string_view name) {
  Called(name);
  // Only the given ranges are written, so old values elsewhere in the image do not reach the
  // table. The copy comes first because the listener reads the table.
  CopyRanges(table_->Data(), image.Data(), ranges);
  if (OnChange) OnChange();
}

void THookLibrary::KlxUpWindow(const TGlobData& image) { Push(image, GroupRanges(ggPlayerWindow), "KlxUpWindow"); }
void THookLibrary::KlxUpWindow2(const TGlobData& image) { Push(image, GroupRanges(ggWindows), "KlxUpWindow2"); }
void THookLibrary::KlxUpCapture(const TGlobData& image) { Push(image, GroupRanges(ggCapture), "KlxUpCapture"); }
void THookLibrary::KlxUpCaptureOn(const TGlobData& image) { Push(image, GroupRanges(ggCaptureOn), "KlxUpCaptureOn"); }
void THookLibrary::KlxUpInit(const TGlobData& image) { Push(image, GroupRanges(ggStart), "KlxUpInit"); }
void THookLibrary::KlxUpIdle(const TGlobData& image) { Push(image, kIdleFields, "KlxUpIdle"); }
void THookLibrary::KlxUpWaits(const TGlobData& image) { Push(image, GroupRanges(ggWaits), "KlxUpWaits"); }
void THookLibrary::KlxUpMouseClk(const TGlobData& image) { Push(image, kMouseKindFields, "KlxUpMouseClk"); }
void THookLibrary::KlxUpProg(const TGlobData& image) { Push(image, GroupRanges(ggTopProgram), "KlxUpProg"); }
void THookLibrary::KlxUpProgs(const TGlobData& image) { Push(image, GroupRanges(ggPrograms), "KlxUpProgs"); }
void THookLibrary::KlxUpKeyHook(const TGlobData& image) { Push(image, GroupRanges(ggKeyboardHook), "KlxUpKeyHook"); }
void THookLibrary::KlxUpMouseHook(const TGlobData& image) { Push(image, GroupRanges(ggMouseHook), "KlxUpMouseHook"); }
void THookLibrary::KlxUpInUse(const TGlobData& image) { Push(image, GroupRanges(ggMacroInUse), "KlxUpInUse"); }
void THookLibrary::KlxUpKeys(const TGlobData& image) { Push(image, GroupRanges(ggHotKeys), "KlxUpKeys"); }
void THookLibrary::KlxUpNumKeys(const TGlobData& image) { Push(image, GroupRanges(ggMacroCount), "KlxUpNumKeys"); }
void THookLibrary::KlxUpItem(const TGlobData& image, std::int64_t n) { Push(image, GlobGroupRanges(ggMacroItem, n), "KlxUpItem"); }

void GetGlobDataItem(const THookLibrary& klx, TGlobData& image, std::int64_t group, std::int64_t macro) {
  CopyGlobGroup(image, klx.Table().Data(), group, macro);
}

}  // namespace hook
