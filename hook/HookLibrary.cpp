#include "hook/HookLibrary.h"

#include <cstring>

namespace hook {

namespace {
using namespace gd;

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

std::uint32_t THookLibrary::Hook(THookKind kind) {
  // Handles are never used twice, so a stale handle cannot remove a newer hook.
  hooks_[static_cast<int>(kind)] = ++lastHandle_;
  if (OnChange) OnChange();
  return lastHandle_;
}

void THookLibrary::KlxUnHook(std::uint32_t handle) {
  if (handle == 0) return;
  for (std::uint32_t& h : hooks_)
    if (h == handle) h = 0;
  if (OnChange) OnChange();
}

void THookLibrary::KlxGetGlob(TGlobData& out) const {
  std::memcpy(out.Data(), table_->Data(), TGlobData::kSize);
}

void THookLibrary::Push(const TGlobData& image, const TRangeList& ranges) {
  CopyRanges(table_->Data(), image.Data(), ranges);
  if (OnChange) OnChange();
}

void THookLibrary::KlxUpWindow(const TGlobData& image) { Push(image, GroupRanges(ggPlayerWindow)); }
void THookLibrary::KlxUpWindow2(const TGlobData& image) { Push(image, GroupRanges(ggWindows)); }
void THookLibrary::KlxUpCapture(const TGlobData& image) { Push(image, GroupRanges(ggCapture)); }
void THookLibrary::KlxUpCaptureOn(const TGlobData& image) { Push(image, GroupRanges(ggCaptureOn)); }
void THookLibrary::KlxUpInit(const TGlobData& image) { Push(image, GroupRanges(ggStart)); }
void THookLibrary::KlxUpIdle(const TGlobData& image) { Push(image, kIdleFields); }
void THookLibrary::KlxUpWaits(const TGlobData& image) { Push(image, GroupRanges(ggWaits)); }
void THookLibrary::KlxUpMouseClk(const TGlobData& image) { Push(image, kMouseKindFields); }
void THookLibrary::KlxUpProg(const TGlobData& image) { Push(image, GroupRanges(ggTopProgram)); }
void THookLibrary::KlxUpProgs(const TGlobData& image) { Push(image, GroupRanges(ggPrograms)); }
void THookLibrary::KlxUpKeyHook(const TGlobData& image) { Push(image, GroupRanges(ggKeyboardHook)); }
void THookLibrary::KlxUpMouseHook(const TGlobData& image) { Push(image, GroupRanges(ggMouseHook)); }
void THookLibrary::KlxUpInUse(const TGlobData& image) { Push(image, GroupRanges(ggMacroInUse)); }
void THookLibrary::KlxUpKeys(const TGlobData& image) { Push(image, GroupRanges(ggHotKeys)); }
void THookLibrary::KlxUpNumKeys(const TGlobData& image) { Push(image, GroupRanges(ggMacroCount)); }
void THookLibrary::KlxUpItem(const TGlobData& image, std::int64_t n) { Push(image, GlobGroupRanges(ggMacroItem, n)); }

void GetGlobDataItem(const THookLibrary& klx, TGlobData& image, std::int64_t group, std::int64_t macro) {
  CopyGlobGroup(image, klx.Table().Data(), group, macro);
}

}  // namespace hook
