#pragma once
// The programs installed on this desktop, as the program pickers and the
// Quick Wizard offer them: read from the XDG desktop entries of the user's
// applications folder, then of each system data folder's. The folders are
// scanned once per run of the editor; every later caller gets the same list.
// Program names are the file names the process list reports (the real file
// behind the link on PATH), which the tray program compares with the program
// in front.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Utils.h"

namespace editor {

// What a desktop entry says of its program (UTF-8 text, as in the file).
struct DesktopEntryFields {
  std::string Type;
  std::string Name;  // the name without a locale
  std::string Exec;
  bool Hidden = false;
  bool NoDisplay = false;
  friend bool operator==(const DesktopEntryFields&, const DesktopEntryFields&) = default;
};

// The keys of the "[Desktop Entry]" group, their values unescaped; nothing
// when the file has no such group.
std::optional<DesktopEntryFields> ReadDesktopEntry(std::string_view bytes);

// The program an Exec line starts: its first argument with the line's
// quoting undone; empty when the line has none.
std::string ExecProgram(std::string_view exec);

struct InstalledProgram {
  std::string Name;     // the entry's name (1252)
  std::string Program;  // the program's file name, as the process list names it (1252)
  std::string Path;     // the program's full path (1252)
  friend bool operator==(const InstalledProgram&, const InstalledProgram&) = default;
};

// One scan: $XDG_DATA_HOME/applications (else ~/.local/share/applications),
// then each folder of $XDG_DATA_DIRS (else /usr/local/share:/usr/share) with
// /applications, sub-folders included. An entry the user's folder holds
// hides the system's entry of the same id. Entries that are hidden, not for
// display, no application, or whose program is not an executable file (found
// on $PATH when the Exec line names no folder) are left out; the same name
// and program are listed once.
std::vector<InstalledProgram> ScanInstalledPrograms(const foundation::EnvLookup& env);

class ProgramCache {
 public:
  // `env` reads the environment; tests pass their own.
  explicit ProgramCache(foundation::EnvLookup env = {});
  const std::vector<InstalledProgram>& Programs();
  bool Scanned() const { return scanned_; }

 private:
  foundation::EnvLookup env_;
  std::vector<InstalledProgram> programs_;
  bool scanned_ = false;
};

}  // namespace editor
