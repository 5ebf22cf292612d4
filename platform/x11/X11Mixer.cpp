/*
 * Offers the default card's playback elements as numbered lines and controls, with one Session for
 * each open handle. Open looks up the elements and hooks ALSA's descriptors into the Qt event
 * loop; from there a change runs through OnElemEvent to Session::Changed, which posts the ids
 * concerned to the window. The query and set methods find the Session by handle, turn a control id
 * back into an element, and shift volumes so that callers see them from 0.
 */
#include "platform/x11/X11Mixer.h"

#include <QSocketNotifier>

#include <alsa/asoundlib.h>

#include <vector>

namespace platform::x11 {
namespace {

constexpr std::uint32_t kSpeakersLine = 1, kSynthLine = 2;

// Control ids: the line times 16 plus the kind.
std::uint32_t ControlId(std::uint32_t line, MixerControlKind kind) { return line * 16 + static_cast<std::uint32_t>(kind); }

// The element's channel behind our channel i (0 left, 1 right); a mono element has only the one.
snd_mixer_selem_channel_id_t ChannelOf(snd_mixer_elem_t* e, std::uint32_t i) {
  if (snd_mixer_selem_is_playback_mono(e)) return SND_MIXER_SCHN_MONO;
  return i == 0 ? SND_MIXER_SCHN_FRONT_LEFT : SND_MIXER_SCHN_FRONT_RIGHT;
}

}  // namespace

// Owns the ALSA mixer. The element pointers belong to that mixer, end with it, and are null where
// the card has no such element.
struct X11Mixer::Session {
  snd_mixer_t* Mixer = nullptr;
  snd_mixer_elem_t* Master = nullptr;
  snd_mixer_elem_t* Synth = nullptr;
  snd_mixer_elem_t* Treble = nullptr;
  snd_mixer_elem_t* Bass = nullptr;
  Hwnd Notify = kNoWindow;
  WindowService* Windows = nullptr;
  std::vector<std::unique_ptr<QSocketNotifier>> Watchers;

  ~Session() {
    // The notifiers watch the mixer's descriptors and their handlers hold its pointer, so they
    // must go before it is closed.
    Watchers.clear();
    if (Mixer) snd_mixer_close(Mixer);
  }

  snd_mixer_elem_t* LineElem(std::uint32_t line) const { return line == kSpeakersLine ? Master : line == kSynthLine ? Synth : nullptr; }

  // The element and kind behind a control id.
  snd_mixer_elem_t* Elem(std::uint32_t control, MixerControlKind& kind) const {
    kind = static_cast<MixerControlKind>(control % 16);
    std::uint32_t line = control / 16;
    // Treble and bass are ALSA elements of their own, while volume and mute both live on the
    // line's element.
    if (line == kSpeakersLine && kind == MixerControlKind::Treble) return Treble;
    if (line == kSpeakersLine && kind == MixerControlKind::Bass) return Bass;
    return LineElem(line);
  }

  // An element with more than two channels also counts as 2, since ChannelOf reaches just the
  // front pair.
  std::uint32_t Channels(snd_mixer_elem_t* e) const { return snd_mixer_selem_is_playback_mono(e) ? 1 : 2; }

  // Tries each line and kind to find the ids that lead to this element. Volume and mute share one,
  // so a change of Master posts a message for both, whichever of them moved.
  void Changed(snd_mixer_elem_t* e) {
    if (Notify == kNoWindow) return;
    for (std::uint32_t line : {kSpeakersLine, kSynthLine})
      for (MixerControlKind kind : {MixerControlKind::Volume, MixerControlKind::Mute, MixerControlKind::Treble,
                                    MixerControlKind::Bass}) {
        MixerControlKind k;
        if (Elem(ControlId(line, kind), k) == e)
          Windows->PostMessage(Notify, MM_MIXM_CONTROL_CHANGE, 0, static_cast<LParam>(ControlId(line, kind)));
      }
  }
};

namespace {

// ALSA calls this from inside snd_mixer_handle_events; the private pointer is the Session that
// Open stored.
int OnElemEvent(snd_mixer_elem_t* elem, unsigned int mask) {
  if (mask & SND_CTL_EVENT_MASK_VALUE)
    static_cast<X11Mixer::Session*>(snd_mixer_elem_get_callback_private(elem))->Changed(elem);
  return 0;
}

// Null when the card has no simple element of this name with index 0. The id is allocated on this
// function's stack and needs no free.
snd_mixer_elem_t* FindElem(snd_mixer_t* mixer, const char* name) {
  snd_mixer_selem_id_t* id = nullptr;
  snd_mixer_selem_id_alloca(&id);
  snd_mixer_selem_id_set_index(id, 0);
  snd_mixer_selem_id_set_name(id, name);
  return snd_mixer_find_selem(mixer, id);
}

}  // namespace

X11Mixer::X11Mixer(WindowService& windows) : windows_(windows) {}
// Defaulted here and not in the header, because destroying the sessions needs the complete Session
// type.
X11Mixer::~X11Mixer() = default;

// Null for a handle never given out or already closed, which the callers answer with InvalHandle.
X11Mixer::Session* X11Mixer::Find(Handle handle) {
  auto it = sessions_.find(handle);
  return it == sessions_.end() ? nullptr : it->second.get();
}

std::uint32_t X11Mixer::Open(int device, Hwnd notify, Handle& handle) {
  // One card: the default one, whatever MIDI device is named.
  if (device != -2 && device != -1 && device != 0) return mmerr::BadDeviceId;
  // Until it is moved into sessions_, each early return destroys the Session and with it closes
  // the mixer; the caller's handle is then left unset.
  auto s = std::make_unique<Session>();
  s->Notify = notify;
  s->Windows = &windows_;
  if (snd_mixer_open(&s->Mixer, 0) < 0) return mmerr::NoDriver;
  // The order matters: attaching names the card, registering adds the simple element class, and
  // loading creates the elements that FindElem searches.
  if (snd_mixer_attach(s->Mixer, "default") < 0 || snd_mixer_selem_register(s->Mixer, nullptr, nullptr) < 0 ||
      snd_mixer_load(s->Mixer) < 0)
    return mmerr::NoDriver;
  s->Master = FindElem(s->Mixer, "Master");
  s->Synth = FindElem(s->Mixer, "Synth");
  s->Treble = FindElem(s->Mixer, "Tone Control - Treble");
  s->Bass = FindElem(s->Mixer, "Tone Control - Bass");
  for (snd_mixer_elem_t* e : {s->Master, s->Synth, s->Treble, s->Bass})
    if (e) {
      snd_mixer_elem_set_callback(e, &OnElemEvent);
      // The raw pointer stays good after the move into sessions_, as only the owning unique_ptr
      // moves and not the Session.
      snd_mixer_elem_set_callback_private(e, s.get());
    }
  // Changes arrive on the mixer's descriptors, served by the program's event loop.
  int n = snd_mixer_poll_descriptors_count(s->Mixer);
  // A negative count is an error code from ALSA; it gives an empty vector and a mixer without
  // change messages.
  std::vector<pollfd> fds(n > 0 ? n : 0);
  if (n > 0 && snd_mixer_poll_descriptors(s->Mixer, fds.data(), n) > 0)
    for (const pollfd& p : fds) {
      auto w = std::make_unique<QSocketNotifier>(p.fd, QSocketNotifier::Read);
      snd_mixer_t* mixer = s->Mixer;
      // Handling the events also refreshes ALSA's cached values, besides calling OnElemEvent. The
      // captured pointer holds because the notifier dies before the mixer.
      QObject::connect(w.get(), &QSocketNotifier::activated, [mixer] { snd_mixer_handle_events(mixer); });
      s->Watchers.push_back(std::move(w));
    }
  handle = next_++;
  sessions_[handle] = std::move(s);
  return mmerr::NoError;
}

// Destroying the Session stops its notifiers and closes the mixer; an unknown handle does nothing.
void X11Mixer::Close(Handle handle) { sessions_.erase(handle); }

std::uint32_t X11Mixer::Destinations(Handle handle, std::vector<MixerLine>& lines) {
  Session* s = Find(handle);
  if (!s) return mmerr::InvalHandle;
  lines.clear();
  // A card without Master gives an empty list and still NoError.
  if (s->Master) lines.push_back({kSpeakersLine, MixerLineKind::Speakers, s->Channels(s->Master)});
  return mmerr::NoError;
}

std::uint32_t X11Mixer::Sources(Handle handle, std::uint32_t destination, std::vector<MixerLine>& lines) {
  Session* s = Find(handle);
  if (!s) return mmerr::InvalHandle;
  // The speakers are the one destination, so any other line, or a card without Master, has no
  // sources to list.
  if (destination != kSpeakersLine || !s->Master) return mmerr::InvalidLine;
  lines.clear();
  if (s->Synth) lines.push_back({kSynthLine, MixerLineKind::Synthesizer, s->Channels(s->Synth)});
  return mmerr::NoError;
}

std::uint32_t X11Mixer::FindControl(Handle handle, std::uint32_t line, MixerControlKind kind, MixerControl& control) {
  Session* s = Find(handle);
  if (!s) return mmerr::InvalHandle;
  if (!s->LineElem(line)) return mmerr::InvalidLine;
  MixerControlKind k;
  std::uint32_t id = ControlId(line, kind);
  snd_mixer_elem_t* e = s->Elem(id, k);
  // For the synth line Elem falls back to the synth element itself, so treble and bass have to be
  // refused here by kind.
  if (!e || (line == kSynthLine && (kind == MixerControlKind::Treble || kind == MixerControlKind::Bass)))
    return mmerr::InvalidControl;
  if (kind == MixerControlKind::Mute) {
    if (!snd_mixer_selem_has_playback_switch(e)) return mmerr::InvalidControl;
    // A joined switch acts on all channels at once, which the second field reports; the range is 0
    // to 1.
    control = {id, snd_mixer_selem_has_playback_switch_joined(e) != 0, 0, 0, 1};
    return mmerr::NoError;
  }
  if (!snd_mixer_selem_has_playback_volume(e)) return mmerr::InvalidControl;
  long min = 0, max = 0;
  snd_mixer_selem_get_playback_volume_range(e, &min, &max);
  // ALSA's range may start anywhere, so it is given as 0 up to its width: 5 to 69 becomes 0 to 64.
  control = {id, snd_mixer_selem_has_playback_volume_joined(e) != 0, 0, 0,
             static_cast<std::uint32_t>(std::max(0L, max - min))};
  return mmerr::NoError;
}

std::uint32_t X11Mixer::GetValues(Handle handle, std::uint32_t control, std::uint32_t channels,
                                  std::vector<std::uint32_t>& values) {
  Session* s = Find(handle);
  if (!s) return mmerr::InvalHandle;
  MixerControlKind kind;
  snd_mixer_elem_t* e = s->Elem(control, kind);
  if (!e) return mmerr::InvalidControl;
  values.clear();
  // At most two values come back, however many are asked for. A mono element asked for two gives
  // its single value twice, and 0 channels give an empty list.
  for (std::uint32_t i = 0; i < std::min<std::uint32_t>(channels, 2); ++i) {
    const snd_mixer_selem_channel_id_t c = ChannelOf(e, i);
    if (kind == MixerControlKind::Mute) {
      int on = 1;
      if (snd_mixer_selem_get_playback_switch(e, c, &on) < 0) return mmerr::Error;
      values.push_back(on ? 0 : 1);  // the switch says "sound on"; mute is its opposite
    } else {
      long v = 0, min = 0, max = 0;
      snd_mixer_selem_get_playback_volume_range(e, &min, &max);
      if (snd_mixer_selem_get_playback_volume(e, c, &v) < 0) return mmerr::Error;
      // Counted from the element's minimum: a raw 20 with minimum 5 is reported as 15.
      values.push_back(static_cast<std::uint32_t>(std::max(0L, v - min)));
    }
  }
  return mmerr::NoError;
}

std::uint32_t X11Mixer::SetValues(Handle handle, std::uint32_t control, const std::vector<std::uint32_t>& values) {
  Session* s = Find(handle);
  if (!s) return mmerr::InvalHandle;
  MixerControlKind kind;
  snd_mixer_elem_t* e = s->Elem(control, kind);
  if (!e) return mmerr::InvalidControl;
  if (values.empty()) return mmerr::InvalParam;
  for (std::uint32_t i = 0; i < s->Channels(e); ++i) {
    // With fewer values than channels the last one is repeated, so a single 10 sets left and right
    // to 10; surplus values are ignored.
    std::uint32_t v = values[std::min<std::size_t>(i, values.size() - 1)];
    const snd_mixer_selem_channel_id_t c = ChannelOf(e, i);
    int rc = 0;
    if (kind == MixerControlKind::Mute) {
      rc = snd_mixer_selem_set_playback_switch(e, c, v ? 0 : 1);
    } else {
      long min = 0, max = 0;
      snd_mixer_selem_get_playback_volume_range(e, &min, &max);
      // Checked before the minimum is added back: in a range of 5 to 69, 64 is written as 69 and
      // 65 is refused. The check runs per channel, so the left may already be set when the right
      // value is refused.
      if (v > static_cast<std::uint32_t>(max - min)) return mmerr::InvalidValue;
      rc = snd_mixer_selem_set_playback_volume(e, c, min + static_cast<long>(v));
    }
    if (rc < 0) return mmerr::Error;
  }
  return mmerr::NoError;
}

}  // namespace platform::x11
