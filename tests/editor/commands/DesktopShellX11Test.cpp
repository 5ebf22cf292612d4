// The desktop dialog on a real X server: this desktop has what its shell
// commands need, so every choice is offered and no warning comes first.
#include <gtest/gtest.h>

#include "editor/commands/Bridges.h"
#include "editor/commands/SystemDialogs.h"
#include "forms/Forms.h"
#include "platform/x11/X11Desktop.h"
#include "tests/support/TestHost.h"
#include "tests/x11/X11TestSupport.h"

namespace editor::commands {
namespace {

class DesktopShellX11Test : public x11test::DesktopFixture {
 protected:
  platform::x11::X11Desktop desktop{{settings.Path()}};
  forms::TestHost host;
  forms::Context context{desktop, host};
};

TEST_F(DesktopShellX11Test, EveryChoiceIsOfferedAndTheLineIsMadeWithoutAWarning) {
  bool allOffered = false;
  host.OnModal<TDoRecycle>([&](TDoRecycle& d) {
    allOffered = true;
    for (forms::RadioButton* button : d.Buttons()) allOffered = allOffered && button->Enabled();
    d.OkButton.Click();
  });
  const std::optional<script::ScriptLine> line = RunBridge({context, nullptr, 69, nullptr});
  EXPECT_TRUE(allOffered);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(script::GetText(*line), "<MINIDESK>");
  EXPECT_TRUE(host.Messages().empty());
}

}  // namespace
}  // namespace editor::commands
