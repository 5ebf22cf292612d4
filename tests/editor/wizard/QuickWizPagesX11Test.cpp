// The wizard's desktop-touching page handlers on the real desktop: the
// running-program list comes from /proc (this test program among them) and
// the wave test plays a real file through the desktop's sound player or says
// the file is missing, and a chord pressed in page 3's key field, by xdotool,
// is the field's alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QProcess>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/wizard/QuickWiz.h"
#include "platform/x11/X11Desktop.h"
#include "tests/editor/main/LinkFixture.h"
#include "tests/support/RecorderWindow.h"

namespace editor::wizard {
namespace {

class QuickWizPagesX11Test : public LinkFixture {
 protected:
  QuickWizPagesX11Test() { std::filesystem::create_directories(temp.File("config")); }
  TQuickWiz& Page(int page) {
    wiz.PanelOf(page).SetVisible(true);
    wiz.PanelOf(page).SetEnabled(true);
    return wiz;
  }

  platform::x11::X11Desktop real{{temp.File("config")}};
  forms::Context realContext{real, host};
  TQuickWiz wiz{realContext, *this};
};

TEST_F(QuickWizPagesX11Test, TheRunningProgramsComeFromTheSystem) {
  Page(8);
  wiz.Get<forms::RadioButton>("P8ProgPath").Click();
  wiz.Get<forms::Button>("P8Browse").Click();
  const std::vector<std::string> names = wiz.Items("P8ProgBox");
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").filename().string();
  EXPECT_NE(std::find(names.begin(), names.end(), self), names.end()) << self;
  EXPECT_TRUE(wiz.PanelOf(8).Visible());
}

TEST_F(QuickWizPagesX11Test, TheWaveTestPlaysAFileThatIsThereAndNamesOneThatIsNot) {
  Page(46);
  struct Case {
    std::string File;
    bool Missing;
  };
  temp.Write("tone.wav", std::string(44, '\0'));
  const Case cases[] = {{temp.File("tone.wav"), false}, {temp.File("none.wav"), true}};
  for (const Case& c : cases) {
    host.ClearMessages();
    wiz.Get<forms::Edit>("P46FName").SetText(c.File);
    wiz.Get<forms::Button>("Button4").Click();
    EXPECT_EQ(Boxes().size(), c.Missing ? 1u : 0u) << c.File;
  }
}

void Xdotool(const QStringList& args) { ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString(); }

void ClickOn(const forms::Control& c) {
  const QPoint p = c.Widget()->mapToGlobal(c.Widget()->rect().center());
  // xdotool's --sync waits for the pointer to move: when it is there already,
  // that wait runs to xdotool's own time-out.
  if (QCursor::pos() != p) Xdotool({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
  Xdotool({"click", "1"});
}

bool WaitFor(const std::function<bool()>& done) { return testing_x11::WaitFor(done, 5000); }

TEST_F(QuickWizPagesX11Test, AChordInTheKeyFieldIsTheFieldsAloneAndTabOrAClickLeavesIt) {
  // Page 3 of the first kind, after its hot-key choice: Alt+N would be Next.
  wiz.WizKind = 1;
  wiz.Show();
  ASSERT_TRUE(WaitFor([&] {
    QWindow* window = wiz.Dialog()->windowHandle();
    return window && window->isExposed() && QApplication::activeWindow() == wiz.Dialog();
  }));
  wiz.DoPanels();
  const auto at = std::find(wiz.PageList.begin(), wiz.PageList.end(), 3);
  ASSERT_NE(at, wiz.PageList.end());
  const int shown = wiz.CurPage;
  wiz.PagePos = static_cast<int>(at - wiz.PageList.begin()) + 1;
  wiz.CurPage = 3;
  wiz.ShowPanel(true, shown);
  ASSERT_EQ(wiz.CurPage, 3);
  auto& field = wiz.Get<forms::Edit>("P3HotKeyEntry");
  const struct {
    const char* Chord;
  } chords[] = {{"alt+n"}, {"alt+c"}, {"ctrl+alt+k"}};
  for (const auto& c : chords) {
    SCOPED_TRACE(c.Chord);
    ClickOn(field);
    ASSERT_TRUE(WaitFor([&] { return field.Focused(); }));
    Xdotool({"key", c.Chord});
    // Tab comes after the chord: once it has left the field, the chord has been handled.
    Xdotool({"key", "Tab"});
    ASSERT_TRUE(WaitFor([&] { return !field.Focused(); }));
    EXPECT_EQ(wiz.CurPage, 3);
    EXPECT_TRUE(wiz.Visible());
    EXPECT_EQ(wiz.ModalResult(), forms::mrNone);
  }
  // A click elsewhere leaves the field too.
  ClickOn(field);
  ASSERT_TRUE(WaitFor([&] { return field.Focused(); }));
  ClickOn(wiz.Get<forms::Control>("P3KeyList"));
  EXPECT_TRUE(WaitFor([&] { return wiz.Get<forms::Control>("P3KeyList").Focused(); }));
  // Away from the field the same chord is the window's again.
  Xdotool({"key", "alt+n"});
  EXPECT_TRUE(WaitFor([&] { return wiz.CurPage != 3; }));
}

}  // namespace
}  // namespace editor::wizard
