#pragma once
// The shell: opening a document, folder or address with the program the
// desktop associates with it, and associating our own file types with the
// program that opens them. Starting a program is ProcessService::Launch.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ProcessService.h"

namespace platform {

// One of our file types and the program that opens its files.
struct FileAssociation {
  std::string Extension;          // without the dot ("klx"); matched in any case
  std::string MimeType;           // the desktop's name of the type
  std::string Description;        // what the user sees as the type's name and its opener's
  std::string Handler;            // the opener's name among the desktop's programs
  std::string Program;            // full path of the program that opens the files
  std::vector<std::string> Args;  // given before the file; each arrives as one argument, and so does the file
  std::string Icon;               // picture file of the opener; empty: none
  friend bool operator==(const FileAssociation&, const FileAssociation&) = default;
};

// A launcher on the user's desktop that starts a program with its arguments.
struct DesktopShortcut {
  std::string Name;               // its caption, and its file's name
  std::string Program;            // full path of the program it starts
  std::vector<std::string> Args;  // each arrives as one argument
  std::string Icon;               // picture file; empty: none
  std::string WorkDir;
  friend bool operator==(const DesktopShortcut&, const DesktopShortcut&) = default;
};

class ShellService {
 public:
  virtual ~ShellService() = default;
  // Hands a document, folder or address to the program the desktop opens
  // its type with. The target itself is never run, even when it is an
  // executable file: Opened (no pid) or Failed, never Started. The call does
  // not wait for the opener's verdict: Failed says only that nothing could
  // take the target (it is not there, the desktop has no opener); a failure
  // the opener meets afterwards, whenever it comes, goes to `failed`.
  virtual LaunchResult OpenDocument(std::string_view target, OpenerFailed failed = {}) = 0;
  // The desktop's opener that OpenDocument needs, by name, when this desktop
  // has none; empty when it has one.
  virtual std::string MissingOpener() { return {}; }
  // Makes the desktop open files of these types, for this user, with their
  // programs. `package` names the set: associating it again replaces it.
  // False when the desktop could not record them.
  virtual bool AssociateFileTypes(std::string_view package, const std::vector<FileAssociation>& types) = 0;
  // Places the shortcut on this user's desktop. One of the same name that
  // starts the same is replaced; any other is kept, and the new one takes a
  // free name beside it. Empty when it is there; otherwise what went wrong,
  // for the user.
  virtual std::string PlaceOnDesktop(const DesktopShortcut& shortcut) {
    (void)shortcut;
    return "This desktop has no place for shortcuts.";
  }
};

}  // namespace platform
