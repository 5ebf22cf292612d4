// The wizard's desktop-touching page handlers on the real desktop: the
// running-program list comes from /proc (this test program among them) and
// the wave test plays a real file through the desktop's sound player or says
// the file is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/wizard/QuickWiz.h"
#include "platform/x11/X11Desktop.h"
#include "tests/editor/main/LinkFixture.h"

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

}  // namespace
}  // namespace editor::wizard
