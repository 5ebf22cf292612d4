#pragma once
// The hook library's engine on a desktop: it runs in the program that
// installs the hooks (the tray program), listens to the input stream and the
// window notifications, lets the event engine decide and posts what it
// decided. What it takes from other programs is exactly its grabs: the hot
// keys marked in use and the marker key, while the keyboard hook is
// installed, none while a hot-key entry window is registered. With the remap
// hook installed and a remap table that changes something, the desktop's key
// remap carries it out.
//
// The grabs follow the table after every push and hook change of this
// program (THookLibrary::OnChange); pushes of other programs reach the table
// directly, and the program calls Sync when it is told of them. Every event
// also brings the grabs in step before it is decided. What the desktop
// refused is asked for again only when the program says so (after it rebuilt
// its hot keys), so that a key another program gave up can be had later.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "hook/CaptureEngine.h"
#include "hook/EventEngine.h"
#include "hook/HookLibrary.h"
#include "hook/SharedMaps.h"
#include "platform/Platform.h"

namespace hook {

class THookEngine {
 public:
  THookEngine(THookLibrary& klx, platform::Platform& desktop);
  ~THookEngine();
  THookEngine(const THookEngine&) = delete;
  THookEngine& operator=(const THookEngine&) = delete;

  // Takes and gives back grabs and the key remap as the table, the hooks and
  // the remap map now ask. A combination another program held when it was
  // asked for stays refused until `retryRefused`: asking the desktop again at
  // every event would cost a round trip each time.
  void Sync(bool retryRefused = false);

  // The combinations taken now.
  std::vector<TGrab> Grabs() const;
  // The combinations asked for that another program holds, including those
  // a layout change took from us.
  std::vector<TGrab> Refused() const;
  // Told (from inside Sync) when a layout change has taken grabs from us:
  // they count as refused from then on and are asked for at the next retry.
  std::function<void()> OnGrabsLost;
  bool RemapInstalled() const { return remap_.has_value(); }
  // Told (from inside an event's handling) when the engine itself changed a
  // group of the table: a hot-key entry or capture window whose program has
  // ended was taken out. The program pulls the group into its image.
  std::function<void(TGlobGroup group)> OnGroupChanged;

 private:
  void Listen();
  bool CanInstall(THookKind kind);
  void OnInput(const platform::InputEvent& e);
  void OnWindow(const platform::WindowEvent& e);
  void Decide(const TEngineEvent& e);
  // A program registers its hot-key entry and capture windows in the table
  // and may end (killed, crashed) before it takes them out: a window that is
  // gone counts as unregistered, or every hot key would go to a dead window.
  // So does `refused`, a window that took no post: its program may have ended
  // before the desktop says so (killed, and not yet collected by its parent).
  void DropDeadWindows(std::uint32_t refused = 0);
  std::uint8_t CharOf(const platform::InputEvent& e);
  void SyncRemap();

  THookLibrary& klx_;
  platform::Platform& desktop_;
  platform::Hwnd notify_ = platform::kNoWindow;
  int inputListener_ = 0;
  int windowListener_ = 0;
  TEngineState state_;
  std::map<TGrab, int> held_;  // grab → its id (0: the desktop refused it)
  int lastId_ = 0;
  std::unique_ptr<TSwapMap> swapMap_;
  std::optional<TSwapTable> remap_;
  // A capture runs while the table says so; it starts when the flag comes.
  void SyncCapture();
  bool Capture(const TEngineEvent& e);
  TCaptureEngine capture_;
  bool captureOn_ = false;
  // While a capture runs: the windows the notices said came to the front,
  // with when each was heard, the one in front at the start first.
  struct TFront {
    std::uint32_t HeardMs;
    platform::Hwnd Window;
  };
  static constexpr std::uint32_t kActivationMs = 50;
  std::deque<TFront> fronts_;
  platform::Hwnd FrontAt(std::uint32_t timeMs) const;
  std::uint32_t eventTime_ = 0;
};

}  // namespace hook
