// The system dialogs on a real X server: the display-mode list is the
// server's own (XRandR) modes, in the order the player numbers them; the
// desktop has what the shell commands need.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "editor/commands/Bridges.h"
#include "editor/commands/SystemDialogs.h"
#include "forms/Forms.h"
#include "platform/x11/X11Desktop.h"
#include "tests/support/TestHost.h"
#include "tests/x11/X11TestSupport.h"

// Last: Xlib's macros would rename parts of the headers above.
#include <X11/Xlib.h>

namespace editor::commands {
namespace {

class ScreenModeX11Test : public x11test::DesktopFixture {
 protected:
  platform::x11::X11Desktop desktop{{settings.Path()}};
  forms::TestHost host;
  forms::Context context{desktop, host};
};

TEST_F(ScreenModeX11Test, TheListIsTheServersModesAndTheTokenNamesOne) {
  Display* dpy = XOpenDisplay(nullptr);
  ASSERT_NE(dpy, nullptr);
  const int screen = DefaultScreen(dpy);
  const int width = DisplayWidth(dpy, screen), height = DisplayHeight(dpy, screen), depth = DefaultDepth(dpy, screen);
  XCloseDisplay(dpy);

  const std::vector<platform::DisplayMode> modes = desktop.System().DisplayModes();
  ASSERT_FALSE(modes.empty()) << "the server lists no modes through XRandR";
  std::vector<std::string> expected;
  for (const platform::DisplayMode& m : modes) expected.push_back(DisplayModeText(m));

  TDoScreen dlg(context);
  dlg.UseDefaults = true;
  std::vector<std::string> shown;
  host.OnModal<TDoScreen>([&](TDoScreen& d) {
    shown = d.SettingBox.Items();
    d.OkButton.Click();
  });
  dlg.ShowModal();
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(dlg.TokenText, "<SCREEN:000>");
  // The screen the server shows now is one of the modes listed, with colours from its depth.
  char entry[96];
  std::snprintf(entry, sizeof entry, "%4d x %4d  %llu Colors  ", width, height,
                static_cast<unsigned long long>(1ull << depth));
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const std::string& s) { return s.rfind(entry, 0) == 0; }))
      << entry;
  // The mode the token names is one the server would switch to.
  EXPECT_EQ(desktop.System().ChangeDisplayMode(modes[0], true), platform::DisplayChange::Done);
}

// Every choice of the desktop dialog is offered, and no warning comes first.
using DesktopShellX11Test = ScreenModeX11Test;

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
