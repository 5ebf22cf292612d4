/*
 * Carries out a change of the current macro file: the new name enters the settings first, the
 * reloads follow, and the recent list and both saves come last. An unset lock, loader or category
 * list is skipped.
 */
#include "foundation/FileSwitch.h"

#include <algorithm>

#include "foundation/NetLock.h"
#include "foundation/ProgramContext.h"
#include "foundation/Settings.h"

namespace foundation {

// With P previous and A new, the list B A C D E first closes up to B C D E and a blank, then
// becomes P B C D E.
void DoLastFiles(TLastFiles& last, std::string_view previous, std::string_view newFile) {
  auto at = std::find_if(last.begin(), last.end(), [&](const auto& f) { return f.View() == newFile; });
  if (at != last.end()) {
    std::move(at + 1, last.end(), at);
    last.back() = "";
  }
  if (previous.empty() || previous == newFile) return;
  std::move_backward(last.begin(), last.end() - 1, last.end());
  last.front() = previous;
}

std::string LastFileCaption(int n, std::string_view file) {
  return "&" + std::to_string(n) + "   " + std::string(file);
}

std::string CaptionFilePart(std::string_view file) {
  const std::size_t slash = file.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
  // The cut is limited to the name's length: "/m/a.KLX" gives "a", "abc" gives an empty text.
  name.remove_suffix(std::min<std::size_t>(4, name.size()));
  return std::string(name);
}

bool SwitchMacroFile(TProgramContext& ctx, std::string_view newFile, const TMacroFileSwitch& with) {
  if (newFile.size() > base::ShortString<>::Capacity) {
    if (ctx.ReportError) ctx.ReportError("File name too long: " + std::string(newFile));
    return false;
  }
  const std::string previous = ctx.Settings.CurrentFile.Str();
  ctx.Settings.CurrentFile = newFile;
  if (with.Lock) with.Lock->OpenSyncFile();
  if (with.LoadMacroFile) with.LoadMacroFile();
  GetSwapFile(ctx, newFile, with.Swap);
  if (with.Categories) GetCatFile(newFile, *with.Categories);
  DoLastFiles(ctx.Settings.LastFiles, previous, newFile);
  SaveCurrentFile(ctx);
  SaveMiscSettings(ctx);
  return true;
}

}  // namespace foundation
