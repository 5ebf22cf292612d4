// The Quick Wizards in the real editor beside the real LoomRun: the page of
// wizard buttons shows under its tab, and a wizard whose commands this
// desktop cannot play says what is missing instead of opening.
#include "tests/e2e/E2EFixture.h"

namespace {

class QuickWizardsE2E : public LoomRunE2E {};

TEST_F(QuickWizardsE2E, AVideoClipWizardSaysWhatIsMissingAndLeavesTheFileAlone) {
  WriteMacros({Macro("Hello", "Ctrl+Alt+H", kHelloScript)});
  const platform::Hwnd editor = StartWithEditor();
  ASSERT_NE(editor, platform::kNoWindow);
  const std::string before = ReadText(home_.File("KLOOM.KLX"));
  Activate(editor);
  Key("alt+q");
  testing_x11::WaitFor([] { return false; }, 400);
  Shot("quick-wizards-page");
  Key("alt+w");
  testing_x11::WaitFor([] { return false; }, 400);
  Key("y");
  const platform::Hwnd warning = WindowNamed("^Warning$");
  ASSERT_NE(warning, platform::kNoWindow) << "no warning for the video clip wizard";
  Shot("quick-wizards-video-missing");
  Activate(warning);
  Key("Return");
  EXPECT_TRUE(testing_x11::WaitFor([] { return WindowNamed("^Warning$", 0) == platform::kNoWindow; }, kWaitMs));
  EXPECT_EQ(ReadText(home_.File("KLOOM.KLX")), before);
}

}  // namespace
