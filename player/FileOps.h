#pragma once
// The file and folder operations of the script commands, on Windows-1252
// paths. None of them reports anything itself: the commands decide what a
// failure means.
#include <optional>
#include <string>
#include <string_view>

namespace player {

// The folder exists. A trailing "/" is ignored except on the root, and a
// drive root written "X:\" is taken as "X:", as scripts write them.
bool FolderExists(std::string_view path);

// Creates the folder with every missing parent, walking the path from the
// left one "/" at a time. Nothing when it exists afterwards; otherwise the
// first prefix that could not be created.
std::optional<std::string> CreateFolder(std::string_view path);

// Copies the file, overwriting an existing target.
bool CopyFileOver(std::string_view source, std::string_view target);
// Renames (moves) the file; never replaces an existing file.
bool RenameFile(std::string_view oldName, std::string_view newName);
// Deletes a file (not a folder).
bool DeleteFile(std::string_view path);
// Changes the program's current folder.
bool ChangeDir(std::string_view path);

// A text file that a script plays, sends or puts on the clipboard: its text
// without a final Ctrl+Z (byte 26), decoded by base::TextFileTo1252; nothing
// when it cannot be read.
std::optional<std::string> ReadScriptTextFile(std::string_view path);
// A text file a mail sends as its body: its text as ReadScriptTextFile gives
// it, or, when the code page cannot hold it (base::TextFileBeyond1252), its
// UTF-8 with `Utf8` set; nothing when it cannot be read.
struct MailBodyText {
  std::string Text;
  bool Utf8 = false;
};
std::optional<MailBodyText> ReadMailBodyFile(std::string_view path);

// Writes `text` and CR LF to the file: `append` adds to an existing file
// only (a missing one is not created), otherwise the file is created or
// overwritten. A file this creates is readable by its owner only, since it
// may hold script text. False when the file cannot be opened or written.
bool WriteTextLine(std::string_view path, std::string_view text, bool append);

// Appends `line` and CR LF to a log file, creating it when it is missing.
bool AppendLogLine(std::string_view path, std::string_view line);

}  // namespace player
