#pragma once
// Reading the files that file loops walk, one record at a time, without ever
// holding more of the file than one record: ASCII delimited files (every
// field in double quotes, fields separated by commas, a doubled quote inside
// a field for one quote) and plain text files (one line a record).
//
// A record never reaches past its line: a line with more fields than asked
// for is skipped to its end, and a field whose closing quote is missing ends
// with its line.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player {

// The most characters a field holds; longer fields are cut.
inline constexpr std::size_t kMaxFieldLength = 255;

// Byte-wise reading of an open file with one byte of look-ahead. Lines end
// with CR LF, CR or LF.
class TRecordReader {
 public:
  // Takes ownership of `file` (closed by the destructor); null reads nothing.
  explicit TRecordReader(std::FILE* file) : file_(file), buffer_(std::make_unique<char[]>(kBufferSize)) {}
  ~TRecordReader();
  TRecordReader(const TRecordReader&) = delete;
  TRecordReader& operator=(const TRecordReader&) = delete;

  // Opens a file (Windows-1252 path) for reading; null when it cannot.
  static std::optional<TRecordReader> Open(std::string_view path);
  TRecordReader(TRecordReader&& other) noexcept
      : file_(other.file_), buffer_(std::move(other.buffer_)), pos_(other.pos_), end_(other.end_) {
    other.file_ = nullptr;
  }

  // The file has bytes left.
  bool HasData();

  // Reads one record of up to `fieldCount` fields into `fields` (resized to
  // the fields the line holds, at most `fieldCount`) and moves to the next
  // line. False for an empty record: a line whose first field is empty and
  // ends the line; `fields` is then left alone.
  bool ReadRecord(std::size_t fieldCount, std::vector<std::string>& fields);

  // Reads one line whole (without its line end) and moves to the next.
  void ReadLine(std::string& line);

  // The fields of the first line when it is properly formatted: every field
  // closed by its quote and none longer than kMaxFieldLength.
  std::optional<std::size_t> CheckFirstLine();

 private:
  enum class FieldEnd { Comma, Line, Bad };
  int Get() { return pos_ < end_ || Fill() ? static_cast<unsigned char>(buffer_[pos_++]) : EOF; }
  int Peek() { return pos_ < end_ || Fill() ? static_cast<unsigned char>(buffer_[pos_]) : EOF; }
  // Reads the next piece of the file; false at its end.
  bool Fill();
  // Consumes a line end whose first byte `c` was just read.
  void EndLine(int c);
  void SkipLine();
  // Reads one field; nothing when the line or file ends before a field opens.
  std::optional<FieldEnd> ReadField(std::string& out, bool& tooLong);

  // The file is read a piece at a time, whatever its lines' lengths.
  static constexpr std::size_t kBufferSize = 65536;
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t pos_ = 0, end_ = 0;
};

// The number of fields of the file's first line, or nothing when the file
// cannot be read or is not a properly formatted delimited file.
std::optional<std::size_t> CheckDelimitedFile(std::string_view path);

}  // namespace player
