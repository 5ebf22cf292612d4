// The clipboard on a real X server, between two processes. Each side sleeps
// without dispatching anything while the other reads what it copied.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <fstream>
#include <sstream>

#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Clock.h"
#include "platform/x11/X11Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/x11/PeerSupport.h"

namespace {

using namespace platform;

class X11Clipboard : public ::testing::Test {
 protected:
  // Sleeps, dispatching nothing, until the peer has ended.
  void SleepWhileRunning(std::uint32_t peer) {
    for (int i = 0; i < 1000 && processes.IsRunning(peer); ++i) x11::X11Clock().Sleep(10);
  }

  x11test::AppArgs args;
  QGuiApplication app{args.argc, args.argv};
  testsupport::TempFolder folder;
  x11::X11Processes processes{{}, {}};
  x11::X11Clipboard clipboard;
};

TEST_F(X11Clipboard, TextCrossesBetweenProgramsWhileTheCopierSleeps) {
  const std::string text = "Gr\xFC\xDF" "e \x80 100 \x93quoted\x94\r\nline two";  // 1252

  // Ours to the peer, while this program sleeps.
  ASSERT_TRUE(clipboard.SetText(text));
  EXPECT_EQ(clipboard.GetText(), text);
  const std::uint32_t reader = x11test::StartPeer(processes, folder.Path(), {"clip-read", folder.File("read")});
  ASSERT_NE(reader, 0u);
  SleepWhileRunning(reader);
  ASSERT_FALSE(processes.IsRunning(reader));
  EXPECT_EQ(folder.Read("read"), text);

  // The peer's to us, while the peer sleeps.
  const std::string theirs = "from the peer: \xE9\xE8 \x80";
  const std::uint32_t writer =
      x11test::StartPeer(processes, folder.Path(), {"clip-write", theirs, folder.File("ready")});
  ASSERT_NE(writer, 0u);
  ASSERT_TRUE(x11test::WaitFor([&] { return x11test::FileExists(folder.File("ready")); }));
  EXPECT_TRUE(clipboard.HasText());
  EXPECT_EQ(clipboard.GetText(), theirs);

  EXPECT_TRUE(clipboard.Clear());
  EXPECT_FALSE(clipboard.HasText());
  EXPECT_EQ(clipboard.GetText(), "");
  EXPECT_TRUE(processes.Terminate(writer));
}

TEST_F(X11Clipboard, TextWithCharactersOutsideTheCodePageIsToldApart) {
  // Another owner's UTF-8: an arrow has no Windows-1252 byte, é has one.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("a \xE2\x86\x92 b"));
  ASSERT_TRUE(x11test::WaitFor([&] { return clipboard.HasText(); }));
  EXPECT_FALSE(clipboard.TextFits1252());
  EXPECT_EQ(clipboard.GetText(), "a ? b");
  QGuiApplication::clipboard()->setText(QString::fromUtf8("caf\xC3\xA9"));
  ASSERT_TRUE(x11test::WaitFor([&] { return clipboard.GetText() == "caf\xE9"; }));
  EXPECT_TRUE(clipboard.TextFits1252());
  // Our own text is 1252 already.
  ASSERT_TRUE(clipboard.SetText("\x80"));
  EXPECT_TRUE(clipboard.TextFits1252());
}

TEST_F(X11Clipboard, PictureCrossesBetweenProgramsAndTextReplacesIt) {
  // Three by two, one pixel half transparent.
  const Picture picture{3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF123456, 0x80FFFFFF, 0xFF000000}};

  ASSERT_TRUE(clipboard.SetPicture(picture));
  EXPECT_FALSE(clipboard.HasText());
  EXPECT_EQ(clipboard.GetPicture(), picture);
  const std::uint32_t reader = x11test::StartPeer(processes, folder.Path(), {"clip-picture", folder.File("seen")});
  ASSERT_NE(reader, 0u);
  SleepWhileRunning(reader);
  EXPECT_EQ(folder.Read("seen"), "3 2 ffff0000 ff00ff00 ff0000ff ff123456 80ffffff ff000000");

  EXPECT_FALSE(clipboard.SetPicture(Picture{2, 2, {1, 2, 3}}));  // pixels missing
  ASSERT_TRUE(clipboard.SetText("now text"));
  EXPECT_FALSE(clipboard.GetPicture());
  EXPECT_EQ(clipboard.GetText(), "now text");
}

}  // namespace
