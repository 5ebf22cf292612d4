#pragma once
// One program's link to the hook library KLXHOOK. The library's table lives in
// the shared memory "KLBA1KGR", so every program's link sees every program's
// pushes. A program sets fields in its own image of the table, then pushes the
// changed group with the matching update function; `GetGlobDataItem` pulls a
// group back. The library answers only by posting messages to the windows it
// was given.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "hook/GlobData.h"
#include "hook/SharedMaps.h"
#include "platform/KernelService.h"

namespace hook {

enum class THookKind { Keyboard, Mouse, Swap, CBT };

class THookLibrary {
 public:
  // Joins the library's table, making it when this program is the first.
  // Null when the shared memory cannot be had.
  static std::unique_ptr<THookLibrary> Open(platform::KernelService& kernel);
  THookLibrary(const THookLibrary&) = delete;
  THookLibrary& operator=(const THookLibrary&) = delete;

  // Hooks: each returns a handle, which the caller keeps, pushes and later
  // gives to `KlxUnHook`; 0 when the desktop cannot give the library what the
  // hook needs (then nothing is installed). Installing a kind again replaces
  // its hook.
  std::uint32_t KlxHookKeyboard() { return Hook(THookKind::Keyboard, "KlxHookKeyboard"); }
  std::uint32_t KlxHookMouse() { return Hook(THookKind::Mouse, "KlxHookMouse"); }
  std::uint32_t KlxHookSwap() { return Hook(THookKind::Swap, "KlxHookSwap"); }  // key remap
  std::uint32_t KlxHookCBT() { return Hook(THookKind::CBT, "KlxHookCBT"); }    // window creation
  // Removes the hook of that handle; a handle that is not one of ours does nothing.
  void KlxUnHook(std::uint32_t handle);
  // Whether this program has that kind of hook installed.
  bool Hooked(THookKind kind) const { return hooks_[static_cast<int>(kind)] != 0; }

  // Copies the whole table into `out`.
  void KlxGetGlob(TGlobData& out) const;

  // Update functions: each copies its fields from the caller's image.
  void KlxUpWindow(const TGlobData& image);     // PlayerWindow
  void KlxUpWindow2(const TGlobData& image);    // hot-key entry and capture windows with their flags
  void KlxUpCapture(const TGlobData& image);    // capture options (group 0)
  void KlxUpCaptureOn(const TGlobData& image);  // CaptureOn
  void KlxUpInit(const TGlobData& image);       // the start fields (group 11)
  void KlxUpIdle(const TGlobData& image);       // IdleSchedule, IdleFired, IdleSeconds
  void KlxUpWaits(const TGlobData& image);      // the four wait flags
  void KlxUpMouseClk(const TGlobData& image);   // the three MouseKind flags
  void KlxUpProg(const TGlobData& image);       // TopProgram
  void KlxUpProgs(const TGlobData& image);      // RunningProgramCount and the 200 names
  void KlxUpKeyHook(const TGlobData& image);    // KeyboardHookHandle
  void KlxUpMouseHook(const TGlobData& image);  // MouseHookHandle
  void KlxUpInUse(const TGlobData& image);      // MacroInUse
  void KlxUpKeys(const TGlobData& image);       // HotKeyInUse and SnipwordsExist
  void KlxUpNumKeys(const TGlobData& image);    // MacroCount
  // Macro n's five entries; n outside 1 … 500 changes nothing.
  void KlxUpItem(const TGlobData& image, std::int64_t n);

  // Called after every push and every hook change of this program, so that
  // the event engine can take the keys the table now asks for.
  std::function<void()> OnChange;
  // Asked before a hook is installed: false when the desktop cannot feed it
  // (the engine answers). Unset: every hook can be installed.
  std::function<bool(THookKind)> CanInstall;
  // Hears the name of every Klx function called, in order (a trace for
  // whoever wants to see what a program asked of the library).
  std::function<void(std::string_view name)> OnCall;

  // The library's own table, as its event engine reads it.
  TGlobTable& Table() { return *table_; }
  const TGlobTable& Table() const { return *table_; }

 private:
  explicit THookLibrary(std::unique_ptr<TGlobTable> table) : table_(std::move(table)) {}
  std::uint32_t Hook(THookKind kind, std::string_view name);
  void Push(const TGlobData& image, const TRangeList& ranges, std::string_view name);
  void Called(std::string_view name) const {
    if (OnCall) OnCall(name);
  }

  std::unique_ptr<TGlobTable> table_;
  std::array<std::uint32_t, 4> hooks_{};  // handle of each kind; 0 when not hooked
  std::uint32_t lastHandle_ = 0;
};

// Pulls one group (0 … 14; for group 7 macro `macro`, 1 … 500) of the
// library's table into the image. Group and macro usually come from a message
// of another program, so anything outside those ranges copies nothing.
void GetGlobDataItem(const THookLibrary& klx, TGlobData& image, std::int64_t group, std::int64_t macro = 0);

}  // namespace hook
