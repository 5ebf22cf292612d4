// The settings file reader and the settings loader on any file: every load
// gives what the next load gives, and the saver accepts what was loaded.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"
#include "platform/ProfileFile.h"

namespace {

// One folder for the whole run, removed when the fuzzer ends.
const std::string& Folder() {
  static const struct Temp {
    Temp() {
      path = (std::filesystem::temp_directory_path() / "keyloom-fuzz-XXXXXX").string();
      if (!mkdtemp(path.data())) std::abort();
    }
    ~Temp() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
    std::string path;
  } folder;
  return folder.path;
}

void Load(foundation::TProgramContext& ctx) {
  foundation::LoadSettings(ctx);
  foundation::LoadFloatingMenuSettings(ctx);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string ini = Folder() + "/KLOOM.INI";
  std::ofstream(ini, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                               static_cast<std::streamsize>(size));
  platform::ProfileFile profile(Folder());
  const foundation::TScreenMetrics screen = base::ScreenMetricsOf(1024, 768);
  foundation::TProgramContext first(profile, Folder() + "/data", screen);
  Load(first);
  first.SaveAllowed = true;
  if (!foundation::SaveSettings(first) || !foundation::SaveFloatingMenuSettings(first)) std::abort();
  foundation::TProgramContext again(profile, Folder() + "/data", screen);
  Load(again);
  if (!(first.Settings == again.Settings)) std::abort();
  return 0;
}
