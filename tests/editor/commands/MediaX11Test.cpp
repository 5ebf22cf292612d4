// The speaker dialog's capability test on the real desktop: it asks ALSA's
// default card (whatever the machine has, or none) and its box says, for each
// of the six controls in turn, what the mixer service finds on that card.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "editor/commands/MediaDialogs.h"
#include "forms/Forms.h"
#include "platform/x11/X11Desktop.h"
#include "tests/support/TestHost.h"
#include "tests/x11/X11TestSupport.h"

namespace {

using namespace platform;

class MediaX11Test : public x11test::DesktopFixture {
 protected:
  x11::X11Desktop desktop{{settings.Path()}};
  forms::TestHost host;
  forms::Context context{desktop, host};
};

TEST_F(MediaX11Test, TheAudioDeviceBoxSaysWhatTheCardHas) {
  // The card asked directly: speakers volume, mute, treble, bass; synthesizer volume, mute.
  std::array<bool, 6> has{};
  MixerService& mixer = desktop.Mixer();
  MixerService::Handle h = 0;
  if (mixer.Open(-2, kNoWindow, h) == mmerr::NoError) {
    std::vector<MixerLine> lines, sources;
    MixerControl c;
    mixer.Destinations(h, lines);
    for (const MixerLine& l : lines) {
      if (l.Kind != MixerLineKind::Speakers) continue;
      int i = 0;
      for (MixerControlKind k : {MixerControlKind::Volume, MixerControlKind::Mute, MixerControlKind::Treble,
                                 MixerControlKind::Bass})
        has[i++] = mixer.FindControl(h, l.LineId, k, c) == mmerr::NoError;
      mixer.Sources(h, l.LineId, sources);
      for (const MixerLine& s : sources)
        if (s.Kind == MixerLineKind::Synthesizer) {
          has[4] = mixer.FindControl(h, s.LineId, MixerControlKind::Volume, c) == mmerr::NoError;
          has[5] = mixer.FindControl(h, s.LineId, MixerControlKind::Mute, c) == mmerr::NoError;
        }
      break;
    }
    mixer.Close(h);
  }
  const char* names[] = {"Audio Volume and Balance Control", "Audio Mute", "Audio Treble", "Audio Bass",
                         "MIDI Volume and Balance Control", "MIDI Mute"};
  std::string expected;
  for (int i = 0; i < 6; ++i) expected += std::string(names[i]) + (has[i] ? " Supported.\n\r" : " NOT Supported.\n\r");

  editor::commands::TDoVolume d(context);
  d.Button1.Click();
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Caption, "Audio Device");
  EXPECT_EQ(host.Messages()[0].Text, expected);
}

}  // namespace
