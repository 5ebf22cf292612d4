/*
 * Runs macro tokens for display, session, sound, CD and video commands against a simulated desktop
 * and compares what they leave behind. A script goes through Run, or straight to RunSystemCommand,
 * and the tests then read the recorded service calls, the messages the player was asked to show,
 * and the state of the devices or the player. Desktop, player and state last for a whole test, so
 * device changes carry over from one case of a table to the next. Where a table compares calls or
 * messages, that record is cleared before each case.
 */
#include <gtest/gtest.h>

#include "player/TDoPlayAVI.h"
#include "tests/player/CommandHostFixture.h"

namespace player {
namespace {

using platform::DisplayChange;
using platform::DisplayMode;
using platform::SessionEnd;

// Sets up what the tokens refer to. Display modes are numbered from 0 in this order, so
// <SCREEN:001> means 800x600 and 003 is past the end; TextVariable1 is what %T1% becomes in a
// script.
class SystemCommandsTest : public CommandTest {
 protected:
  SystemCommandsTest() {
    auto& sys = desktop.Devices().System;
    sys.Modes = {{640, 480, 8, 60}, {800, 600, 16, 60}, {1024, 768, 32, 75}};
    sys.Printers = {"Laser", "Ink Jet"};
    player.TextVariable1 = "from-var";
  }
};

// A script, the service calls it must make in order, and the position where the play goes on after
// the token.
struct TokenCase {
  std::string Script;
  std::vector<std::string> Calls;
  std::size_t Next = 0;  // 0: the whole script
};

TEST_F(SystemCommandsTest, EachTokenMakesItsServiceCall) {
  // <SCREEN> tries a mode before setting it, and its case ends at 12, the token's length, leaving
  // the "x" unread. <SSTIME:05> gives minutes and the service takes seconds: 5 * 60 = 300. The
  // three ways to end the machine's session ask MayEndSession first, while <LOGOFF> does not. In
  // <CPRUN:a;b $(x):2> the characters a shell would act on reach the service unchanged.
  const TokenCase cases[] = {
      {"<SCREEN:001>x", {"ChangeDisplayMode 800x600x16@60 test", "ChangeDisplayMode 800x600x16@60 set"}, 12},
      {"<KEYDEL:2>", {"SetKeyboardDelay 2"}},
      {"<KEYSPD:31>", {"SetKeyboardSpeed 31"}},
      {"<SSTIME:05>", {"SetScreenSaveTimeout 300"}},
      {"<WBSIZE:03>", {"SetBorderWidth 3"}},
      {"<SSON>", {"StartScreenSaver"}},
      {"<SSOFF>", {"SetScreenSaveActive 0"}},
      {"<WALLT:/pics/a.png>", {"SetWallpaper /pics/a.png 0 0 0"}},
      {"<WALLC:%T1%.png>", {"SetWallpaper from-var.png 1 0 0"}},
      {"<WALLS:b.png>", {"SetWallpaper b.png 2 0 0"}},
      {"<WALLP:0012,0034c.png>", {"SetWallpaper c.png 3 12 34"}},
      {"<DEFPRT:Ink Jet>", {"SetDefaultPrinter Ink Jet"}},
      {"<EXPLORE:/home/%T1%>", {"ExploreFolder /home/from-var"}},
      {"<CPOPEN>", {"OpenControlPanel"}},
      {"<CPRUN:display:1>", {"OpenControlPanel display 1"}},
      {"<CPRUN:a;b $(x):2>", {"OpenControlPanel a;b $(x) 2"}},
      {"<LOGOFF>", {"EndSession LogOff"}},
      {"<REBOOT>", {"MayEndSession Reboot", "EndSession Reboot"}},
      {"<SHUTDOWN>", {"MayEndSession Shutdown", "EndSession Shutdown"}},
      {"<POWEROFF>", {"MayEndSession PowerOff", "EndSession PowerOff"}},
      {"<CASCDESK>", {"ArrangeWindows Cascade"}},
      {"<TILHDESK>", {"ArrangeWindows TileHorizontal"}},
      {"<TILVDESK>", {"ArrangeWindows TileVertical"}},
      {"<EMPTYBIN>", {}},
      {"<BEEP>", {"Beep"}},
      {"<MINIDESK>", {"RunShellFunction 4"}},
      {"<UNDOCK>", {"RunShellFunction 7"}},
      {"<RUNRP>", {"RunShellFunction 11"}},
      {"<EXPCP>", {"ExploreSpecialFolder 3"}},
      {"<EXPRB>", {"ExploreSpecialFolder 10"}},
      {"<EXPUD>", {"ExploreSpecialFolder 5"}},
  };
  for (const TokenCase& c : cases) {
    desktop.Effects().Clear();
    CommandResult r = Run(c.Script);
    EXPECT_EQ(Calls(), c.Calls) << c.Script;
    EXPECT_EQ(r.End, CommandEnd::Continue) << c.Script;
    EXPECT_EQ(r.Next, c.Next ? c.Next : c.Script.size()) << c.Script;
  }
  EXPECT_TRUE(player.Shown.empty()) << player.Shown.front();
  // Left by the <SCREEN:001> and <DEFPRT:Ink Jet> cases: the simulated devices really changed,
  // beyond logging the calls.
  EXPECT_EQ(desktop.Devices().System.Current, (DisplayMode{800, 600, 16, 60}));
  EXPECT_EQ(desktop.Devices().System.DefaultPrinter, "Ink Jet");
}

TEST_F(SystemCommandsTest, RefusalsAreReportedWithTheirCaptions) {
  auto& sys = desktop.Devices().System;
  // Answers are set by mode number: 1 switches but wants a restart, 2 fails, and 3 needs no answer
  // because no such mode exists. "laser" is refused since printer names are compared with their
  // case, and <SSON> with the screen saver turned off does nothing and says nothing.
  sys.ModeAnswers[1] = DisplayChange::RestartNeeded;
  sys.ModeAnswers[2] = DisplayChange::BadMode;
  sys.ScreenSaveActive = false;
  const struct {
    std::string Script;
    ShownMessage Shown;  // empty caption: nothing shown
  } cases[] = {
      {"<SCREEN:003>",
       {"DoAMessage", "Macro Execution Error",
        "The specified Screen Display Settings does not exist on this computer."}},
      {"<SCREEN:001>",
       {"DoAMessage", "Warning", "System must be rebooted before new display settings take effect."}},
      {"<SCREEN:002>",
       {"DoAMessage", "Macro Execution Error",
        "The attempt to switch to the specified Screen Display Settings failed."}},
      {"<DEFPRT:laser>",
       {"DoAMessage", "Macro Execution Error", "The specified Default Printer does not exist on this computer."}},
      {"<SSON>", {}},
  };
  for (const auto& c : cases) {
    player.Shown.clear();
    Run(c.Script);
    if (c.Shown.Caption.empty())
      EXPECT_TRUE(player.Shown.empty()) << c.Script;
    else
      EXPECT_EQ(player.Shown, std::vector<ShownMessage>{c.Shown}) << c.Script;
  }
  EXPECT_FALSE(sys.ScreenSaverRunning);
  EXPECT_TRUE(sys.Printers.size() == 2 && sys.DefaultPrinter.empty());
}

TEST_F(SystemCommandsTest, AUserTheSessionManagerRefusesCannotShutDown) {
  // Logging off is still allowed, but not shutting down. The refused MayEndSession stops the
  // command before EndSession, without a message.
  desktop.Devices().System.SessionEndsAllowed = {SessionEnd::LogOff};
  Run("<SHUTDOWN>");
  EXPECT_EQ(Calls(), std::vector<std::string>{"MayEndSession Shutdown"});
  EXPECT_TRUE(desktop.Devices().System.SessionEnded.empty());
  EXPECT_TRUE(player.Shown.empty());
}

TEST_F(SystemCommandsTest, WithoutTheShellFunctionsEachReportsUnderItsOwnName) {
  desktop.Devices().System.ShellFunctions = false;
  player.logErrors = true;
  const std::string text =
      "This function requires Windows 98 or NT.  Vevu requires Windows 95 that has Internet Explore 4.0 or greater "
      "installed. It appears that your system does not meet these requirements.";
  Run("<UNDOCK>");
  Run("<EXPFT>");
  EXPECT_EQ(player.Shown, (std::vector<ShownMessage>{{"DoAMessage", "Eject PC Error", text},
                                                     {"DoAMessage", "Open Explorer Error", text}}));
  ASSERT_EQ(player.ErrorLog.size(), 2u);
  // A log entry is the caption, a full stop and the text, cut to 255 characters; this one is
  // shorter and stays whole.
  EXPECT_EQ(player.ErrorLog[0], ("Eject PC Error. " + text).substr(0, 255));
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SystemCommandsTest, ADesktopWithoutTheFacilitiesReportsThroughTheSameMessages) {
  // The services a real Linux desktop lacks refuse every call.
  struct Bare : platform::sim::Program {
    using Program::Program;
    // Just these two services are replaced; the rest still come from the simulated program. The
    // player below is built on this one, so its messages land in p.Shown and not in the fixture's
    // player.
    platform::SystemService& System() override { return platform::NoSystem(); }
    platform::VideoService& Video() override { return platform::NoVideo(); }
  } bare(desktop, 999, "LoomRun");
  TestPlayer p(bare, context, dir.Path());
  RunSystemCommand(p, state, "<SCREEN:000>", 0);
  RunSystemCommand(p, state, "<DEFPRT:Laser>", 0);
  RunSystemCommand(p, state, "<UNDOCK>", 0);
  RunSystemCommand(p, state, "<AVI:clip.avi>", 0);
  RunSystemCommand(p, state, "<KEYDEL:1>", 0);  // failures of the settings calls are not reported
  // Five commands ran but four messages are due, as <KEYDEL> fails silently.
  ASSERT_EQ(p.Shown.size(), 4u);
  EXPECT_EQ(p.Shown[0].Text, "The specified Screen Display Settings does not exist on this computer.");
  EXPECT_EQ(p.Shown[1].Text, "The specified Default Printer does not exist on this computer.");
  EXPECT_EQ(p.Shown[2].Caption, "Eject PC Error");
  EXPECT_EQ(p.Shown[3], (ShownMessage{"DoAMessage", "Error", "Video clips cannot be played on this computer."}));
}

// --- sound volume ---

class VolumeTest : public CommandTest {
 protected:
  VolumeTest() { desktop.Devices().Mixers.push_back(platform::sim::Devices::StandardMixer()); }
  // Looks for the control among those of each destination line, then among those of its sources,
  // since the synthesizer's volume may sit on a source. An unknown id gives an empty list, which
  // fails the comparison.
  std::vector<std::uint32_t> Values(std::uint32_t control) {
    for (auto& line : desktop.Devices().Mixers[0].Destinations) {
      for (auto& c : line.Controls)
        if (c.Id == control) return c.Values;
      for (auto& s : line.Sources)
        for (auto& c : s.Controls)
          if (c.Id == control) return c.Values;
    }
    return {};
  }
  void Set(std::uint32_t control, std::vector<std::uint32_t> v) { desktop.Devices().ChangeControl(0, control, v); }
};

TEST_F(VolumeTest, VolumeBalanceAndToneMoveInTwentiethsOfTheRange) {
  // Up and down move both channels by one step and stop at the ends, but do nothing if either
  // channel is already at the end in that direction. Centre lifts both to the louder one. Left and
  // right first raise the quieter wanted side, up to the other: 29000 + 3276 is held at 30000. If
  // the wanted side is not the quieter, the other side drops instead: 5000 - 3276 = 1724. Tone
  // sets both values from the first, so {1000, 9} becomes 4276 twice.
  const struct {
    std::string Script;
    std::uint32_t Control;  // 1 speakers volume, 5 synthesizer volume, 3 treble, 4 bass
    std::vector<std::uint32_t> Before, After;
  } cases[] = {
      {"<AUDUP>", 1, {1000, 2000}, {4276, 5276}},          // step 65535 div 20 = 3276
      {"<AUDUP>", 1, {65535, 100}, {65535, 100}},          // one channel at the top: nothing changes
      {"<AUDUP>", 1, {64000, 65000}, {65535, 65535}},
      {"<AUDDOWN>", 1, {0, 30000}, {0, 30000}},
      {"<AUDDOWN>", 1, {3000, 30000}, {0, 26724}},
      {"<AUDOFF>", 1, {3000, 30000}, {0, 0}},
      {"<AUDON>", 1, {3000, 30000}, {65535, 65535}},
      {"<MIDIUP>", 5, {10, 10}, {3286, 3286}},
      {"<AUDCENTER>", 1, {1000, 3000}, {3000, 3000}},
      {"<AUDLEFT>", 1, {1000, 30000}, {4276, 30000}},
      {"<AUDLEFT>", 1, {30000, 1000}, {30000, 0}},
      {"<AUDRIGHT>", 1, {30000, 29000}, {30000, 30000}},   // never beyond the louder channel
      {"<MIDIRIGHT>", 5, {5000, 5000}, {1724, 5000}},
      {"<TREBUP>", 3, {1000, 9}, {4276, 4276}},
      {"<TREBDOWN>", 3, {0, 0}, {0, 0}},
      {"<BASSDOWN>", 4, {5000, 5000}, {1724, 1724}},
  };
  for (const auto& c : cases) {
    Set(c.Control, c.Before);
    desktop.RunFor(1);  // the mixer hears of it
    Run(c.Script);
    EXPECT_EQ(Values(c.Control), c.After) << c.Script << " from " << c.Before[0] << "," << c.Before[1];
  }
  EXPECT_TRUE(player.Shown.empty());
}

TEST_F(VolumeTest, MuteFollowsThePlayersOwnToggleNotTheDevice) {
  // The device is muted but the player's own flag is not, so the first <AUDMUTE> writes 1 again
  // and the second writes 0. A toggle read from the device would have unmuted it first.
  Set(2, {1});  // muted already
  Run("<AUDMUTE>");
  EXPECT_EQ(Values(2), std::vector<std::uint32_t>{1});
  EXPECT_TRUE(state.AudioMuted);
  Run("<AUDMUTE>");
  EXPECT_EQ(Values(2), std::vector<std::uint32_t>{0});
  Run("<MIDIMUTE>");
  EXPECT_EQ(Values(6), std::vector<std::uint32_t>{1});
}

TEST_F(VolumeTest, AMissingControlIsReported) {
  desktop.Devices().Mixers[0] = platform::sim::Devices::StandardMixer(false);
  // Taken after the mixer is replaced, because a reference into the old mixer's lists could be
  // left dangling by the assignment.
  auto& controls = desktop.Devices().Mixers[0].Destinations[0].Controls;
  controls.erase(controls.begin() + 2, controls.end());  // no treble, no bass
  Run("<MIDIUP>");
  Run("<MIDICENTER>");
  Run("<BASSUP>");
  Run("<TREBDOWN>");
  EXPECT_EQ(player.Shown,
            (std::vector<ShownMessage>{
                {"DoAMessage", "Macro Error", "MIDI volume control is not supported by your Audio Device."},
                {"DoAMessage", "Macro Error", "MIDI volume control is not supported by your Audio Device."},
                {"DoAMessage", "Macro Error", "Bass volume control is not supported by your Audio Device."},
                {"DoAMessage", "Macro Error", "Treble volume control is not supported by your Audio Device."}}));
}

TEST_F(VolumeTest, AFailingMixerIsReportedAndThePlayGoesOn) {
  Run("<AUDUP>");
  // Just the writing of values fails from here on. The first <AUDUP> worked, so the single message
  // belongs to the second; Next is 7, the length of "<AUDUP>", which leaves "rest" to be played.
  desktop.Devices().Mixers[0].Failures["SetValues"] = platform::mmerr::InvalHandle;
  CommandResult r = Run("<AUDUP>rest");
  EXPECT_EQ(r.Next, 7u);
  EXPECT_EQ(player.Shown, (std::vector<ShownMessage>{
                              {"DoAMessage", "Macro Error",
                               "Multimedia System Error 5 - Device handle is invalid in mixerSetControlDetails"}}));
}

// --- CD and video ---

TEST_F(CommandTest, CdCommandsOpenTheFirstCdDriveAndMoveByTracksAndSeconds) {
  auto& cd = desktop.Devices().Cd;
  // Though 'A' heads the list, E: is the drive that must be opened.
  cd.Drives = {'A', 'E', 'F'};
  cd.TrackSeconds = {200, 100, 300};
  // The order matters, as moves start from where the last one ended. From 2:1:30, 20 seconds more
  // make 110 in a track of 100, hence 3:0:10; 30 back from there is 20 before the end of track 2,
  // or 80 seconds, 2:1:20. <CDSTOP> and <CDEJECT> close the device, so the command after each
  // opens it again.
  const TokenCase cases[] = {
      {"<CDPLAY>", {"CdOpen E:", "CdPlay"}},
      {"<CDGOTO:02>", {"CdSeek 2:0:0:0", "CdPlay"}},
      {"<CDSTEP:090>", {"CdSeek 2:1:30:0", "CdPlay"}},
      {"<CDSTEP:020>", {"CdSeek 3:0:10:0", "CdPlay"}},   // past the end of track 2 into track 3
      {"<CDBACK:030>", {"CdSeek 2:1:20:0", "CdPlay"}},   // back into track 2
      {"<CDGOTO:01>", {"CdSeek 1:0:0:0", "CdPlay"}},
      {"<CDBACK:010>", {"CdSeek 1:0:0:0", "CdPlay"}},    // before the start: track 1, 0:00
      {"<CDPAUSE>", {"CdPause"}},
      {"<CDNEXT>", {"CdNext"}},
      {"<CDPREV>", {"CdPrev"}},
      {"<CDSTOP>", {"CdStop", "CdClose"}},
      {"<CDEJECT>", {"CdOpen E:", "CdEject", "CdClose"}},
      {"<CDCLOSE>", {"CdOpen E:", "CdCloseDoor"}},
  };
  for (const TokenCase& c : cases) {
    desktop.Effects().Clear();
    Run(c.Script);
    EXPECT_EQ(Calls(), c.Calls) << c.Script;
  }
  EXPECT_EQ(state.CDDrive, "E:");
}

TEST_F(CommandTest, VideoClipsPlayInTheirWindowOneAtATime) {
  desktop.Devices().Clips["clip.avi"] = {320, 240};
  int shows = 0;
  // Runs while the clip's window is up. The second clip asked for here must be refused because
  // VideoWindowOpen is set: shows stays 1, one message appears and no second VideoOpen is logged.
  // The client area is the clip's 320 by 240 with 31 more in height, 271.
  host.OnModal<TDoPlayAVI>([&](TDoPlayAVI& form) {
    ++shows;
    EXPECT_TRUE(state.VideoWindowOpen);
    EXPECT_EQ(form.ClientWidth(), 320);
    EXPECT_EQ(form.ClientHeight(), 271);
    // Another clip asked for while this one shows.
    RunSystemCommand(player, state, "<AVI:clip.avi>", 0);
    form.Close();
  });
  Run("<AVIE:clip.avi>");
  EXPECT_EQ(shows, 1);
  // The flag must fall when the window closes, or later clips would be refused as well.
  EXPECT_FALSE(state.VideoWindowOpen);
  EXPECT_EQ(player.Shown, (std::vector<ShownMessage>{{"DoAMessage", "Error", "AVI Player currently in use."}}));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"VideoOpen clip.avi", "VideoPlay toEnd", "VideoClose"}));
}

}  // namespace
}  // namespace player
