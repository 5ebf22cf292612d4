/*
 * Loads, saves and creates the remap table and the category list that belong to a macro file.
 * GetSwapFile and GetCatFile derive the companion's name and either load that file or set up
 * defaults and write them. The remap functions reach the live table only through the Push and Pull
 * of a TSwapTableAccess, so the same code serves a caller that needs the mutex and one that owns
 * the map. The category list lives in the caller's TCategoryList, whose text form ParseCatFile and
 * CatFileText must keep the same.
 */
#include "foundation/CompanionFiles.h"

#include <algorithm>

#include "base/Number.h"
#include "foundation/FileBytes.h"
#include "foundation/ProgramContext.h"
#include "foundation/Utils.h"
#include "platform/KernelService.h"

namespace foundation {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::uint32_t kSwapMutexWaitMs = 500;

// Runs `copy` on the tray program's map while holding its mutex; false when
// the mutex or the map is missing or the mutex was not had in time.
bool UnderSwapMutex(platform::KernelService& kernel, const std::function<void(hook::TSwapMap&)>& copy) {
  const auto mutex = kernel.OpenMutex(hook::kSwapMutexName);
  if (!mutex) return false;
  const platform::WaitResult got = mutex->Wait(kSwapMutexWaitMs);
  // Abandoned means the last holder ended without releasing the mutex; this wait owns it all the
  // same and must release it like any other.
  if (got != platform::WaitResult::Signaled && got != platform::WaitResult::Abandoned) return false;
  const auto map = hook::TSwapMap::Open(kernel);
  // A missing map only skips the copy: the mutex is held by now, so the release below has to run
  // in either case.
  if (map) copy(*map);
  mutex->Release();
  return map != nullptr;
}

}  // namespace

bool HasExtension(std::string_view name, std::string_view ext) {
  // Without this test the subtraction below would wrap around for a name shorter than the
  // extension.
  if (name.size() < ext.size()) return false;
  const std::string_view tail = name.substr(name.size() - ext.size());
  return std::equal(tail.begin(), tail.end(), ext.begin(), ext.end(),
                    [](char a, char b) { return Upper(a) == Upper(b); });
}

std::optional<std::string> CompanionFileName(std::string_view macroFile, std::string_view ext) {
  if (!HasExtension(macroFile, ".KLX")) return std::nullopt;
  // The 4 is the length of ".KLX", checked just above. "/m/Work.klx" with ".KLS" gives
  // "/m/Work.KLS": the extension takes the case of `ext`, not that of the macro file.
  return std::string(macroFile.substr(0, macroFile.size() - 4)) + std::string(ext);
}

std::optional<TSwapTable> SwapTableOfBytes(std::string_view bytes) {
  if (bytes.size() < kSwapTableSize) return std::nullopt;
  TSwapTable t{};
  std::copy_n(bytes.begin(), kSwapTableSize, t.begin());
  return t;
}

// Both functions keep a reference to `kernel`, which must outlive the returned access. The mutex
// and the map are opened anew on every call, so the access may be made before the tray program
// runs.
TSwapTableAccess EditorSwapAccess(platform::KernelService& kernel) {
  return {[&kernel](const TSwapTable& t) {
            return UnderSwapMutex(kernel, [&](hook::TSwapMap& map) { map.Set(hook::swapmap::SwapTable, t); });
          },
          [&kernel]() -> std::optional<TSwapTable> {
            TSwapTable t{};
            // On failure t is still all zeros, so null is returned in its place and cannot be
            // taken for a real table.
            if (!UnderSwapMutex(kernel, [&](hook::TSwapMap& map) { t = map.Get(hook::swapmap::SwapTable); }))
              return std::nullopt;
            return t;
          }};
}

// The access refers to `map` without owning it, so the map must outlive it.
TSwapTableAccess TraySwapAccess(hook::TSwapMap& map) {
  return {[&map](const TSwapTable& t) {
            map.Set(hook::swapmap::SwapTable, t);
            return true;
          },
          [&map]() -> std::optional<TSwapTable> { return map.Get(hook::swapmap::SwapTable); }};
}

bool LoadSwapKeys(std::string_view file, const TSwapTableAccess& live) {
  const auto bytes = ReadFileBytes(file);
  if (!bytes) return false;
  const auto table = SwapTableOfBytes(*bytes);
  // Push is tested first because calling an empty std::function throws. A short file yields no
  // table and never reaches the mapping.
  return table && live.Push && live.Push(*table);
}

bool SaveSwapKeys(TProgramContext& ctx, std::string_view file, const TSwapTableAccess& live) {
  const auto table = live.Pull ? live.Pull() : std::nullopt;
  if (!table) return false;
  const std::string_view bytes(reinterpret_cast<const char*>(table->data()), table->size());
  if (ReplaceFileBytes(file, bytes)) return true;
  if (ctx.ReportError) ctx.ReportError("Unable to save the key remap file " + std::string(file));
  return false;
}

bool InitSwapKeys(const TSwapTableAccess& live) { return live.Push && live.Push(IdentitySwapTable()); }

std::optional<std::string> GetSwapFile(TProgramContext& ctx, std::string_view macroFile,
                                       const TSwapTableAccess& live) {
  const auto file = CompanionFileName(macroFile, ".KLS");
  if (!file) return std::nullopt;
  if (!FileExists(*file)) {
    // The order matters: SaveSwapKeys pulls its table from the mapping, so the identity has to be
    // there first. If the mapping cannot be reached, no file is created.
    InitSwapKeys(live);
    SaveSwapKeys(ctx, *file, live);
    return std::nullopt;
  }
  const auto bytes = ReadFileBytes(*file);
  const auto table = bytes ? SwapTableOfBytes(*bytes) : std::nullopt;
  if (!table) {
    InitSwapKeys(live);
    return *file;
  }
  if (live.Push) live.Push(*table);
  return std::nullopt;
}

void TCategoryList::InitCat() {
  Items = {{std::string(kAllCategories), 0}, {std::string(kUnassigned), 0}};
  HighestId = 1;
}

// Starts from the fixed entries, so parsing again replaces the list rather than adding to it.
// "Work", "3", "Home", "0" on four lines adds Work with id 3, skips Home and leaves HighestId at
// 3.
void TCategoryList::ParseCatFile(std::string_view text) {
  InitCat();
  std::size_t pos = 0;
  // The next line without its line break; null at the end of the text.
  auto nextLine = [&]() -> std::optional<std::string_view> {
    // A line break at the very end of the text leaves pos at its size, so it does not count as one
    // more empty line.
    if (pos >= text.size()) return std::nullopt;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  };
  while (auto name = nextLine()) {
    const auto idLine = nextLine();
    if (!idLine) break;
    const std::int64_t id = base::ReadLenientInt(*idLine);
    // Tested in 64 bits, before the cast could cut the number down. Both lines of a skipped pair
    // are already consumed, so the next name still meets its own id.
    if (id <= 0 || id > INT32_MAX) continue;
    Items.push_back({std::string(*name), static_cast<std::int32_t>(id)});
    HighestId = std::max(HighestId, static_cast<std::int32_t>(id));
  }
}

std::string TCategoryList::CatFileText() const {
  std::string text;
  for (const TCategory& c : Items) {
    // The fixed entries have id 0 and stay out of the file, as InitCat puts them back on loading.
    // A list without user categories gives an empty text.
    if (c.Id <= 0) continue;
    text += c.Name + "\r\n" + NumToStr(1, 0, c.Id).Str() + "\r\n";
  }
  return text;
}

void TCategoryList::LoadCatFile(std::string_view file) {
  const auto text = ReadFileBytes(file);
  if (text) ParseCatFile(*text);
  else InitCat();
}

bool TCategoryList::SaveCatFile(std::string_view file) const { return ReplaceFileBytes(file, CatFileText()); }

void GetCatFile(std::string_view macroFile, TCategoryList& categories) {
  const auto file = CompanionFileName(macroFile, ".KLC");
  if (file && FileExists(*file)) {
    categories.LoadCatFile(*file);
    // Returns even when the file could not be read, so an existing category file is not
    // overwritten with the defaults.
    return;
  }
  categories.InitCat();
  if (file) categories.SaveCatFile(*file);
}

}  // namespace foundation
