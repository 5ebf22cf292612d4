// The pickers on a real X server: titles read through EWMH in UTF-8, one
// holding ">" and one outside Windows-1252 listed but refused, and the
// programs of /proc named as the tray program names them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <memory>
#include <thread>
#include <unistd.h>

#include "base/Text1252.h"
#include "editor/commands/DialogEngine.h"
#include "editor/commands/Pickers.h"
#include "forms/Forms.h"
#include "platform/x11/X11Desktop.h"
#include "tests/support/TestHost.h"
#include "tests/x11/X11TestSupport.h"

namespace editor::commands {
namespace {

using PickersX11 = x11test::DesktopFixture;

// Polls `done` while the event loop runs, for up to 10 s.
bool Wait(const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
    QApplication::processEvents();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

const PickEntry* Find(const std::vector<PickEntry>& entries, const std::string& text) {
  for (const PickEntry& e : entries)
    if (e.Text == text) return &e;
  return nullptr;
}

TEST_F(PickersX11, TitlesComeThroughEwmhAndOnlyThoseAMacroCanHoldAreChosen) {
  platform::x11::X11Desktop desktop({settings.Path()});
  forms::TestHost host;
  forms::Context context(desktop, host);
  const std::string tag = "Keyloom picker " + std::to_string(getpid());
  // Titles as the windows carry them (UTF-8), and as the picker lists them (1252).
  const std::string plain = tag + " Gr\xC3\xBC\xC3\x9F" "e", plainShown = tag + " Gr\xFC\xDF" "e";
  const std::string close = tag + " a > b";
  const std::string outside = tag + " \xE6\x97\xA5\xE6\x9C\xAC", outsideShown = tag + " ??";
  std::vector<std::unique_ptr<QWidget>> windows;
  for (const std::string& title : {plain, close, outside}) {
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(QString::fromStdString(title));
    w->resize(200, 80);
    w->show();
    windows.push_back(std::move(w));
  }
  std::vector<PickEntry> entries;
  ASSERT_TRUE(Wait([&] {
    entries = RunningEntries(desktop, true);
    return Find(entries, plainShown) && Find(entries, close) && Find(entries, outsideShown);
  }));
  EXPECT_EQ(Find(entries, plainShown)->Refusal, "");
  EXPECT_EQ(Find(entries, close)->Refusal, CommandDialog::SplitMessage(">"));
  EXPECT_NE(Find(entries, outsideShown)->Refusal, "");

  // Through the dialog: each title is offered; only the plain one comes back.
  for (const auto& [shown, result] : {std::pair{plainShown, plainShown}, {close, std::string()},
                                      {outsideShown, std::string()}}) {
    SCOPED_TRACE(shown);
    host.ClearMessages();
    TDoSpecWind2 picker(context);
    picker.ListWindows = true;
    host.OnModal<TDoSpecWind2>([&](TDoSpecWind2& d) {
      int at = -1;
      for (int i = 0; i < d.ProgList.Count(); ++i)
        if (d.ProgList.Item(i) == shown) at = i;
      ASSERT_GE(at, 0);
      d.ProgList.SetItemIndex(at);
      d.OkButton.Click();
      if (d.ModalResult() == forms::mrNone) d.CancelButton.Click();
    });
    picker.ShowModal();
    EXPECT_EQ(picker.ResultText, result);
    EXPECT_EQ(host.Messages().empty(), !result.empty());
  }
}

TEST_F(PickersX11, ProgramsAreNamedAsTheProcessListNamesThem) {
  platform::x11::X11Desktop desktop({settings.Path()});
  std::string mine;
  for (const platform::ProcessInfo& p : desktop.Processes().ListProcesses())
    if (p.Pid == static_cast<std::uint32_t>(getpid())) mine = p.ExeName;
  ASSERT_FALSE(mine.empty());
  const std::vector<PickEntry> entries = RunningEntries(desktop, false);
  const PickEntry* found = Find(entries, mine);
  ASSERT_NE(found, nullptr) << mine;
  EXPECT_EQ(found->Refusal, "");
  // Sorted without regard to case.
  for (std::size_t i = 1; i < entries.size(); ++i)
    EXPECT_LE(base::UpperCase1252(entries[i - 1].Text), base::UpperCase1252(entries[i].Text));
}

}  // namespace
}  // namespace editor::commands
