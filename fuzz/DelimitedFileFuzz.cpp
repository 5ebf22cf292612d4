// The files that file loops walk: the format check, delimited records and
// whole lines. Records stay in their lines and fields within their length.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/DelimitedFile.h"

namespace {

std::FILE* Open(const std::uint8_t* data, std::size_t size) {
  // fmemopen refuses an empty buffer; an empty file reads the same as none.
  static const char kEmpty = 0;
  return fmemopen(size ? const_cast<std::uint8_t*>(data) : (void*)&kEmpty, size, "rb");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t lineEnds = 0;
  for (std::size_t i = 0; i < size; ++i) lineEnds += data[i] == '\r' || data[i] == '\n';

  std::size_t fields = 0;
  {
    player::TRecordReader check(Open(data, size));
    fields = check.CheckFirstLine().value_or(99);
  }
  if (fields > 99) fields = 99;
  {
    player::TRecordReader reader(Open(data, size));
    std::vector<std::string> record;
    std::size_t records = 0;
    while (reader.HasData()) {
      if (++records > lineEnds + 1) std::abort();  // a record reached past its line
      if (reader.ReadRecord(fields, record)) {
        if (record.empty() || record.size() > fields) std::abort();
        for (const std::string& f : record)
          if (f.size() > player::kMaxFieldLength) std::abort();
      }
    }
  }
  {
    player::TRecordReader reader(Open(data, size));
    std::string line;
    std::size_t lines = 0;
    while (reader.HasData()) {
      if (++lines > lineEnds + 1) std::abort();
      reader.ReadLine(line);
    }
  }
  return 0;
}
