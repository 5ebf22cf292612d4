#pragma once
// Our file types in the desktop's own formats: a shared MIME-info package
// that names each type and its glob, and one desktop entry per type that
// opens its files with our program. Plain text in and out, so that every
// quoting rule can be checked without a desktop. FileAssociation's fields are
// 1252 text; what comes out is UTF-8, as the desktop reads it.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ShellService.h"

namespace platform::x11 {

// One argument of an Exec line (UTF-8): as it is when it holds only letters,
// digits and characters no launcher reads specially ("/._-+,:@="), else in
// double quotes with ", `, $ and \ escaped by a backslash; a percent sign is
// doubled either way, so that it is never read as a field code. Written
// bare where it can be, because some tools take the first word of the line
// for the program without reading quotes.
std::string ExecArgument(std::string_view arg);

// A value as the desktop-entry file stores it: backslash, line breaks and
// tabs escaped, a leading blank as "\s". This applies before the Exec line's
// own quoting is read, so an Exec line goes through both.
std::string EntryValue(std::string_view value);

// The file name, the name of the type's package file and their contents.
// A name that is no plain file name (empty, with a slash, starting with a
// dot) gives an empty file name: nothing is written for it.
std::string DesktopEntryFileName(const FileAssociation& type);
std::string MimePackageFileName(std::string_view package);
std::string DesktopEntryText(const FileAssociation& type);
std::string MimePackageText(const std::vector<FileAssociation>& types);

// A desktop shortcut's file: named after the shortcut (UTF-8), with every
// "/" and line break made "_", and so is a dot that comes first, last or
// after another dot, so that it always lands in the desktop folder itself
// and is never hidden; empty for an empty name.
std::string ShortcutFileName(std::string_view name);
// Its text: a launcher whose Exec line starts the program with its arguments.
std::string ShortcutEntryText(const DesktopShortcut& shortcut);
// The file name of the n-th launcher of that name (n from 2): "Name (n).desktop"
// beside "Name.desktop"; empty for an empty name.
std::string ShortcutFileName(std::string_view name, int n);
// True when the launcher file `existing` starts what `shortcut` starts: it
// holds the same Exec line. Such a file is ours to replace; any other is
// the user's own.
bool LaunchesTheSame(std::string_view existing, const DesktopShortcut& shortcut);

// The desktop folder a user-dirs.dirs text names (XDG_DESKTOP_DIR, as
// "$HOME/..." or an absolute path, in double quotes), else `home`/Desktop.
// `home` and the result are OS paths.
std::string DesktopDirOf(std::string_view userDirs, std::string_view home);
// This user's home folder: $HOME, else the account's; empty when neither.
std::string UserHome();
// This user's desktop folder, as `xdg-user-dir DESKTOP` names it: from
// $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs), else
// ~/Desktop. Empty without a home folder.
std::string UserDesktopFolder();

}  // namespace platform::x11
