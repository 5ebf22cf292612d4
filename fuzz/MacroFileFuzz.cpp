// A macro file may come from anywhere: another program version, a share, a
// damaged disk. Whatever it holds, loading it fills at most 500 macros, icon
// names never lead outside the icon folder, the file is changed only by
// the system macros appended at a record boundary, and every loaded record
// reads back.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/MacroStore.h"
#include "foundation/ProgramContext.h"
#include "hook/HookLibrary.h"
#include "platform/sim/SimDesktop.h"

namespace {

struct World {
  std::string folder;
  platform::sim::Desktop desktop;
  platform::sim::Program& program = desktop.AddProgram("LoomEdit");
  foundation::TScreenMetrics screen{};
  foundation::TProgramContext ctx{program.Profile(), Folder(), screen};
  hook::TGlobData glob;
  std::unique_ptr<hook::THookLibrary> klx = hook::THookLibrary::Open(program.Kernel());
  foundation::TMacroStore store{ctx, glob, *klx, program.Clock(), foundation::TStoreRole::Editor};

  std::string Folder() {
    if (folder.empty()) {
      folder = (std::filesystem::temp_directory_path() / ("keyloom-fuzz-" + std::to_string(::getpid()))).string();
      std::filesystem::create_directories(folder + "/Icons");
      std::ofstream(folder + "/Icons/a.ico") << "icon";
    }
    return folder;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foundation;
  static World* world = new World;
  const std::string file = world->folder + "/FUZZ.KLX";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  world->ctx.Settings.CurrentFile = file;
  world->store.LoadMacroFile(file);

  const int count = world->glob.Get(hook::gd::MacroCount);
  const int records = static_cast<int>(size / kMacroRecSize);
  if (count < 0 || count > kMaxMacros) std::abort();
  if (count < std::min(records, kMaxMacros)) std::abort();
  const auto after = std::filesystem::file_size(file);
  if (count > records && after != static_cast<std::uintmax_t>(count) * kMacroRecSize) std::abort();
  if (count <= records && after != size) std::abort();

  for (int n = 1; n <= count; ++n) {
    const TMacroIcon& icon = world->store.Icon(n);
    if (icon.Kind == TMacroIcon::File && icon.Path != world->folder + "/Icons/a.ico") std::abort();
    TMacroRec rec;
    if (!world->store.GetMacroRec(n, rec)) std::abort();
  }
  return 0;
}
