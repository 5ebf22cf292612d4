// The bytes our programs exchange: frames cut anywhere, frames a peer should
// never send, the shared message table after a writer died mid-line, and a
// published window list that ends early.
#include <gtest/gtest.h>

#include "platform/x11/ChannelFrame.h"
#include "platform/x11/X11MessageTable.h"
#include "tests/support/TempFolder.h"

using namespace platform;
using namespace platform::x11;

namespace {

TEST(ChannelFrame, RoundTripsAndWaitsForTheRestOfAFrame) {
  Frame f;
  f.Kind = FrameKind::CopyData;
  f.Seq = 7;
  f.Window = 0x80012345;
  f.Msg = WM_COPYDATA;
  f.W = 0xFFFFFFFFFFFFFFFFull;
  // A negative value shows that the sign survives the trip.
  f.L = -2;
  // The explicit length keeps the NUL in the middle; built from the literal alone, the string
  // would end after "a".
  f.Bytes = std::string("a\0b", 3);
  // The extra bytes stand for the start of a following frame: decoding has to stop at the header
  // plus 3 payload bytes and leave them unread.
  const std::string bytes = EncodeFrame(f) + "next";
  // Covers each length short of the whole frame, from nothing at all to one payload byte missing.
  for (std::size_t cut = 0; cut < kFrameHeader + 3; ++cut) {
    Frame out;
    EXPECT_EQ(DecodeFrame(std::string_view(bytes).substr(0, cut), out).State, DecodeResult::Outcome::Incomplete) << cut;
  }
  Frame out;
  const DecodeResult r = DecodeFrame(bytes, out);
  ASSERT_EQ(r.State, DecodeResult::Outcome::Ok);
  EXPECT_EQ(r.Used, kFrameHeader + 3);
  EXPECT_EQ(out.Kind, f.Kind);
  EXPECT_EQ(out.Seq, f.Seq);
  EXPECT_EQ(out.Window, f.Window);
  EXPECT_EQ(out.W, f.W);
  EXPECT_EQ(out.L, f.L);
  EXPECT_EQ(out.Bytes, f.Bytes);
}

TEST(ChannelFrame, RefusesWhatNoPeerOfOursSends) {
  Frame f;
  const std::string good = EncodeFrame(f);
  struct Case {
    const char* What;
    std::size_t At;
    unsigned char Byte;
  } cases[] = {
      {"kind 0", 0, 0}, {"unknown kind", 0, 9}, {"padding", 2, 1},
      {"payload over the limit", 34, 0x01},  // length 0x10000 + …
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    bytes[c.At] = static_cast<char>(c.Byte);
    // The length is little-endian from byte 32 on, so 1 in bytes 32 and 34 gives 65537. No payload
    // follows, yet the answer must be Bad and not Incomplete: the length is judged before the rest
    // is awaited.
    if (c.At == 34) bytes[32] = 1;  // 0x00010001 bytes
    Frame out;
    EXPECT_EQ(DecodeFrame(bytes, out).State, DecodeResult::Outcome::Bad) << c.What;
  }
}

TEST(ChannelFrame, MessageTableKeepsCompleteLinesOnly) {
  const auto names = ParseMessageTable("One\nTwo\nHalf-writ");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "Two");
  // "One\n" and "Two\n" take 4 bytes each; the 9 of the unfinished line don't count.
  EXPECT_EQ(CompleteTableLength("One\nTwo\nHalf-writ"), 8u);
  EXPECT_FALSE(ValidMessageName(""));
  // Names are stored one to a line, so a line break inside one would read back as two entries.
  EXPECT_FALSE(ValidMessageName("a\nb"));
  EXPECT_FALSE(ValidMessageName(std::string(256, 'x')));
}

TEST(ChannelFrame, RegisteredIdsAreSharedAndIgnoreCase) {
  testsupport::TempFolder folder;
  const std::string table = folder.Path();
  const std::uint32_t first = RegisterMessageName(table, "KeyloomReload");
  EXPECT_EQ(first, kFirstRegisteredMessage);
  EXPECT_EQ(RegisterMessageName(table, "KEYLOOMRELOAD"), first);
  // A writer that died mid-line leaves no entry; the next one replaces it.
  folder.Write("messages", folder.Read("messages") + "Half");
  // An id is the first id plus the name's line in the table, so "Other" on the second line gets
  // first + 1; the cut-off "Half" uses up no id.
  EXPECT_EQ(RegisterMessageName(table, "Other"), first + 1);
  EXPECT_EQ(folder.Read("messages"), "KeyloomReload\nOther\n");
  // 0 stands for a name that can't be registered.
  EXPECT_EQ(RegisterMessageName(table, ""), 0u);
}

TEST(ChannelFrame, WindowListCutShortIsRefused) {
  const std::string bytes = EncodeWindowList({{0x80000201, "KeyloomRun", "LoomRun"}, {0x80000202, "", ""}});
  auto list = DecodeWindowList(bytes);
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].Title, "LoomRun");
  // Window id 4, length 2, "KeyloomRun" 10, length 2, "LoomRun" 7: 25 bytes. The list carries no
  // count of its entries, so a cut exactly here can't be told from a shorter list.
  const std::size_t firstEntry = 4 + 2 + 10 + 2 + 7;
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    if (cut == firstEntry) continue;  // a whole first entry is a list of one
    EXPECT_FALSE(DecodeWindowList(bytes.substr(0, cut)).has_value()) << cut;
  }
}

}  // namespace
