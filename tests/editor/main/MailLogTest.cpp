// The sent-mail log viewer over index files made record by record: each row
// as the index says, and a message shown only when its record points inside
// the log; damaged records give the truncated-log box and the others still
// show.
#include "editor/main/MailLogDialogs.h"

#include <limits>

#include "base/DateTime.h"
#include "foundation/MailLog.h"
#include "tests/editor/main/LinkFixture.h"

namespace editor {
namespace {

using namespace foundation;

// Writes an index and a log into a temporary folder, opens the viewer on the log's path and reads
// back its grid and what its view button brings up. View turns a message window or a box into one
// string, so one list can hold both outcomes. The viewer knows after construction whether the log
// is empty, so the files are written first. The slice test checks the range rule directly, without
// files or windows.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TMailIndexRec Entry(std::string_view who, std::int32_t offset, std::int32_t length) {
  TMailIndexRec r;
  r.RecipientName = who;
  r.RecipientAddress = std::string(who) + "@example.org";
  r.Subject = "About " + std::string(who);
  r.SentAt = base::EncodeDateTime(2026, 12, 14, 15, 4, 5);
  r.LogOffset = offset;
  r.LogLength = length;
  return r;
}

class MailLogTest : public LinkFixture {
 protected:
  // Records stand back to back with nothing before them; tail can add bytes too few for a record.
  void WriteIndex(const std::vector<TMailIndexRec>& recs, std::string_view tail = {}) {
    std::string bytes;
    for (const TMailIndexRec& r : recs) {
      const TMailIndexBytes b = EncodeMailIndex(r);
      bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    temp.Write("MAILLOG.MCI", bytes + std::string(tail));
  }
  // What "&View" shows for grid row `row`: the message, or the box.
  std::string View(TMyEMailLog& log, int row) {
    std::string shown;
    // A box left from an earlier call would otherwise be returned in place of the message.
    host.ClearMessages();
    host.OnModal<TMyEMailMess>([&](TMyEMailMess& m) {
      shown = m.MyMemo.Text();
      m.OkButton.Click();
    });
    log.AddList.SetRow(row);
    log.ViewButton.Click();
    if (!host.Messages().empty()) shown = "box: " + host.Messages().back().Text;
    return shown;
  }
};

TEST_F(MailLogTest, RowsAndMessagesOfAnIndexWithDamagedRecords) {
  const std::string log = "From: me\r\nTo: ann\r\n\r\nHello Ann\r\n" "From: me\r\nTo: bob\r\n";
  temp.Write("MAILLOG.TXT", log);
  // The search starts at 1 to pass the From at 0 and finds 32. The log has 51 bytes, so bob's
  // record covers the last 19.
  const auto second = static_cast<std::int32_t>(log.find("From", 1));
  const auto size = static_cast<std::int32_t>(log.size());
  TMailIndexRec withCopies = Entry("bob", second, size - second);
  withCopies.HasAttachments = true;
  withCopies.HasCc = true;
  // "past the end" runs from 46 to 58, beyond 51. The sum of offset and length in "wraps" does not
  // fit a signed 32-bit number. "empty" starts right at the end with no bytes, which is accepted.
  WriteIndex({Entry("ann", 0, second), withCopies, Entry("past the end", size - 5, 12), Entry("negative", -1, 5),
              Entry("huge", 0, kMax), Entry("wraps", kMax, kMax), Entry("empty", size, 0)},
             "a broken last record");
  TMyEMailLog viewer(context, temp.File("MAILLOG.TXT"));
  host.OnModal<TMyEMailLog>([&](TMyEMailLog& v) {
    // The header and seven records; the broken tail adds no row.
    EXPECT_EQ(v.AddList.RowCount(), 8);
    const std::vector<std::string> header = {"Who", "When", "Subject", "Att", "cc", "bcc"};
    const std::vector<std::string> bob = {"bob", "12/14/2026 3:04:05 PM", "About bob", "x", "x", ""};
    for (int col = 0; col < 6; ++col) {
      EXPECT_EQ(v.CellText(col, 0), header[static_cast<std::size_t>(col)]);
      EXPECT_EQ(v.CellText(col, 2), bob[static_cast<std::size_t>(col)]);
    }
    const std::string truncated = "box: " + std::string(kMailLogTruncatedText);
    const std::vector<std::string> shown = {log.substr(0, static_cast<std::size_t>(second)),
                                            log.substr(static_cast<std::size_t>(second)), truncated, truncated, truncated,
                                            truncated,         ""};
    for (int row = 1; row <= 7; ++row)
      EXPECT_EQ(View(v, row), shown[static_cast<std::size_t>(row - 1)]) << v.CellText(0, row);
    v.OkButton.Click();
  });
  viewer.ShowModal();
  EXPECT_EQ(viewer.Caption(), "Sent E-Mail Log (" + temp.File("MAILLOG.TXT") + ")");
}

TEST_F(MailLogTest, NoIndexOrNoLog) {
  // Without an index: one empty row, and View says there is nothing.
  TMyEMailLog none(context, temp.File("MAILLOG.TXT"));
  EXPECT_TRUE(none.LogEmpty());
  EXPECT_EQ(View(none, 1), "box: " + std::string(kMailLogEmptyText));
  // A log without an extension has its index with ".MCI" appended; the log itself is missing.
  temp.Write("SENT.MCI", std::string(reinterpret_cast<const char*>(EncodeMailIndex(Entry("ann", 0, 3)).data()),
                                     kMailIndexRecSize));
  TMyEMailLog noLog(context, temp.File("SENT"));
  // The index holds a record, so the log is not empty; the missing file is noticed only on
  // viewing.
  EXPECT_FALSE(noLog.LogEmpty());
  EXPECT_EQ(View(noLog, 1), "box: " + std::string(kMailLogOpenText));
}

TEST(MailSliceTest, ARecordIsUsedOnlyInsideTheLogAndReadAtMost1MiB) {
  const std::uint64_t mib = kMaxMailMessage;
  // A record may end exactly at the log's size, or start there with length 0, but offset 11 in a
  // log of 10 is refused even then. A length of kMax fits a log of 1 << 32 bytes, so it is cut to
  // the limit, not refused.
  const struct {
    std::int32_t Offset, Length;
    std::uint64_t Size;
    std::optional<std::uint64_t> Read;
  } cases[] = {
      {0, 10, 10, 10},       {10, 0, 10, 0},          {5, 6, 10, std::nullopt}, {11, 0, 10, std::nullopt},
      {-1, 1, 10, std::nullopt}, {0, -1, 10, std::nullopt}, {0, kMax, 1ull << 32, mib}, {kMax, kMax, 10, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<MailSlice> s = MailSliceOf(c.Offset, c.Length, c.Size);
    // Comparing optionals keeps a refused record apart from an accepted one of length 0.
    EXPECT_EQ(s ? std::optional<std::uint64_t>(s->Length) : std::nullopt, c.Read) << c.Offset << " " << c.Length;
  }
}

}  // namespace
}  // namespace editor
