/*
 * Drives TMidiMixer against a simulated desktop whose mixers, stored control values and failures
 * are set by hand. Most mixer tests add a device, select it with SetMidiDeviceID, then compare
 * what the mixer reports, or the MixerSet entries in the effects log, with exact expected values.
 * Since that log accumulates, tests clear it right before the step they measure. The last test
 * stands apart and checks byte-splitting and colour helpers without any desktop.
 */
#include "foundation/MidiMixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/SimDesktop.h"

namespace foundation {
namespace {

using platform::sim::Devices;

class MidiMixerTest : public ::testing::Test {
 protected:
  MidiMixerTest() : run(desktop.AddProgram("LoomRun")) {}
  // Keeps just the log entries that start with MixerSet, so other device calls cannot disturb an
  // exact comparison of writes.
  std::vector<std::string> MixerCalls() {
    std::vector<std::string> out;
    for (const std::string& c : desktop.Effects().DeviceCalls())
      if (c.rfind("MixerSet", 0) == 0) out.push_back(c);
    return out;
  }
  // Must stay declared before run: members are initialised in declaration order, and run is bound
  // to a program obtained from this desktop.
  platform::sim::Desktop desktop;
  platform::sim::Program& run;
};

TEST_F(MidiMixerTest, OpensOnTheSixControlsWithTheirValues) {
  desktop.Devices().Mixers.push_back(Devices::StandardMixer());
  // Changed before the mixer is opened, so the 1000 and 3000 expected below can only come from
  // reading the device, not from defaults.
  desktop.Devices().ChangeControl(0, 1, {1000, 3000});
  TMidiMixer mixer(run);
  EXPECT_FALSE(mixer.HasControl(mcSpeakersVolume));
  mixer.SetMidiDeviceID(-2);
  EXPECT_TRUE(mixer.Active());
  for (int c = 0; c < kMixerControls; ++c) EXPECT_TRUE(mixer.HasControl(c)) << c;
  EXPECT_EQ(mixer.GetControlValue(mcSpeakersVolume, 0), 1000u);
  EXPECT_EQ(mixer.GetControlValue(mcSpeakersVolume, 1), 3000u);
  EXPECT_EQ(mixer.GetControlValue(mcSynthVolume, 0), 16384u);
  EXPECT_EQ(mixer.GetControlValue(mcSynthMute, 1), 0u);  // uniform: the one value twice
  EXPECT_EQ(mixer.GetControlMax(mcSpeakersMute), 1u);
  EXPECT_EQ(mixer.GetControlMax(mcSpeakersBass + 128), 65535u);  // low 7 bits of the number
  // A number just past the six controls yields 0 instead of an error.
  EXPECT_EQ(mixer.GetControlValue(6, 0), 0u);

  // Each control writes to its own line's control.
  const std::pair<int, std::string> writes[] = {{mcSynthVolume, "MixerSet 5 7 8"},   {mcSpeakersVolume, "MixerSet 1 7 8"},
                                                {mcSynthMute, "MixerSet 6 7"},       {mcSpeakersMute, "MixerSet 2 7"},
                                                {mcSpeakersTreble, "MixerSet 3 7 8"}, {mcSpeakersBass, "MixerSet 4 7 8"}};
  for (const auto& [control, call] : writes) {
    desktop.Effects().Clear();
    // Mute controls are uniform and send one value, so they are tested with 1 rather than 7 and 8.
    // The table's final digit is swapped to match: "MixerSet 6 7" becomes "MixerSet 6 1".
    if (control == mcSynthMute || control == mcSpeakersMute) {
      mixer.SetControlValues(control, 1, 1);
      EXPECT_EQ(MixerCalls(), std::vector<std::string>{call.substr(0, call.size() - 1) + "1"}) << control;
      continue;
    }
    mixer.SetControlValues(control, 7, 8);
    EXPECT_EQ(MixerCalls(), std::vector<std::string>{call}) << control;
  }
}

TEST_F(MidiMixerTest, SettingTheStoredValueAgainSendsNothing) {
  desktop.Devices().Mixers.push_back(Devices::StandardMixer());
  TMidiMixer mixer(run);
  mixer.SetMidiDeviceID(-2);
  desktop.Effects().Clear();
  mixer.SetControlValue(mcSpeakersVolume, 0, 32768);
  EXPECT_TRUE(MixerCalls().empty());
  // Only channel 1 changes, yet the call carries both channels, so the stored 32768 of channel 0
  // has to be sent along with the 100.
  mixer.SetControlValue(mcSpeakersVolume, 1, 100);
  EXPECT_EQ(MixerCalls(), std::vector<std::string>{"MixerSet 1 32768 100"});
}

TEST_F(MidiMixerTest, WithoutASynthesizerTheSpeakerControlsAreFoundButItIsNotActive) {
  desktop.Devices().Mixers.push_back(Devices::StandardMixer(false));
  TMidiMixer mixer(run);
  mixer.SetMidiDeviceID(-2);
  EXPECT_FALSE(mixer.Active());
  EXPECT_FALSE(mixer.HasControl(mcSynthVolume));
  EXPECT_FALSE(mixer.HasControl(mcSynthMute));
  EXPECT_TRUE(mixer.HasControl(mcSpeakersVolume));
  EXPECT_TRUE(mixer.HasControl(mcSpeakersBass));
}

TEST_F(MidiMixerTest, ANewDeviceReopensAnActiveMixerAndOnlyStoresOnAnInactiveOne) {
  desktop.Devices().Mixers.push_back(Devices::StandardMixer());
  desktop.Devices().Mixers.push_back(Devices::StandardMixer(false));
  // MIDI device 1 leads to mixer 1, the one built without a synthesizer, so switching devices
  // below also switches mixers.
  desktop.Devices().MidiToMixer[1] = 1;
  TMidiMixer mixer(run);
  mixer.SetMidiDeviceID(-2);
  ASSERT_TRUE(mixer.HasControl(mcSynthVolume));
  mixer.SetMidiDeviceID(1);  // the mixer without a synthesizer
  EXPECT_FALSE(mixer.HasControl(mcSynthVolume));
  EXPECT_FALSE(mixer.Active());

  desktop.Effects().Clear();
  mixer.SetMidiDeviceID(0);  // inactive: stored only
  EXPECT_EQ(mixer.MidiDeviceID(), 0);
  // rfind with position 0 returns 0 only when the entry begins with MixerOpen, so this passes as
  // long as no open was logged.
  for (const std::string& c : desktop.Effects().DeviceCalls()) EXPECT_NE(c.rfind("MixerOpen", 0), 0u) << c;
}

TEST_F(MidiMixerTest, AChangeMadeElsewhereIsReReadAndReported) {
  desktop.Devices().Mixers.push_back(Devices::StandardMixer());
  TMidiMixer mixer(run);
  mixer.SetMidiDeviceID(-2);
  std::vector<int> reported;
  mixer.OnControlChange = [&](TMidiMixer& sender, TMixerControlType c) {
    EXPECT_EQ(&sender, &mixer);
    reported.push_back(c);
  };
  desktop.Devices().ChangeControl(0, 5, {111, 222});  // the synthesizer's volume
  desktop.Devices().ChangeControl(0, 7, {5, 5});      // a control that is not one of the six
  // The changes are reported while the simulated desktop runs, so the expectations must follow
  // this call.
  desktop.RunFor(10);
  EXPECT_EQ(reported, std::vector<int>{mcSynthVolume});
  EXPECT_EQ(mixer.GetControlValue(mcSynthVolume, 1), 222u);
}

TEST_F(MidiMixerTest, FailuresOfTheMixerBecomeEMMErrors) {
  // The number selects the wording: 1025 gives a mixer error, 7 a system error, and 500, which
  // matches neither group, an unknown error.
  EXPECT_EQ(EMMError::MessageFor(1025, "mixerGetLineControls"),
            "Multimedia Mixer Error 1025 - Invalid Mixer Control in mixerGetLineControls");
  EXPECT_EQ(EMMError::MessageFor(7, "mixerGetControlDetails"),
            "Multimedia System Error 7 - Memory allocation error in mixerGetControlDetails");
  EXPECT_EQ(EMMError::MessageFor(500, "mixerSetControlDetails"),
            "Multimedia Unknown Error 500 - Unknown error in mixerSetControlDetails");

  desktop.Devices().Mixers.push_back(Devices::StandardMixer());
  TMidiMixer mixer(run);
  mixer.SetMidiDeviceID(-2);
  // Armed after opening, so only the write fails. The values 1 and 2 differ from the stored ones;
  // equal values would send nothing and never reach the failure.
  desktop.Devices().Mixers[0].Failures["SetValues"] = platform::mmerr::NoMem;
  try {
    mixer.SetControlValues(mcSpeakersVolume, 1, 2);
    FAIL() << "no EMMError";
  } catch (const EMMError& e) {
    EXPECT_STREQ(e.what(), "Multimedia System Error 7 - Memory allocation error in mixerSetControlDetails");
  }
  // The mixer is still active after the failed write, so choosing another device reopens it and
  // runs into this failure while looking up controls.
  desktop.Devices().Mixers[0].Failures["FindControl"] = platform::mmerr::NoDriver;
  try {
    mixer.SetMidiDeviceID(0);  // reopens
    FAIL() << "no EMMError";
  } catch (const EMMError& e) {
    EXPECT_STREQ(e.what(), "Multimedia System Error 6 - No device driver present in mixerGetLineControls");
  }
}

TEST(TrayByteHelpers, SplitAndMake) {
  std::uint8_t lo = 0, hi = 0, b0 = 0, b1 = 0, b2 = 0, b3 = 0;
  SplitWordBytes(0x1234, lo, hi);
  EXPECT_EQ(lo, 0x34);
  EXPECT_EQ(hi, 0x12);
  SplitLongBytes(0x89ABCDEF, b0, b1, b2, b3);
  // Bytes come out lowest first. They are widened to int so the whole set compares, and prints on
  // failure, as numbers.
  EXPECT_EQ((std::vector<int>{b0, b1, b2, b3}), (std::vector<int>{0xEF, 0xCD, 0xAB, 0x89}));
  EXPECT_EQ(MakeColorValue(255, 0, 0), 255u);
  // The third argument lands in bits 16 to 23: 255 * 65536 = 16711680, while the first stays in
  // the lowest byte.
  EXPECT_EQ(MakeColorValue(0, 0, 255), 16711680u);
}

}  // namespace
}  // namespace foundation
