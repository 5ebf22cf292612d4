// The sweepstakes aid on the real desktop: started as the Quick Wizard
// starts it, it appears without taking the focus from the window the user
// types into, and its "&Done" ends the capture with WM_USER+4 to the
// wizard's window; it refuses to start any other way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <cstdlib>
#include <memory>
#include <vector>

#include "RecorderWindow.h"
#include "foundation/CommandCodes.h"
#include "platform/x11/X11Desktop.h"
#include "tests/support/TempFolder.h"

namespace {

class EntryAidE2E : public ::testing::Test {
 protected:
  EntryAidE2E() {
    ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    ::setenv("KEYLOOM_CONFIG", config_.Path().c_str(), 1);
    app_ = std::make_unique<QApplication>(argc_, argv_);
    desktop_ = std::make_unique<platform::x11::X11Desktop>();
    wizard_ = desktop_->Windows().CreateMessageWindow(
        "TQuickWiz", [this](platform::Hwnd, std::uint32_t msg, platform::WParam, platform::LParam) {
          received_.push_back(msg);
          return platform::LResult{0};
        });
  }
  ~EntryAidE2E() override {
    aid_.kill();
    aid_.waitForFinished(2000);
    desktop_.reset();
    app_.reset();
    for (const char* v : {"XDG_RUNTIME_DIR", "KEYLOOM_CONFIG"}) ::unsetenv(v);
  }
  // The first mapped window whose title matches, or "".
  static std::string Search(const char* name) {
    return Xdotool({"search", "--onlyvisible", "--name", name}).split('\n').first().toStdString();
  }
  static QByteArray Xdotool(const QStringList& args) {
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(5000);
    return p.readAllStandardOutput().trimmed();
  }

  int argc_ = 1;
  char name_[8] = "e2e";
  char* argv_[2] = {name_, nullptr};
  testsupport::TempFolder runtime_, config_;
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<platform::x11::X11Desktop> desktop_;
  platform::Hwnd wizard_ = platform::kNoWindow;
  std::vector<std::uint32_t> received_;
  QProcess aid_;
};

TEST_F(EntryAidE2E, DoneEndsTheCaptureOfTheWizardThatStartedIt) {
  testing_x11::RecorderWindow form;
  form.setWindowTitle("E2E Entry Form");
  ASSERT_TRUE(form.ShowFocused());
  aid_.start(KEYLOOM_ENTRYAID, {QString::fromUtf8(foundation::kEntryAidArg.data(), 3), QString::number(wizard_)});
  ASSERT_TRUE(aid_.waitForStarted(5000));
  // Found once it is mapped: the window manager has decided on the focus by then.
  std::string found;
  ASSERT_TRUE(testing_x11::WaitFor([&] { return !(found = Search("^Keyloom Sweepstakes Entry$")).empty(); }, 10000))
      << "no instructions window";
  const QString aid = QString::fromStdString(found);
  // What the user types goes on reaching the entry form.
  EXPECT_TRUE(form.isActiveWindow());
  ASSERT_EQ(QProcess::execute("xdotool", {"type", "ab"}), 0);
  EXPECT_TRUE(testing_x11::WaitFor([&] { return form.Text == "ab"; }, 5000)) << form.Text;
  EXPECT_TRUE(received_.empty());

  // The user brings the window up and presses its button.
  ASSERT_TRUE(testing_x11::WaitFor(
      [&] {
        QProcess::execute("xdotool", {"windowactivate", "--sync", aid});
        return Xdotool({"getwindowfocus", "-f"}) == aid.toUtf8();
      },
      10000))
      << "the aid never took the focus";
  ASSERT_EQ(QProcess::execute("xdotool", {"key", "alt+d"}), 0);
  EXPECT_TRUE(desktop_->Windows().PumpUntil([&] { return !received_.empty(); }, 10000));
  EXPECT_EQ(received_, std::vector<std::uint32_t>{foundation::kCaptureEndMessage});
  EXPECT_TRUE(testing_x11::WaitFor([&] { return aid_.state() == QProcess::NotRunning; }, 10000)) << "the aid goes";
  EXPECT_EQ(aid_.exitCode(), 0);
}

TEST_F(EntryAidE2E, AnyOtherStartIsRefused) {
  const std::vector<QStringList> starts = {
      {},
      {"KLW"},
      {"XYZ", QString::number(wizard_)},
      {"KLW", "12x"},
      {"KLW", "0"},
      {"KLW", "99999999999999999999999"},
  };
  for (const QStringList& args : starts) {
    SCOPED_TRACE(args.join(' ').toStdString());
    QProcess p;
    p.start(KEYLOOM_ENTRYAID, args);
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_NE(p.readAllStandardError().indexOf("only the Quick Wizard starts this program"), -1);
  }
  EXPECT_TRUE(received_.empty());
}

}  // namespace
