// Volume, video, CD and sound: each dialog's state → token or message and
// focus; the capability test over the simulated sound mixer; the alarm sound
// in the settings; and the script editor's bridges, line → dialog → line.
#include <filesystem>

#include "DialogFixture.h"
#include "editor/commands/Bridges.h"
#include "editor/commands/MediaDialogs.h"
#include "editor/script/ScriptLines.h"
#include "platform/sim/Effects.h"
#include "tests/editor/main/LinkFixture.h"
#include "tests/support/TempFolder.h"

namespace editor::commands::testing {
namespace {

// Both files go into a temporary folder because the dialogs refuse a path that does not exist, so
// the expected tokens are put together from Clip() and Ding() at run time. Their content is just
// "RIFF": the files need to exist, not to play.
class MediaDialogsTest : public DialogTest {
 protected:
  MediaDialogsTest() {
    temp.Write("clip.avi", "RIFF");
    // The folder is made before the file goes into it. The blanks in its name show that trimming a
    // typed path leaves the blanks inside it alone.
    std::filesystem::create_directories(temp.File("A Long Folder Name"));
    temp.Write("A Long Folder Name/ding.wav", "RIFF");
  }
  std::string Clip() const { return temp.File("clip.avi"); }
  std::string Ding() const { return temp.File("A Long Folder Name/ding.wav"); }

  testsupport::TempFolder temp;
};

// ------------------------------------------------------------------- volume

// The tokens of the twenty buttons, in the order of their kinds.
const std::vector<std::string> kVolumeTokens = {
    "<AUDOFF>",   "<AUDON>",    "<AUDUP>",   "<AUDDOWN>",  "<AUDMUTE>", "<AUDLEFT>",   "<AUDRIGHT>",
    "<AUDCENTER>", "<TREBUP>",  "<TREBDOWN>", "<MIDIOFF>",  "<MIDION>",  "<MIDIUP>",    "<MIDIDOWN>",
    "<MIDIMUTE>", "<MIDILEFT>", "<MIDIRIGHT>", "<MIDICENTER>", "<BASSUP>", "<BASSDOWN>"};

// The index ties three things together: button i of Buttons(), token i of kVolumeTokens and Kind i
// + 1. For i = 7 that is the eighth button, <AUDCENTER> and Kind 8, so moving an entry in one list
// alone makes this test fail.
TEST_F(MediaDialogsTest, VolumeEveryButtonBuildsItsTokenAndKind) {
  std::vector<Case<TDoVolume>> cases;
  for (std::size_t i = 0; i < kVolumeTokens.size(); ++i)
    cases.push_back({kVolumeTokens[i], [i](TDoVolume& d) { d.Buttons()[i]->SetChecked(true); }, kVolumeTokens[i]});
  RunTable<TDoVolume>(cases);
  for (std::size_t i = 0; i < kVolumeTokens.size(); ++i)
    Run<TDoVolume>(DefaultOpen<TDoVolume>, cases[i].State, {},
                   [i](TDoVolume& d) { EXPECT_EQ(d.Kind, static_cast<int>(i) + 1); });
}

TEST_F(MediaDialogsTest, VolumeDefaultsAndNoButton) {
  Run<TDoVolume>(DefaultOpen<TDoVolume>, {}, {}, [](TDoVolume& d) {
    EXPECT_EQ(d.TokenText, "<AUDOFF>");
    EXPECT_EQ(d.Kind, 1);
  });
  // No button checked: OK closes without a token.
  const Outcome none = Run<TDoVolume>([](TDoVolume&) {}, [](TDoVolume& d) { d.AudioOff.SetChecked(false); });
  // An empty token alone would not tell this from a refused OK, whose cases expect an empty token
  // too, so it takes Closed to show that the dialog went away.
  EXPECT_TRUE(none.Closed);
  EXPECT_EQ(none.Token, "");
}

// The capability box for the sound card the desktop has.
class VolumeCapabilityTest : public MediaDialogsTest {
 protected:
  // Makes a new dialog for each call, so the box reflects the mixers set up just before it.
  // Without clearing the messages first, the count of one would fail from the second call on.
  std::string Box() {
    host.ClearMessages();
    TDoVolume d(context);
    d.Button1.Click();
    EXPECT_EQ(host.Messages().size(), 1u);
    // EXPECT_EQ above does not leave the function, and ASSERT_EQ cannot be used in one that
    // returns a value, so this return keeps back() from being called on an empty list.
    if (host.Messages().empty()) return {};
    EXPECT_EQ(host.Messages().back().Caption, "Audio Device");
    return host.Messages().back().Text;
  }
};

// The whole text is compared in the first three steps, which fixes the order of the six lines and
// the "\n\r" after each, the last one included.
TEST_F(VolumeCapabilityTest, ListsEverySixControlsForEachCard) {
  using platform::sim::Devices;
  // No sound card: every line is there, each NOT supported.
  EXPECT_EQ(Box(),
            "Audio Volume and Balance Control NOT Supported.\n\rAudio Mute NOT Supported.\n\r"
            "Audio Treble NOT Supported.\n\rAudio Bass NOT Supported.\n\r"
            "MIDI Volume and Balance Control NOT Supported.\n\rMIDI Mute NOT Supported.\n\r");
  desktop.Devices().Mixers = {Devices::StandardMixer(true)};
  EXPECT_EQ(Box(),
            "Audio Volume and Balance Control Supported.\n\rAudio Mute Supported.\n\r"
            "Audio Treble Supported.\n\rAudio Bass Supported.\n\r"
            "MIDI Volume and Balance Control Supported.\n\rMIDI Mute Supported.\n\r");
  // Speakers without their tone controls, and no synthesizer.
  platform::sim::SimMixerDevice plain = Devices::StandardMixer(false);
  // A reference into plain, so the erase below changes the device itself. It has to come before
  // plain is copied into the mixer list; volume and mute stay, which shows that each control is
  // looked up separately.
  auto& controls = plain.Destinations.front().Controls;
  std::erase_if(controls, [](const platform::sim::SimMixerControl& c) {
    return c.Kind == platform::MixerControlKind::Treble || c.Kind == platform::MixerControlKind::Bass;
  });
  desktop.Devices().Mixers = {plain};
  EXPECT_EQ(Box(),
            "Audio Volume and Balance Control Supported.\n\rAudio Mute Supported.\n\r"
            "Audio Treble NOT Supported.\n\rAudio Bass NOT Supported.\n\r"
            "MIDI Volume and Balance Control NOT Supported.\n\rMIDI Mute NOT Supported.\n\r");
  // A card that fails while its controls are read still gets its box.
  desktop.Devices().Mixers = {Devices::StandardMixer(true)};
  desktop.Devices().Mixers[0].Failures["GetValues"] = platform::mmerr::Error;
  // MIDI Mute is the last of the six lines, so finding it shows that the text ran to its end.
  // Whether a control counts as supported when its values cannot be read is left open here.
  EXPECT_NE(Box().find("MIDI Mute"), std::string::npos);
}

// -------------------------------------------------------------------- video

std::vector<Case<TDoAVI>> AviCases(const std::string& clip) {
  auto path = [](std::string text, forms::RadioButton TDoAVI::*mode) {
    return [=](TDoAVI& d) {
      d.ProgPath.SetText(text);
      (d.*mode).SetChecked(true);
    };
  };
  const std::string missing = "Specified AVI File does not exist.  Please correct.";
  // The button picks the token's prefix: AVII, AVIE or AVI. The first row wraps the path in blanks
  // and expects them gone from the token. A text of blanks alone is refused with the same message
  // as a missing file, and the focus goes back to the path.
  return {
      {"play immediately", path("  " + clip + "  ", &TDoAVI::Immediate), "<AVII:" + clip + ">"},
      {"exit when done", path(clip, &TDoAVI::ExitDone), "<AVIE:" + clip + ">"},
      {"wait to play", path(clip, &TDoAVI::WaitPlay), "<AVI:" + clip + ">"},
      {"no file", path(clip + ".gone", &TDoAVI::Immediate), "", missing, At(&TDoAVI::ProgPath)},
      {"nothing typed", path("   ", &TDoAVI::ExitDone), "", missing, At(&TDoAVI::ProgPath)},
  };
}

TEST_F(MediaDialogsTest, AviTable) {
  RunTable<TDoAVI>(AviCases(Clip()));
  Limits<TDoAVI>(AviCases(Clip()));
  Run<TDoAVI>(DefaultOpen<TDoAVI>, [this](TDoAVI& d) { d.ProgPath.SetText(Clip()); }, {}, [this](TDoAVI& d) {
    EXPECT_EQ(d.TokenText, "<AVII:" + Clip() + ">");
    EXPECT_EQ(d.Kind, 1);
    EXPECT_EQ(d.FilePath, Clip());
  });
}

// ----------------------------------------------------------------------- CD

std::vector<Case<TDoCDRom>> CdCases() {
  auto numbered = [](forms::RadioButton TDoCDRom::*button, std::string number) {
    return [=](TDoCDRom& d) {
      (d.*button).SetChecked(true);
      // Typed after the button is checked, because the button sets how many characters the edit
      // takes: with a limit of two still in force, "120" for a step would be cut to "12".
      d.Track.SetText(number);
    };
  };
  const std::string badTrack = "Invalid track number specified.  Please correct.";
  const std::string badSeconds = "Invalid seconds specified.  Please correct.";
  std::vector<Case<TDoCDRom>> cases;
  const std::pair<forms::RadioButton TDoCDRom::*, std::string> plain[] = {
      {&TDoCDRom::CDPlay, "<CDPLAY>"},   {&TDoCDRom::CDStop, "<CDSTOP>"},   {&TDoCDRom::CDPause, "<CDPAUSE>"},
      {&TDoCDRom::CDNext, "<CDNEXT>"},   {&TDoCDRom::CDPrev, "<CDPREV>"},   {&TDoCDRom::CDEject, "<CDEJECT>"},
      {&TDoCDRom::CDClose, "<CDCLOSE>"}};
  for (const auto& [button, token] : plain)
    cases.push_back({token, [button](TDoCDRom& d) { (d.*button).SetChecked(true); }, token});
  // Tracks are written with two digits and seconds with three: " 5 " is trimmed and becomes 05,
  // while 5 seconds become 005. Zero is refused for both. "-1" and "4x" are short enough for the
  // edit, so it is the check on OK that turns them down.
  std::vector<Case<TDoCDRom>> more = {
      {"track 5", numbered(&TDoCDRom::CDGoTo, " 5 "), "<CDGOTO:05>"},
      {"track 99", numbered(&TDoCDRom::CDGoTo, "99"), "<CDGOTO:99>"},
      {"track 0", numbered(&TDoCDRom::CDGoTo, "0"), "", badTrack, At(&TDoCDRom::Track)},
      {"track -1", numbered(&TDoCDRom::CDGoTo, "-1"), "", badTrack, At(&TDoCDRom::Track)},
      {"track not a number", numbered(&TDoCDRom::CDGoTo, "4x"), "", badTrack, At(&TDoCDRom::Track)},
      // The player reads seconds in three digits.
      {"step 5", numbered(&TDoCDRom::CDStep, "5"), "<CDSTEP:005>"},
      {"step 120", numbered(&TDoCDRom::CDStep, "120"), "<CDSTEP:120>"},
      {"step 0", numbered(&TDoCDRom::CDStep, "0"), "", badSeconds, At(&TDoCDRom::Track)},
      {"back 999", numbered(&TDoCDRom::CDBack, "999"), "<CDBACK:999>"},
      {"back 0", numbered(&TDoCDRom::CDBack, "0"), "", badSeconds, At(&TDoCDRom::Track)},
      {"back empty", numbered(&TDoCDRom::CDBack, ""), "", badSeconds, At(&TDoCDRom::Track)},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  return cases;
}

TEST_F(MediaDialogsTest, CdTable) {
  RunTable<TDoCDRom>(CdCases());
  Limits<TDoCDRom>(CdCases());
}

TEST_F(MediaDialogsTest, CdDefaultsLayoutAndResults) {
  Run<TDoCDRom>(DefaultOpen<TDoCDRom>, {}, {}, [](TDoCDRom& d) {
    EXPECT_EQ(d.TokenText, "<CDPLAY>");
    EXPECT_EQ(d.Track.Text(), "1");
    EXPECT_FALSE(d.Panel3.Visible());
  });
  Run<TDoCDRom>(
      DefaultOpen<TDoCDRom>,
      [](TDoCDRom& d) {
        d.CDGoTo.SetChecked(true);
        EXPECT_TRUE(d.Panel3.Visible());
        EXPECT_EQ(d.TrackLabel.Caption(), "Track Number");
        // The limit follows the button: two characters for a track, so "123" is cut to "12", and
        // three for seconds, so the same text survives below and gives <CDBACK:123>.
        d.Track.SetText("123");
        EXPECT_EQ(d.Track.Text(), "12");
        d.CDBack.SetChecked(true);
        EXPECT_EQ(d.TrackLabel.Caption(), "Seconds");
        d.Track.SetText("123");
      },
      {},
      [](TDoCDRom& d) {
        EXPECT_EQ(d.TokenText, "<CDBACK:123>");
        EXPECT_EQ(d.Kind, 8);
        EXPECT_EQ(d.NumberValue, 123);
      });
  // Opened without the defaults, the dialog closes on OK with no token instead of <CDPLAY>, so the
  // checked Play button comes from the opener and not from the dialog itself.
  const Outcome none = Run<TDoCDRom>([](TDoCDRom&) {}, {});
  EXPECT_TRUE(none.Closed);
  EXPECT_EQ(none.Token, "");
}

// -------------------------------------------------------------------- sound

std::vector<Case<TDoSound>> SoundCases(const std::string& ding) {
  auto wave = [](std::string text, bool wait) {
    return [=](TDoSound& d) {
      d.WaveFile.SetChecked(true);
      d.ProgPath.SetText(text);
      d.WaitFor.SetChecked(wait);
    };
  };
  const std::string missing = "Specified WAV File does not exist.  Please correct.";
  return {
      {"beep", {}, "<BEEP>"},
      {"wave, waiting", wave(" " + ding + " ", true), "<WAV1:" + ding + ">"},
      {"wave, not waiting", wave(ding, false), "<WAV2:" + ding + ">"},
      {"wave missing", wave(ding + "x", false), "", missing, At(&TDoSound::ProgPath)},
      {"wave empty", wave("", true), "", missing, At(&TDoSound::ProgPath)},
  };
}

TEST_F(MediaDialogsTest, SoundTable) {
  RunTable<TDoSound>(SoundCases(Ding()));
  Limits<TDoSound>(SoundCases(Ding()));
  // Index 1 is the "wave, waiting" row. A row put in front of it would change what this run does,
  // and the checks on Kind, FilePath and WaitForEnd would no longer fit.
  Run<TDoSound>(DefaultOpen<TDoSound>, SoundCases(Ding())[1].State, {}, [this](TDoSound& d) {
    EXPECT_EQ(d.Kind, 2);
    EXPECT_EQ(d.FilePath, Ding());
    EXPECT_TRUE(d.WaitForEnd);
  });
}

TEST_F(MediaDialogsTest, SoundTestPlaysAnExistingFileWithoutWaiting) {
  Run<TDoSound>(DefaultOpen<TDoSound>, [this](TDoSound& d) {
    d.ProgPath.SetText(" " + Ding() + " ");
    d.Test.Click();
    EXPECT_TRUE(host.Messages().empty());
    d.ProgPath.SetText(Ding() + ".gone");
    d.Test.Click();
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0].Text, "Specified WAV File does not exist.  Please correct.");
    EXPECT_EQ(d.ActiveControl(), &d.ProgPath);
  });
  // Only the file that exists was played, and the dialog went on at once.
  EXPECT_EQ(desktop.Effects().Of<platform::sim::SoundEffect>(),
            (std::vector<platform::sim::SoundEffect>{{Ding(), false, false}}));
}

TEST_F(MediaDialogsTest, SoundBrowseChoosesTheWaveFile) {
  host.OnOpenFile([this](const forms::FileDialog& f) -> std::optional<std::string> {
    EXPECT_EQ(f.Title, "Select Wave File");
    EXPECT_TRUE(f.FileMustExist);
    return Ding();
  });
  // Nothing here checks the wave button, yet OK builds a wave token: choosing a file has to switch
  // the dialog away from its default beep. The wait box stays unchecked, hence WAV2 and not WAV1.
  Run<TDoSound>(DefaultOpen<TDoSound>, [](TDoSound& d) { d.Browse.Click(); }, {},
                [this](TDoSound& d) { EXPECT_EQ(d.TokenText, "<WAV2:" + Ding() + ">"); });
}

// -------------------------------------------------------------- the bridges

template <class D>
struct BridgeCase {
  int Kind;                                 // the command chosen
  std::function<void(D&)> State;            // what the user changes in the new line's dialog
  std::string Token, Display;               // the line made
  int LineKind;
  std::function<void(D&)> Reopened;         // what the reopened dialog shows
};

class MediaBridgesTest : public MediaDialogsTest {
 protected:
  // New line → the line; Modify → the same dialog state and, on OK, the same
  // line; Modify, Cancel → nothing.
  template <class D>
  void Bridges(const std::vector<BridgeCase<D>>& cases) {
    // Each handler is registered before the RunBridge call it serves, because the dialog runs
    // inside that call. Capturing by reference works since the call comes in the same pass of the
    // loop.
    for (const BridgeCase<D>& c : cases) {
      SCOPED_TRACE(c.Token);
      ASSERT_TRUE(HasBridge(c.Kind));
      host.OnModal<D>([&](D& d) {
        if (c.State) c.State(d);
        d.OkButton.Click();
      });
      const std::optional<script::ScriptLine> line = RunBridge({context, nullptr, c.Kind, nullptr});
      ASSERT_TRUE(line);
      EXPECT_EQ(line->Kind, c.LineKind);
      EXPECT_EQ(line->Display, c.Display);
      EXPECT_EQ(script::GetText(*line), c.Token);

      host.OnModal<D>([&](D& d) {
        // On Modify the dialog must be filled from the line. With the defaults in force, a
        // Reopened check could pass on a value that merely equals the default.
        EXPECT_FALSE(d.UseDefaults);
        if (c.Reopened) c.Reopened(d);
        d.OkButton.Click();
      });
      // Takes the kind from the line and not from the case, because the button chosen may have
      // moved it to another kind. The pointer leads into the optional, so line has to outlive the
      // call.
      const std::optional<script::ScriptLine> again = RunBridge({context, nullptr, line->Kind, &*line});
      ASSERT_TRUE(again);
      EXPECT_TRUE(script::SameContent(*again, *line));
      EXPECT_EQ(again->Display, c.Display);

      // Cancel has to give an empty result even though a line was passed in, which sets it apart
      // from an OK that changed nothing and returns an equal line.
      host.OnModal<D>([](D& d) { d.CancelButton.Click(); });
      EXPECT_FALSE(RunBridge({context, nullptr, line->Kind, &*line}));
    }
  }
};

TEST_F(MediaBridgesTest, Volume) {
  auto checked = [](forms::RadioButton TDoVolume::*button) {
    return [button](TDoVolume& d) { EXPECT_TRUE((d.*button).Checked()); };
  };
  // The twenty buttons share eight line kinds, 85 to 92, and the rows with an empty state show the
  // button each kind starts on. The last row starts on bass with 89, but treble down belongs to
  // 88, so the line's kind follows the button and not the command.
  Bridges<TDoVolume>({
      {85, {}, "<AUDOFF>", "Audio Volume Off", 85, checked(&TDoVolume::AudioOff)},
      {86, {}, "<AUDCENTER>", "Audio Balance Centered", 86, checked(&TDoVolume::AudioCenter)},
      {87, {}, "<AUDMUTE>", "Audio Mute Toggle", 87, checked(&TDoVolume::AudioMute)},
      {88, {}, "<TREBUP>", "Audio Treble Up", 88, checked(&TDoVolume::TrebleUp)},
      {89, {}, "<BASSUP>", "Audio Bass Up", 89, checked(&TDoVolume::BassUp)},
      {90, {}, "<MIDIOFF>", "MIDI Volume Off", 90, checked(&TDoVolume::MIDIOff)},
      {91, {}, "<MIDICENTER>", "MIDI Balance Centered", 91, checked(&TDoVolume::MIDICenter)},
      {92, {}, "<MIDIMUTE>", "MIDI Mute Toggle", 92, checked(&TDoVolume::MIDIMute)},
      // Another button of the kind's dialog: the line reopens on it.
      {85, [](TDoVolume& d) { d.AudioUp.SetChecked(true); }, "<AUDUP>", "Audio Volume Up", 85,
       checked(&TDoVolume::AudioUp)},
      {91, [](TDoVolume& d) { d.MIDILeft.SetChecked(true); }, "<MIDILEFT>", "MIDI Balance Left", 91,
       checked(&TDoVolume::MIDILeft)},
      {89, [](TDoVolume& d) { d.TrebleDown.SetChecked(true); }, "<TREBDOWN>", "Audio Treble Down", 88,
       checked(&TDoVolume::TrebleDown)},
  });
}

TEST_F(MediaBridgesTest, VideoCdAndSound) {
  // The token carries the full path and the display text just the file name. Both rows show the
  // same text although their modes differ, so it takes the reopened dialog to show that the mode
  // was kept.
  Bridges<TDoAVI>({
      {55, [this](TDoAVI& d) { d.ProgPath.SetText(Clip()); }, "<AVII:" + Clip() + ">", "Video Clip Play: clip.avi", 55,
       [this](TDoAVI& d) {
         EXPECT_TRUE(d.Immediate.Checked());
         EXPECT_EQ(d.ProgPath.Text(), Clip());
       }},
      {55,
       [this](TDoAVI& d) {
         d.ProgPath.SetText(Clip());
         d.WaitPlay.SetChecked(true);
       },
       "<AVI:" + Clip() + ">", "Video Clip Play: clip.avi", 55, [](TDoAVI& d) { EXPECT_TRUE(d.WaitPlay.Checked()); }},
  });
  // The padding is confined to the token: 7 seconds are written as 007, shown as "7 Seconds" and
  // read back into the edit as "7". Each command opens on its own button, so the states set the
  // number alone.
  Bridges<TDoCDRom>({
      {56, {}, "<CDPLAY>", "CD-Rom Play", 56, [](TDoCDRom& d) { EXPECT_TRUE(d.CDPlay.Checked()); }},
      {60, {}, "<CDPREV>", "CD-Rom Previous Track", 60, [](TDoCDRom& d) { EXPECT_TRUE(d.CDPrev.Checked()); }},
      {65, {}, "<CDCLOSE>", "CD-Rom Close Tray", 65, [](TDoCDRom& d) { EXPECT_TRUE(d.CDClose.Checked()); }},
      {61, {}, "<CDGOTO:01>", "CD-Rom Go To Track 1", 61, [](TDoCDRom& d) { EXPECT_EQ(d.Track.Text(), "1"); }},
      {62, [](TDoCDRom& d) { d.Track.SetText("120"); }, "<CDSTEP:120>", "CD-Rom Step Forward 120 Seconds", 62,
       [](TDoCDRom& d) {
         EXPECT_TRUE(d.CDStep.Checked());
         EXPECT_EQ(d.Track.Text(), "120");
         EXPECT_EQ(d.TrackLabel.Caption(), "Seconds");
       }},
      {63, [](TDoCDRom& d) { d.Track.SetText("7"); }, "<CDBACK:007>", "CD-Rom Back Up 7 Seconds", 63,
       [](TDoCDRom& d) { EXPECT_EQ(d.Track.Text(), "7"); }},
  });
  Bridges<TDoSound>({
      {12, {}, "<BEEP>", "Sound Beep", 12, [](TDoSound& d) { EXPECT_TRUE(d.Beep.Checked()); }},
      {13,
       [this](TDoSound& d) {
         d.ProgPath.SetText(Ding());
         d.WaitFor.SetChecked(true);
       },
       "<WAV1:" + Ding() + ">", "Sound Wave File: ding.wav", 13,
       [this](TDoSound& d) {
         EXPECT_TRUE(d.WaveFile.Checked());
         EXPECT_TRUE(d.WaitFor.Checked());
         EXPECT_EQ(d.ProgPath.Text(), Ding());
         EXPECT_EQ(d.Caption(), "Set Sound");
       }},
      {13, [this](TDoSound& d) { d.ProgPath.SetText(Ding()); }, "<WAV2:" + Ding() + ">", "Sound Wave File: ding.wav",
       13, [](TDoSound& d) { EXPECT_FALSE(d.WaitFor.Checked()); }},
  });
}

}  // namespace
}  // namespace editor::commands::testing

// ---------------------------------------------------------------- the alarm

namespace editor {
namespace {

class AlarmSoundTest : public LinkFixture {
 protected:
  AlarmSoundTest() {
    temp.Write("KLOOM.INI", "");
    std::filesystem::create_directories(temp.File("sounds"));
    temp.Write("sounds/alarm.wav", "RIFF");
  }
  std::string Alarm() const { return temp.File("sounds/alarm.wav"); }
  // Opens the alarm as the main window's "&Alarm" does, with `user` at the dialog.
  void OpenAlarm(std::function<void(commands::TDoSound&)> user) {
    // The handler has to be in place before EditAlarmSound runs the dialog. The checks ahead of
    // user(d) hold what sets the alarm apart: the beep button reads "None", and Help is hidden and
    // disabled. The user function has to click OK or Cancel itself, as nothing here closes the
    // dialog.
    host.OnModal<commands::TDoSound>([&](commands::TDoSound& d) {
      EXPECT_EQ(d.Caption(), "Scheduler Alarm");
      EXPECT_EQ(d.Beep.Caption(), "None");
      EXPECT_FALSE(d.HelpButton.Visible());
      EXPECT_FALSE(d.HelpButton.Enabled());
      user(d);
    });
    commands::EditAlarmSound(context, *this);
  }
  // The line end is part of the search, so a value has to match up to its last character and is
  // not found in a line that goes on after it.
  bool Has(const std::string& line) const { return Ini().find(line + "\r\n") != std::string::npos; }
};

TEST_F(AlarmSoundTest, WaveFileWrittenToTheSchedulerAndThePlayerTold) {
  OpenAlarm([this](commands::TDoSound& d) {
    EXPECT_TRUE(d.Beep.Checked());
    d.WaveFile.SetChecked(true);
    d.ProgPath.SetText(" " + Alarm() + " ");
    d.WaitFor.SetChecked(true);
    d.OkButton.Click();
    // The alarm makes no script line: OK leaves the token empty, and the result goes to the
    // settings and the INI file.
    EXPECT_EQ(d.TokenText, "");
  });
  EXPECT_TRUE(ctx.Settings.UseWaveFile);
  EXPECT_EQ(ctx.Settings.WaveFile.Str(), Alarm());
  EXPECT_TRUE(ctx.Settings.WaveFileWait);
  EXPECT_TRUE(Has("[Scheduler]"));
  EXPECT_TRUE(Has("Use Wave File=Yes"));
  EXPECT_TRUE(Has("Wave File=" + Alarm()));
  EXPECT_TRUE(Has("Wave File Wait=Yes"));
  EXPECT_EQ(Posts, (std::vector<std::string>{"14/0"}));
}

TEST_F(AlarmSoundTest, NoneClearsOnlyTheWaveFlag) {
  ctx.Settings.UseWaveFile = true;
  ctx.Settings.WaveFile = Alarm();
  ctx.Settings.WaveFileWait = true;
  OpenAlarm([this](commands::TDoSound& d) {
    EXPECT_TRUE(d.WaveFile.Checked());
    EXPECT_EQ(d.ProgPath.Text(), Alarm());
    EXPECT_TRUE(d.WaitFor.Checked());
    d.Beep.SetChecked(true);
    d.OkButton.Click();
  });
  EXPECT_TRUE(Has("Use Wave File=No"));
  EXPECT_TRUE(Has("Wave File=" + Alarm()));
  EXPECT_TRUE(Has("Wave File Wait=Yes"));
  EXPECT_EQ(Posts, (std::vector<std::string>{"14/0"}));
}

TEST_F(AlarmSoundTest, MissingFileRefusedAndCancelKeepsTheSettings) {
  ctx.Settings.WaveFile = "old.wav";
  OpenAlarm([this](commands::TDoSound& d) {
    d.WaveFile.SetChecked(true);
    d.ProgPath.SetText(Alarm() + ".gone");
    d.OkButton.Click();
    // The refused OK has left the dialog open, which is why Cancel can still be clicked in the
    // same handler.
    EXPECT_EQ(d.ModalResult(), forms::mrNone);
    EXPECT_EQ(d.ActiveControl(), &d.ProgPath);
    d.CancelButton.Click();
  });
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error: Specified WAV File does not exist.  Please correct."}));
  EXPECT_FALSE(ctx.Settings.UseWaveFile);
  EXPECT_EQ(ctx.Settings.WaveFile.Str(), "old.wav");
  // The write and the post happen after Cancel too, with the values unchanged: KLOOM.INI started
  // empty, so this line can have come from that write alone.
  EXPECT_TRUE(Has("Wave File=old.wav"));
  EXPECT_EQ(Posts, (std::vector<std::string>{"14/0"}));
}

}  // namespace
}  // namespace editor
