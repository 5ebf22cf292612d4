#pragma once
// Everything one program would otherwise keep in globals: the data folder,
// the screen metrics, the settings record and whether it may be saved yet.
// Each program's main window owns one; routines take what they need from it,
// so two programs can live side by side in one test process.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/Settings.h"
#include "foundation/Utils.h"

namespace platform {
class ProfileService;
}  // namespace platform

namespace foundation {

class TProgramContext {
 public:
  // `screen` is the program's one copy of the screen metrics, kept by its
  // form context (forms::Context::Screen()); it must outlive this object.
  TProgramContext(platform::ProfileService& profile, std::string progDir, const TScreenMetrics& screen);
  TProgramContext(const TProgramContext&) = delete;
  TProgramContext& operator=(const TProgramContext&) = delete;

  platform::ProfileService& Profile;
  const std::string ProgDir;  // the data folder, no trailing "/"
  const TScreenMetrics& Screen;
  TSettingsRec Settings;
  // Set by the main form when it is created; until then no saver writes.
  bool SaveAllowed = false;
  // What this program last saw of each settings entry it read or wrote
  // (keyed by upper-cased "section\nkey"): the file's value then (none when
  // the file had no such key) and the text the record gave for it. A saver
  // leaves alone an entry that this program did not change while the other
  // program wrote a newer value into the file.
  struct TSeenSetting {
    std::optional<std::string> InFile;
    std::string Ours;
  };
  std::unordered_map<std::string, TSeenSetting> SeenSettings;
  // Shows a failure to the user (the program puts it in an "Error" box).
  std::function<void(std::string_view message)> ReportError;

  // A file of the data folder.
  std::string InProgDir(std::string_view name) const { return ProgDir + "/" + std::string(name); }
};

}  // namespace foundation
