// System settings on a real X server: what the player's commands change is
// what the server then reports.
#include <gtest/gtest.h>

#include <QApplication>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>

#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Sound.h"
#include "platform/x11/X11System.h"
#include "tests/x11/X11TestSupport.h"

namespace {

using namespace platform;

// Changes settings through the desktop's service interface, then checks the effect by a second
// route: the X11 class's own queries, or a separate X connection in the test of mode sizes. gtest
// builds a new fixture, and with it a new desktop, for each test, but the X server is shared, so
// whatever a test sets there outlives it. Tests that depend on what the server offers skip
// themselves when it is absent. Services expected to be missing must answer with a refusal or an
// error code.
class SystemX11Test : public x11test::DesktopFixture {
 protected:
  // The tests need RepeatRate and ScreenSaveTimeout, which they reach only through this downcast.
  // static_cast checks nothing at run time, so the desktop must really hold an X11System.
  x11::X11System& System() { return static_cast<x11::X11System&>(desktop.System()); }

  // Constructed after the base fixture and destroyed before it, so the settings path exists for
  // the desktop's whole life.
  x11::X11Desktop desktop{{settings.Path()}};
};

TEST_F(SystemX11Test, KeyRepeatFollowsDelayAndSpeed) {
  unsigned delay0 = 0, interval0 = 0;
  ASSERT_TRUE(System().RepeatRate(delay0, interval0));
  // The expected values fit a delay of 250 ms times (Delay + 1), and a rate rising evenly from 2.5
  // to 30 repeats a second: speed 15 gives about 15.8 a second, so 63 ms.
  const struct {
    int Delay, Speed;
    unsigned DelayMs, IntervalMs;
  } cases[] = {{0, 0, 250, 400}, {3, 31, 1000, 33}, {1, 15, 500, 63}};
  for (const auto& c : cases) {
    EXPECT_TRUE(desktop.System().SetKeyboardDelay(c.Delay));
    EXPECT_TRUE(desktop.System().SetKeyboardSpeed(c.Speed));
    unsigned delay = 0, interval = 0;
    ASSERT_TRUE(System().RepeatRate(delay, interval));
    EXPECT_EQ(delay, c.DelayMs) << c.Delay;
    EXPECT_EQ(interval, c.IntervalMs) << c.Speed;
  }
  // One past the highest values accepted above, 3 and 31.
  EXPECT_FALSE(desktop.System().SetKeyboardDelay(4));
  EXPECT_FALSE(desktop.System().SetKeyboardSpeed(32));
}

TEST_F(SystemX11Test, TheScreenSaverTimeOutAndSwitch) {
  ASSERT_TRUE(desktop.System().SetScreenSaveTimeout(300));
  EXPECT_EQ(System().ScreenSaveTimeout(), 300);
  EXPECT_TRUE(desktop.System().ScreenSaveActive());
  ASSERT_TRUE(desktop.System().SetScreenSaveActive(false));
  EXPECT_FALSE(desktop.System().ScreenSaveActive());
  // Starting the saver must succeed even though it has just been switched off.
  EXPECT_TRUE(desktop.System().StartScreenSaver());
  desktop.System().SetScreenSaveTimeout(600);
}

TEST_F(SystemX11Test, DisplayModesComeFromTheServer) {
  std::vector<DisplayMode> modes = desktop.System().DisplayModes();
  if (modes.empty()) GTEST_SKIP() << "this X server lists no display modes";
  EXPECT_GT(modes[0].Width, 0);
  EXPECT_GT(modes[0].BitsPerPixel, 0);
  EXPECT_EQ(desktop.System().ChangeDisplayMode(modes[0], true), DisplayChange::Done);
  // Only the width differs from a mode that was just accepted, so the refusal can come from
  // nothing else.
  DisplayMode none = modes[0];
  none.Width = 12345;
  EXPECT_EQ(desktop.System().ChangeDisplayMode(none, true), DisplayChange::BadMode);
}

// The screen follows the mode both ways: a smaller mode leaves no band of
// screen beyond the output, and the larger one gets its room back. The test
// gives the output a smaller mode of its own (a virtual server has one) and
// takes it away again.
TEST_F(SystemX11Test, TheScreenTakesTheSizeOfTheModeChosen) {
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const Window root = DefaultRootWindow(d);
  // Asks the server each time. DisplayWidth and DisplayHeight would return what Xlib stored when
  // the connection opened, not the size after a mode change.
  auto screenSize = [&] {
    Window r = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    XGetGeometry(d, root, &r, &x, &y, &w, &h, &border, &depth);
    return std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
  };
  XRRScreenResources* res = XRRGetScreenResourcesCurrent(d, root);
  ASSERT_NE(res, nullptr);
  XRROutputInfo* output = nullptr;
  RROutput outputId = 0;
  // Takes the first output driven by a CRTC and keeps its info until the end of the test; the
  // others are freed at once.
  for (int i = 0; i < res->noutput && !output; ++i) {
    XRROutputInfo* o = XRRGetOutputInfo(d, res, res->outputs[i]);
    if (o && o->crtc) {
      output = o;
      outputId = res->outputs[i];
    } else if (o) {
      XRRFreeOutputInfo(o);
    }
  }
  if (!output) GTEST_SKIP() << "this X server has no lit output";
  XRRCrtcInfo* crtc = XRRGetCrtcInfo(d, res, output->crtc);
  ASSERT_NE(crtc, nullptr);
  const auto large = screenSize();
  const DisplayMode largeMode{static_cast<int>(crtc->width), static_cast<int>(crtc->height),
                              DefaultDepth(d, DefaultScreen(d)), 0};
  // The rest assumes that this one CRTC covers the whole screen. With two outputs side by side the
  // test stops here, before it has changed anything.
  ASSERT_EQ(large, std::make_pair(largeMode.Width, largeMode.Height));
  // 640x480 at 60 Hz.
  char name[] = "keyloom-640x480";
  XRRModeInfo info{};
  info.width = 640;
  info.height = 480;
  // 25175000 / (800 * 525) gives about 59.94 frames a second.
  info.dotClock = 25175000;
  info.hSyncStart = 656;
  info.hSyncEnd = 752;
  info.hTotal = 800;
  info.vSyncStart = 490;
  info.vSyncEnd = 492;
  info.vTotal = 525;
  info.name = name;
  info.nameLength = static_cast<unsigned>(std::strlen(name));
  const RRMode small = XRRCreateMode(d, root, &info);
  // An output accepts only modes on its own list, so creating the mode is not enough. The XSync
  // makes sure the server has processed this before the desktop, on its own connection, looks for
  // the mode.
  XRRAddOutputMode(d, outputId, small);
  XSync(d, False);
  // Whatever happens, the server is left as it was found.
  const RRMode original = crtc->mode;
  const auto restore = [&] {
    // Fetched anew because the server refuses a CRTC change whose configuration timestamp is out
    // of date, and res dates from before the mode was added.
    XRRScreenResources* now = XRRGetScreenResourcesCurrent(d, root);
    XRRSetCrtcConfig(d, now, output->crtc, CurrentTime, crtc->x, crtc->y, original, crtc->rotation, crtc->outputs,
                     crtc->noutput);
    XRRSetScreenSize(d, root, large.first, large.second, DisplayWidthMM(d, DefaultScreen(d)),
                     DisplayHeightMM(d, DefaultScreen(d)));
    // The order matters: a mode can leave the output only when the CRTC no longer shows it, and
    // can be destroyed only when no output lists it.
    XRRDeleteOutputMode(d, outputId, small);
    XRRDestroyMode(d, small);
    XSync(d, False);
    XRRFreeScreenResources(now);
  };

  const struct {
    DisplayMode Mode;
    const char* What;
  } cases[] = {{{640, 480, largeMode.BitsPerPixel, 0}, "smaller"}, {largeMode, "back to the larger"}};
  // The checks inside are EXPECT, not ASSERT, so a failure still goes on to restore().
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(desktop.System().ChangeDisplayMode(c.Mode, false), DisplayChange::Done);
    EXPECT_EQ(screenSize(), std::make_pair(c.Mode.Width, c.Mode.Height));
  }
  restore();
  EXPECT_EQ(screenSize(), large);
  // Freed only now, since restore() reads both crtc and output.
  XRRFreeCrtcInfo(crtc);
  XRRFreeOutputInfo(output);
  XRRFreeScreenResources(res);
  XCloseDisplay(d);
}

TEST_F(SystemX11Test, WhatLinuxLacksIsRefused) {
  EXPECT_FALSE(desktop.System().SetBorderWidth(3));
  EXPECT_FALSE(desktop.System().SetWallpaper({"/tmp/a.png"}));
  EXPECT_FALSE(desktop.System().WallpaperAvailable());
  EXPECT_FALSE(desktop.System().ArrangeWindows(Arrangement::Cascade));
  EXPECT_FALSE(desktop.System().RunShellFunction(ShellFunction::FindComputer));
  EXPECT_FALSE(desktop.DialUp().Available());
  EXPECT_EQ(desktop.NetworkDrives().AddConnection({"X:", "//s/d"}, "", "", false), neterr::NoNetwork);
  EXPECT_FALSE(desktop.NetworkDrives().Available());
  EXPECT_TRUE(desktop.CdAudio().CdDrives().empty());
  EXPECT_FALSE(desktop.CdAudio().Available());
  EXPECT_FALSE(desktop.Video().Available());
  EXPECT_TRUE(desktop.Mail().Available());
  EXPECT_EQ(desktop.Media().PlaySoundFile(settings.File("none.wav"), true), SoundResult::NoSound);
  // Has the RIFF and WAVE marks in the right places but no format or data chunk after them.
  settings.Write("not.wav", "RIFF....WAVEnothing");
  EXPECT_EQ(desktop.Media().PlaySoundFile(settings.File("not.wav"), false), SoundResult::NoSound);
  // A mixer without a sound card answers with an error code, never a crash.
  MixerService::Handle h = 0;
  std::uint32_t e = desktop.Mixer().Open(-2, kNoWindow, h);
  if (e == mmerr::NoError) desktop.Mixer().Close(h);
  else EXPECT_EQ(e, mmerr::NoDriver);
}

TEST_F(SystemX11Test, ASoundPlaysOnItsDeviceAndFailsWithoutOne) {
  // A tenth of a second of 8 kHz mono silence.
  const std::uint32_t bytes = 1600;
  // The low n bytes of v, lowest first, as WAV headers store numbers: le(1600, 4) gives 40 06 00
  // 00 in hex.
  auto le = [](std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
  };
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
  // data header make 36, plus the samples. 16000 is bytes a second, and the 2 after it bytes a
  // sample frame.
  settings.Write("tick.wav", "RIFF" + le(36 + bytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
                                 le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(bytes, 4) + std::string(bytes, '\0'));
  const std::string tick = settings.File("tick.wav");
  x11::X11Sound null("null");
  EXPECT_EQ(null.PlaySoundFile(tick, true), SoundResult::Played);
  EXPECT_EQ(null.PlaySoundFile(tick, false), SoundResult::Played);
  // No device: the sound fails (for the player to report), a missing file still plays nothing.
  x11::X11Sound deaf("keyloom-no-such-device");
  EXPECT_EQ(deaf.PlaySoundFile(tick, true), SoundResult::Failed);
  EXPECT_EQ(deaf.PlaySoundFile(settings.File("none.wav"), false), SoundResult::NoSound);
}

}  // namespace
