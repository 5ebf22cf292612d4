#pragma once
// Switching the current macro file (open, new, a recent file) and the list of
// the five files used before it.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "base/ShortString.h"
#include "foundation/CompanionFiles.h"

namespace foundation {

class TProgramContext;
class TNetLock;

using TLastFiles = std::array<base::ShortString<>, 5>;  // newest first

// `newFile` leaves the list if it was in it; `previous` goes first and the
// fifth entry falls off. An empty `previous`, or one equal to `newFile`, is
// not added: the current file is never among the recent ones.
void DoLastFiles(TLastFiles& last, std::string_view previous, std::string_view newFile);
// The File menu's caption of recent file `n` (1 … 5): "&n   " and the name.
std::string LastFileCaption(int n, std::string_view file);

// The window caption's file part: the name without its folder and without
// its last four characters (".KLX").
std::string CaptionFilePart(std::string_view file);

// What a switch reloads besides the settings.
struct TMacroFileSwitch {
  TNetLock* Lock = nullptr;             // the network lock's sync file follows the macro file
  std::function<void()> LoadMacroFile;  // the store loads "Current File" and pushes the hot keys
  TSwapTableAccess Swap;                // the live remap table
  TCategoryList* Categories = nullptr;
};

// Makes `newFile` the current macro file once the user has chosen it: the sync
// record, the macro file, the remap and category files, the recent-file list
// (the file current until now goes first) and the saved "Current File" and
// [Misc] settings, in that order. The caller refreshes its window and tells
// the other program. A name longer than the settings can hold is refused
// (reported, false), since a cut name would be another file.
bool SwitchMacroFile(TProgramContext& ctx, std::string_view newFile, const TMacroFileSwitch& with);

}  // namespace foundation
