// System settings on a real X server: what the player's commands change is
// what the server then reports.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/x11/X11Desktop.h"
#include "platform/x11/X11Sound.h"
#include "platform/x11/X11System.h"
#include "tests/x11/X11TestSupport.h"

namespace {

using namespace platform;

class SystemX11Test : public x11test::DesktopFixture {
 protected:
  x11::X11System& System() { return static_cast<x11::X11System&>(desktop.System()); }

  x11::X11Desktop desktop{{settings.Path()}};
};

TEST_F(SystemX11Test, KeyRepeatFollowsDelayAndSpeed) {
  unsigned delay0 = 0, interval0 = 0;
  ASSERT_TRUE(System().RepeatRate(delay0, interval0));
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
  EXPECT_FALSE(desktop.System().SetKeyboardDelay(4));
  EXPECT_FALSE(desktop.System().SetKeyboardSpeed(32));
}

TEST_F(SystemX11Test, TheScreenSaverTimeOutAndSwitch) {
  ASSERT_TRUE(desktop.System().SetScreenSaveTimeout(300));
  EXPECT_EQ(System().ScreenSaveTimeout(), 300);
  EXPECT_TRUE(desktop.System().ScreenSaveActive());
  ASSERT_TRUE(desktop.System().SetScreenSaveActive(false));
  EXPECT_FALSE(desktop.System().ScreenSaveActive());
  EXPECT_TRUE(desktop.System().StartScreenSaver());
  desktop.System().SetScreenSaveTimeout(600);
}

TEST_F(SystemX11Test, DisplayModesComeFromTheServer) {
  std::vector<DisplayMode> modes = desktop.System().DisplayModes();
  if (modes.empty()) GTEST_SKIP() << "this X server lists no display modes";
  EXPECT_GT(modes[0].Width, 0);
  EXPECT_GT(modes[0].BitsPerPixel, 0);
  EXPECT_EQ(desktop.System().ChangeDisplayMode(modes[0], true), DisplayChange::Done);
  DisplayMode none = modes[0];
  none.Width = 12345;
  EXPECT_EQ(desktop.System().ChangeDisplayMode(none, true), DisplayChange::BadMode);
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
  auto le = [](std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
  };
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
