/*
 * Checks how quoted, comma-separated files are read: record by record from a table of cases,
 * through a format check that gives a field count, and as plain text lines. Each test writes its
 * bytes into a temporary folder and opens the file from there. The two reading loops run on
 * HasData and take one line of the file per turn, so a reader that ran past a line end would shift
 * the results after it.
 */
#include "player/DelimitedFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace player {
namespace {

using Record = std::optional<std::vector<std::string>>;  // nothing: an empty record

struct RecordCase {
  // Also the suffix of the test's name, so it takes letters and digits and must differ from case
  // to case.
  const char* Name;
  std::string Content;
  std::size_t FieldCount;
  std::vector<Record> Records;
};

std::vector<std::string> R(std::initializer_list<const char*> fields) { return {fields.begin(), fields.end()}; }

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.Name; }

class DelimitedRecords : public testing::TestWithParam<RecordCase> {};

TEST_P(DelimitedRecords, ReadOneLineAtATime) {
  const RecordCase& c = GetParam();
  testsupport::TempFolder dir;
  dir.Write("data.txt", c.Content);
  std::optional<TRecordReader> reader = TRecordReader::Open(dir.File("data.txt"));
  ASSERT_TRUE(reader);
  std::vector<Record> got;
  std::vector<std::string> fields;
  // The cap of 20 turns a reader that stops advancing into a failed comparison instead of an
  // endless loop.
  while (reader->HasData() && got.size() < 20) {
    if (reader->ReadRecord(c.FieldCount, fields)) got.push_back(fields);
    else got.push_back(std::nullopt);
  }
  EXPECT_EQ(got, c.Records);
}

const std::string kLong(300, 'x');

// An empty line and a line holding just "" both give an empty record, but an empty field with
// another behind it is kept. LongFieldCut writes 300 characters and expects 255, with y still read
// as the next field.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelimitedRecords,
    testing::Values(
        RecordCase{"Plain", "\"a\",\"b\",\"c\"\r\n\"d\",\"e\",\"f\"\r\n", 3, {R({"a", "b", "c"}), R({"d", "e", "f"})}},
        RecordCase{"FewerFields", "\"a\",\"b\",\"c\"\n\"d\"\n", 3, {R({"a", "b", "c"}), R({"d"})}},
        RecordCase{"MoreFieldsStayInTheirLine", "\"a\",\"b\",\"c\",\"d\"\n\"e\",\"f\"\n", 2,
                   {R({"a", "b"}), R({"e", "f"})}},
        RecordCase{"DoubledQuote", "\"say \"\"hi\"\"\",\"x\"\n", 2, {R({"say \"hi\"", "x"})}},
        RecordCase{"UnterminatedQuoteEndsWithItsLine", "\"a\",\"b\n\"c\",\"d\"\n", 2, {R({"a", "b"}), R({"c", "d"})}},
        RecordCase{"UnterminatedAtTheEnd", "\"a\",\"b", 2, {R({"a", "b"})}},
        RecordCase{"EmptyLineKeepsTheVariables", "\"a\"\n\n\"\"\n\"b\"", 1,
                   {R({"a"}), std::nullopt, std::nullopt, R({"b"})}},
        RecordCase{"EmptyFirstFieldBeforeAComma", "\"\",\"b\"\n", 2, {R({"", "b"})}},
        RecordCase{"ControlCharactersIgnored", "\"a\tb\x01\",\"c\"\r\"d\"\r", 2, {R({"ab", "c"}), R({"d"})}},
        RecordCase{"LongFieldCut", "\"" + kLong + "\",\"y\"\n", 2, {R({std::string(255, 'x').c_str(), "y"})}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.Name); });

TEST(DelimitedFile, TheFirstLineTellsTheFormat) {
  struct Case {
    std::string Content;
    std::optional<std::size_t> Fields;
  } cases[] = {
      {"\"a\",\"b\",\"c\"\r\n\"d\"", 3},
      {"\"a \"\"q\"\"\",\"b\"\n", 2},
      {"\"a\",\"b\n\"c\"\n", std::nullopt},  // the last field is never closed
      {"\"" + std::string(255, 'x') + "\"", 1},
      {"\"" + std::string(256, 'x') + "\"", std::nullopt},
      {"", 0},
  };
  testsupport::TempFolder dir;
  for (const Case& c : cases) {
    dir.Write("data.txt", c.Content);
    EXPECT_EQ(CheckDelimitedFile(dir.File("data.txt")), c.Fields) << c.Content;
  }
  // An empty file has zero fields; a missing one gives no count at all.
  EXPECT_EQ(CheckDelimitedFile(dir.File("missing.txt")), std::nullopt);
}

TEST(DelimitedFile, TextLinesAreReadWhole) {
  testsupport::TempFolder dir;
  // CR LF counts as one line end, so two of them in a row yield a single empty line. CR or LF
  // alone ends a line too.
  dir.Write("lines.txt", "one, \"two\"\r\n\r\nthree\rfour\nfive");
  std::optional<TRecordReader> reader = TRecordReader::Open(dir.File("lines.txt"));
  ASSERT_TRUE(reader);
  std::vector<std::string> lines;
  std::string line;
  while (reader->HasData()) {
    reader->ReadLine(line);
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one, \"two\"", "", "three", "four", "five"}));
}

}  // namespace
}  // namespace player
