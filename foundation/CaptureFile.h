#pragma once
// The capture file: what the hook library records during a capture arrives
// one character per message and goes straight into "TempCap.Txt" in the data
// folder, written through at once so nothing is lost if a program ends. At
// the end the text becomes the macro's script, or, when it is longer than a
// script may be, moves to an overflow file "KL<i>.TXT" that the script then
// types with a "<TFILE:" token. Both programs capture this way: the editor's
// capture dialog and the tray program's own capture.
//
// Keystrokes may hold passwords, so the files are the user's alone (0600).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace foundation {

inline constexpr std::string_view kCaptureFileName = "TempCap.Txt";

// The speed token a timed capture starts with: 1 actual, 2 half, 3 double,
// 4 quadruple, 5 ten times the speed; empty for other values.
std::string_view CaptureSpeedToken(int speed);

class TCaptureFile {
 public:
  TCaptureFile() = default;
  ~TCaptureFile();
  TCaptureFile(const TCaptureFile&) = delete;
  TCaptureFile& operator=(const TCaptureFile&) = delete;

  // Creates or empties the capture file in `progDir`; with `timed` the speed
  // token of `speed` is its first text. False when it cannot be created.
  bool Create(std::string_view progDir, bool timed, int speed);
  bool IsOpen() const { return fd_ >= 0; }
  // One captured character, written through; a zero is no character.
  void Write(std::uint8_t c);
  // Closes the file and gives the script: the text itself when it has at
  // most `inlineMax` characters (a script's 5000 unless the caller puts
  // more around it), else the "<TFILE:" token of the overflow file it was
  // moved to. The capture file is removed. False (and the capture file left
  // in place) when it could not be read or the overflow not written.
  bool Finish(std::string& script, std::size_t inlineMax = 5000);

  // The path of the capture file (once created).
  const std::string& Path() const { return path_; }

 private:
  std::string dir_, path_;
  int fd_ = -1;
};

// The overflow file for `text` in `progDir`: "KL" + i + ".TXT" with the
// smallest i whose file does not exist yet. Gives its path, empty on failure.
std::string WriteOverflowFile(std::string_view progDir, std::string_view text);

}  // namespace foundation
