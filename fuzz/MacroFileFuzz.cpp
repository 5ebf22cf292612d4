// A macro file may come from anywhere: another program version, a share, a
// damaged disk. Whatever it holds, loading it fills at most 500 macros, icon
// names never lead outside the icon folder, the file is changed only by
// the system macros appended at a record boundary, and every loaded record
// reads back.
#include <unistd.h>

#include <algorithm>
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

// The input describes the file: the first byte how many records (0 … 3) and
// whether a piece of a record follows; the rest fills each record's head
// (names, activation, scope, active byte) and its tail (icon name, schedule,
// category, Snipword options), the fields the store reads; the script
// between them is only copied.
std::string MacroFileOf(const std::uint8_t* data, std::size_t size) {
  using foundation::kMacroRecSize;
  if (size == 0) return {};
  const std::size_t records = data[0] % 4;
  const std::size_t fragment = (data[0] >> 2) % 4 == 0 ? 100 : 0;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr std::size_t kHead = 100, kTail = 5101;
  std::string file((records * kMacroRecSize) + fragment, '\0');
  for (std::size_t r = 0; r < records; ++r) {
    const std::size_t at = r * kMacroRecSize;
    const std::size_t head = std::min(body.size(), kHead);
    file.replace(at, head, body, 0, head);
    if (body.size() > kHead) {
      const std::size_t tail = std::min(body.size() - kHead, kMacroRecSize - kTail);
      file.replace(at + kTail, tail, body, kHead, tail);
    }
    file[at + 97] = static_cast<char>(r);  // the records differ in their active byte
  }
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foundation;
  static World* world = new World;
  const std::string file = world->folder + "/FUZZ.KLX";
  const std::string bytes = MacroFileOf(data, size);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  world->ctx.Settings.CurrentFile = file;
  world->store.LoadMacroFile(file);

  const int count = world->glob.Get(hook::gd::MacroCount);
  const int records = static_cast<int>(bytes.size() / kMacroRecSize);
  if (count < 0 || count > kMaxMacros) std::abort();
  if (count < std::min(records, kMaxMacros)) std::abort();
  const auto after = std::filesystem::file_size(file);
  if (count > records && after != static_cast<std::uintmax_t>(count) * kMacroRecSize) std::abort();
  if (count <= records && after != bytes.size()) std::abort();

  for (int n = 1; n <= count; ++n) {
    const TMacroIcon& icon = world->store.Icon(n);
    if (icon.Kind == TMacroIcon::File && icon.Path != world->folder + "/Icons/a.ico") std::abort();
    TMacroRec rec;
    if (!world->store.GetMacroRec(n, rec)) std::abort();
  }
  return 0;
}
