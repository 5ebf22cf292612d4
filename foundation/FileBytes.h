#pragma once
// Whole small files as bytes: the companion files of a macro file and the
// single-macro file. Paths are Windows-1252 text, as everywhere inside.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// A descriptor open for blocking reads of a plain file, or -1: a pipe, a
// device or a folder is refused at once (a pipe is not waited on for a
// writer, a device such as /dev/zero is not read without end).
int OpenPlainFileToRead(std::string_view path);
// The same file as a stream for reading in binary, or null.
std::FILE* OpenPlainFileStream(std::string_view path);

// The file's bytes; null when it cannot be opened or read, or is no plain
// file (a folder, a pipe, a device). With `maxBytes`,
// a longer file gives null and sets `tooLong` instead of being read.
std::optional<std::string> ReadFileBytes(std::string_view path, std::size_t maxBytes = SIZE_MAX,
                                         bool* tooLong = nullptr);

// What tells one state of a file from another: the file rewritten, replaced
// or touched since has another stamp. A file that cannot be found has one
// equal to none.
struct FileStamp {
  std::uint64_t Device = 0, Inode = 0;
  std::int64_t Size = -1;
  std::int64_t ModifiedSec = 0, ModifiedNsec = 0, ChangedSec = 0, ChangedNsec = 0;
  bool operator==(const FileStamp& o) const {
    return Size >= 0 && Device == o.Device && Inode == o.Inode && Size == o.Size && ModifiedSec == o.ModifiedSec &&
           ModifiedNsec == o.ModifiedNsec && ChangedSec == o.ChangedSec && ChangedNsec == o.ChangedNsec;
  }
};
FileStamp StampOfFile(std::string_view path);

// Writes a sibling file and moves it over `path`, so a reader sees the old
// file or the new one, never half of either. The file gets `mode` (or the
// mode of the file it replaces) from its first byte: a new file is private to
// the user, since macros type passwords and addresses. A path that is a link
// stays a link; the file it points to takes the bytes. False when nothing
// could be written; the old file is then untouched.
bool ReplaceFileBytes(std::string_view path, std::string_view bytes, unsigned mode = 0600);

// Adds `line` and a CR LF at the end of a log file, making a private one when
// there is none. False when the line could not be written.
bool AppendFileLine(std::string_view path, std::string_view line);

}  // namespace foundation
