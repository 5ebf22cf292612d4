#pragma once
// The files beside a macro file NAME.KLX: NAME.KLS, the key-remap table that
// the hook library applies to typed characters, and NAME.KLC, the user's
// macro categories. (NAME.KLN, the sync file, belongs to the network lock.)
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hook/KeyRemap.h"
#include "hook/SharedMaps.h"

namespace platform {
class KernelService;
}

namespace foundation {

class TProgramContext;

// True when `name` ends in `ext` (".KLX"), compared in upper case.
bool HasExtension(std::string_view name, std::string_view ext);
// The companion of a macro file: its name with `ext` (".KLS", ".KLC") in
// place of ".KLX". A macro file not named *.KLX has no companions: null.
std::optional<std::string> CompanionFileName(std::string_view macroFile, std::string_view ext);

// --- the key-remap table ---

// One replacement byte per source character: "A" … "Z", "a" … "z", "0" … "9",
// then the 31 characters 32 … 47, 58 … 64, 91 … 96, 125 and 126. A byte equal
// to its source character is not remapped.
using hook::kSwapTableSize;
using hook::TSwapTable;

using hook::IdentitySwapTable;
using hook::SwapsInUse;
// The table a remap file holds: its first 93 bytes; null when it is shorter.
std::optional<TSwapTable> SwapTableOfBytes(std::string_view bytes);

// The live table in the hook library's key-remap mapping. The editor reaches
// it under the mapping's mutex, the tray program directly; either way Push
// and Pull report false / null when the mapping could not be reached.
struct TSwapTableAccess {
  std::function<bool(const TSwapTable&)> Push;
  std::function<std::optional<TSwapTable>()> Pull;
};
// The editor's way: the tray program's map, each copy made while holding the
// map's mutex, waited on for at most 500 ms. When the tray program is not
// running (no mutex, no map) or the wait runs out, nothing is copied.
TSwapTableAccess EditorSwapAccess(platform::KernelService& kernel);
// The tray program's way: the map it made itself, without the mutex.
TSwapTableAccess TraySwapAccess(hook::TSwapMap& map);

// Reads the remap file into the mapping. False, the mapping unchanged, when
// the file cannot be read or the mapping not reached.
bool LoadSwapKeys(std::string_view file, const TSwapTableAccess& live);
// Writes the mapping's table to the remap file. True only when the file was
// written: without the mapping nothing is written (false, quietly); a file
// that cannot be written is reported, and the caller must not ask the tray
// program to reload it.
bool SaveSwapKeys(TProgramContext& ctx, std::string_view file, const TSwapTableAccess& live);
// Puts the identity table into the mapping.
bool InitSwapKeys(const TSwapTableAccess& live);
// The remap file of `macroFile`: loaded into the mapping when it exists,
// otherwise the mapping gets the identity and the file is written from it.
// A macro file without companion names touches neither. Nothing, or the
// name of a remap file that is there but could not be loaded (cut short or
// unreadable): it is left as it is and the mapping gets the identity.
std::optional<std::string> GetSwapFile(TProgramContext& ctx, std::string_view macroFile,
                                       const TSwapTableAccess& live);

// --- the categories ---

inline constexpr std::string_view kAllCategories = " *All Categories* ";
inline constexpr std::string_view kUnassigned = " *Unassigned* ";

struct TCategory {
  std::string Name;
  std::int32_t Id = 0;
  friend bool operator==(const TCategory&, const TCategory&) = default;
};

// The category list: the two fixed entries (id 0) first, then the user's
// categories in file order, and the highest id in use (at least 1), from
// which new categories are numbered.
struct TCategoryList {
  std::vector<TCategory> Items;
  std::int32_t HighestId = 1;

  TCategoryList() { InitCat(); }
  void InitCat();
  // A category file's text: a name line, then an id line, per category. A
  // name without an id line at the end is dropped; pairs whose id is not a
  // positive number are skipped.
  void ParseCatFile(std::string_view text);
  // The text a category file gets: every entry with an id above 0.
  std::string CatFileText() const;

  // Loading a file that cannot be read leaves the two fixed entries.
  void LoadCatFile(std::string_view file);
  bool SaveCatFile(std::string_view file) const;
};

// The category file of `macroFile`: loaded when it exists, otherwise the list
// starts with the fixed entries and the file is written. A macro file without
// companion names gets the fixed entries and touches no file.
void GetCatFile(std::string_view macroFile, TCategoryList& categories);

}  // namespace foundation
