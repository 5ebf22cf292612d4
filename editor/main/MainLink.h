#pragma once
// What the editor's dialogs ask of the main window, so that each builds and
// is tested with a test host and no main window: the program's settings, the
// commands posted to the tray program, and the few services the main window
// keeps (its sync timer, the sent-mail log viewer).
#include <cstdint>

#include "foundation/CommandCodes.h"

namespace foundation {
class TProgramContext;
}

namespace editor {

class MainLink {
 public:
  virtual ~MainLink() = default;
  // The settings record and its savers.
  virtual foundation::TProgramContext& Program() = 0;
  // WM_USER+11 to the tray program.
  virtual void PostToPlayer(foundation::TRunCommand code, std::int32_t arg = 0) = 0;
  // The network settings changed: with "Auto Sync" the sync timer runs (its
  // count restarting when auto sync was off before), without it it stops; a
  // network mode just switched on reads the sync record at once, so that the
  // next change is not taken for another user's.
  virtual void NetworkSettingsApplied(bool autoSyncBefore, bool networkModeBefore) = 0;
  // Shows the sent-mail log modally.
  virtual void ShowMailLog() = 0;
};

}  // namespace editor
