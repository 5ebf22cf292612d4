#include "player/DelimitedFile.h"

#include <unistd.h>

#include "foundation/FileBytes.h"

namespace player {
namespace {

bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

}  // namespace

TRecordReader::~TRecordReader() {
  if (file_) std::fclose(file_);
}

std::optional<TRecordReader> TRecordReader::Open(std::string_view path) {
  // A plain file only: a pipe or a device would hold the play.
  std::FILE* f = foundation::OpenPlainFileStream(path);
  if (!f) return std::nullopt;
  return std::optional<TRecordReader>(std::in_place, f);
}

bool TRecordReader::Fill() {
  if (!file_) return false;
  pos_ = 0;
  end_ = std::fread(buffer_.get(), 1, kBufferSize, file_);
  return end_ > 0;
}

bool TRecordReader::HasData() { return Peek() != EOF; }

void TRecordReader::EndLine(int c) {
  if (c == '\r' && Peek() == '\n') Get();
}

void TRecordReader::SkipLine() {
  for (int c = Get(); c != EOF; c = Get()) {
    if (IsLineEnd(c)) {
      EndLine(c);
      return;
    }
  }
}

std::optional<TRecordReader::FieldEnd> TRecordReader::ReadField(std::string& out, bool& tooLong) {
  out.clear();
  tooLong = false;
  // Up to the quote that opens the field; commas, blanks and anything else
  // between fields are not text.
  for (;;) {
    const int c = Peek();
    if (c == EOF || IsLineEnd(c)) return std::nullopt;
    Get();
    if (c == '"') break;
  }
  for (;;) {
    const int c = Get();
    // A field left open ends with its line, never in the next one.
    if (c == EOF) return FieldEnd::Bad;
    if (IsLineEnd(c)) {
      EndLine(c);
      return FieldEnd::Bad;
    }
    if (c == '"') {
      const int next = Peek();
      if (next == EOF || IsLineEnd(next)) return FieldEnd::Line;
      if (next == ',') {
        Get();
        return FieldEnd::Comma;
      }
      if (next == '"') Get();
      // A lone quote inside the field is kept as text, like a doubled one.
    } else if (c < 32) {
      continue;
    }
    if (out.size() < kMaxFieldLength) out.push_back(static_cast<char>(c));
    else tooLong = true;
  }
}

bool TRecordReader::ReadRecord(std::size_t fieldCount, std::vector<std::string>& fields) {
  std::string field;
  bool tooLong = false;
  std::size_t read = 0;
  bool lineDone = false;  // the line end has been consumed
  while (read < fieldCount) {
    const std::optional<FieldEnd> end = ReadField(field, tooLong);
    if (!end) break;
    if (*end == FieldEnd::Bad) lineDone = true;
    // A line whose first field is empty and ends it is an empty record.
    if (read == 0 && field.empty() && *end != FieldEnd::Comma) break;
    if (fields.size() <= read) fields.resize(read + 1);
    fields[read++].swap(field);
    if (*end != FieldEnd::Comma) break;
  }
  // Whatever the line holds beyond the fields asked for stays in it.
  if (!lineDone) SkipLine();
  if (read == 0) return false;
  fields.resize(read);
  return true;
}

void TRecordReader::ReadLine(std::string& line) {
  line.clear();
  for (int c = Get(); c != EOF; c = Get()) {
    if (IsLineEnd(c)) {
      EndLine(c);
      return;
    }
    line.push_back(static_cast<char>(c));
  }
}

std::optional<std::size_t> TRecordReader::CheckFirstLine() {
  std::string field;
  bool tooLong = false;
  std::size_t count = 0;
  for (;;) {
    const std::optional<FieldEnd> end = ReadField(field, tooLong);
    if (!end) return count;
    ++count;
    if (tooLong || *end == FieldEnd::Bad) return std::nullopt;
    if (*end == FieldEnd::Line) return count;
  }
}

std::optional<std::size_t> CheckDelimitedFile(std::string_view path) {
  std::optional<TRecordReader> reader = TRecordReader::Open(path);
  if (!reader) return std::nullopt;
  return reader->CheckFirstLine();
}

}  // namespace player
