/*
 * Fallback sound and tray objects for a backend that overrides neither accessor, so callers get an
 * ordinary failure result.
 */
#include "platform/Platform.h"

namespace platform {
namespace {

// Stateless, so one of each serves every program.
class NoMedia final : public MediaService {
 public:
  // Failed, not NoSound, even for a missing file: the path is never looked at.
  SoundResult PlaySoundFile(std::string_view, bool) override { return SoundResult::Failed; }
};

class NoTray final : public TrayService {
 public:
  bool AddIcon(const TrayIcon&) override { return false; }
  bool ModifyIcon(const TrayIcon&) override { return false; }
  bool DeleteIcon(Hwnd, std::uint32_t) override { return false; }
};

}  // namespace

MediaService& Platform::Media() {
  static NoMedia none;
  return none;
}

TrayService& Platform::Tray() {
  // Built on the first call, then shared by every Platform that keeps this default.
  static NoTray none;
  return none;
}

}  // namespace platform
