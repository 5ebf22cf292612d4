// The capture file's end: a script of up to 5000 characters stays in the
// macro; a longer one moves to the first free overflow file, which the
// script then names.
#include "foundation/CaptureFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/TempFolder.h"

namespace foundation {
namespace {

std::string Capture(const testsupport::TempFolder& dir, std::size_t chars, bool timed = false, int speed = 1) {
  TCaptureFile file;
  EXPECT_TRUE(file.Create(dir.Path(), timed, speed));
  for (std::size_t i = 0; i < chars; ++i) file.Write(static_cast<std::uint8_t>('a' + i % 26));
  file.Write(0);  // no character
  std::string script;
  EXPECT_TRUE(file.Finish(script));
  struct stat st;
  EXPECT_NE(::stat(dir.File(kCaptureFileName).c_str(), &st), 0) << "the capture file is removed";
  return script;
}

TEST(CaptureFile, FiveThousandCharactersStayInTheScript) {
  testsupport::TempFolder dir;
  const std::string script = Capture(dir, 5000);
  EXPECT_EQ(script.size(), 5000u);
  EXPECT_EQ(script.substr(0, 3), "abc");
}

TEST(CaptureFile, LongerCapturesGoToTheFirstFreeOverflowFile) {
  testsupport::TempFolder dir;
  dir.Write("KL0.TXT", "taken");
  const std::string script = Capture(dir, 5001);
  EXPECT_EQ(script, "<TFILE:" + dir.File("KL1.TXT") + ">");
  const std::string moved = dir.Read("KL1.TXT");
  EXPECT_EQ(moved.size(), 5001u);
  EXPECT_EQ(dir.Read("KL0.TXT"), "taken");
  struct stat st;
  ASSERT_EQ(::stat(dir.File("KL1.TXT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "captured keys may hold passwords";
}

TEST(CaptureFile, TimedCaptureStartsWithItsSpeed) {
  testsupport::TempFolder dir;
  EXPECT_EQ(Capture(dir, 2, true, 2), "<SPEED:00002>ab");
  EXPECT_EQ(Capture(dir, 0, true, 4), "<SPEED:00.25>");
  EXPECT_EQ(Capture(dir, 1, false, 3), "a");
}

}  // namespace
}  // namespace foundation
