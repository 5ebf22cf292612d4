#include "platform/x11/X11Sound.h"

#include <QTimer>

#include <alsa/asoundlib.h>

#include <fstream>
#include <iterator>

#include "base/OsPath.h"
#include "platform/WavFile.h"

namespace platform::x11 {

struct X11Sound::Playing {
  snd_pcm_t* Pcm = nullptr;
  WavSound Sound;
  std::size_t Frame = 0;  // the next frame to hand to the device
  QTimer Feeder;

  ~Playing() {
    Feeder.stop();
    if (Pcm) {
      snd_pcm_drop(Pcm);
      snd_pcm_close(Pcm);
    }
  }
  std::size_t Frames() const { return Sound.Samples.size() / Sound.FrameBytes(); }
  // Hands the device what it takes now; false once everything was handed over.
  bool Feed() {
    while (Frame < Frames()) {
      snd_pcm_sframes_t n = snd_pcm_writei(Pcm, Sound.Samples.data() + Frame * Sound.FrameBytes(), Frames() - Frame);
      if (n == -EAGAIN) return true;
      if (n < 0 && snd_pcm_recover(Pcm, static_cast<int>(n), 1) < 0) return false;
      if (n > 0) Frame += static_cast<std::size_t>(n);
    }
    return false;
  }
};

namespace {

// ALSA prints to stderr when a device is missing; the player reports that its own way.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

X11Sound::X11Sound(std::string device) : device_(std::move(device)) { snd_lib_error_set_handler(&Quiet); }
X11Sound::~X11Sound() = default;

SoundResult X11Sound::PlaySoundFile(std::string_view file, bool wait) {
  playing_.reset();
  std::ifstream in(base::ToOsPath(file), std::ios::binary);
  if (!in) return SoundResult::NoSound;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<WavSound> sound = ParseWav(bytes);
  if (!sound) return SoundResult::NoSound;
  auto p = std::make_unique<Playing>();
  p->Sound = std::move(*sound);
  if (snd_pcm_open(&p->Pcm, device_.c_str(), SND_PCM_STREAM_PLAYBACK, wait ? 0 : SND_PCM_NONBLOCK) < 0) {
    p->Pcm = nullptr;
    return SoundResult::Failed;
  }
  snd_pcm_format_t format = p->Sound.BitsPerSample == 8    ? SND_PCM_FORMAT_U8
                            : p->Sound.BitsPerSample == 16 ? SND_PCM_FORMAT_S16_LE
                            : p->Sound.BitsPerSample == 24 ? SND_PCM_FORMAT_S24_3LE
                                                           : SND_PCM_FORMAT_S32_LE;
  if (snd_pcm_set_params(p->Pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, p->Sound.Channels, p->Sound.SampleRate, 1,
                         500000) < 0)
    return SoundResult::Failed;
  if (wait) {
    p->Feed();
    snd_pcm_drain(p->Pcm);
    return SoundResult::Played;
  }
  // Fed from the event loop until it is all handed over, then left to end.
  Playing* raw = p.get();
  QObject::connect(&raw->Feeder, &QTimer::timeout, [raw] {
    if (!raw->Feed()) {
      snd_pcm_state_t state = snd_pcm_state(raw->Pcm);
      if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_PREPARED) raw->Feeder.stop();
    }
  });
  raw->Feed();
  raw->Feeder.start(20);
  playing_ = std::move(p);
  return SoundResult::Played;
}

}  // namespace platform::x11
