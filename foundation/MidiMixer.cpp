/*
 * Keeps a cached copy of six mixer controls in step with the sound device. Open finds the speakers
 * line and its synthesizer source, and LookUp fills one slot of controls_ for each control the
 * device offers. Setters change the cache and push it out through WriteControl; changes made
 * elsewhere arrive as messages at WindowProc, which refreshes the slot through ReadControl before
 * telling the listener. open_ tracks the handle, while active_ is set by Open only once the
 * synthesizer's controls have been looked up. Small byte-splitting and colour helpers follow at
 * the end.
 */
#include "foundation/MidiMixer.h"

#include <algorithm>

namespace foundation {
namespace {

using platform::MixerControlKind;
using platform::MixerLineKind;

std::string_view ErrorText(std::uint32_t code) {
  static constexpr std::string_view kSystem[] = {
      "Unspecified error", "Device ID out of range", "Driver failed enable", "Device already allocated",
      "Device handle is invalid", "No device driver present", "Memory allocation error", "Function isn't supported",
      "Error value out of range", "Invalid flag passed", "Invalid parameter passed",
      "Handle being used simultaneously on another thread (eg callback)", "Specified alias not found",
      "Bad registry database", "Registry key not found", "Registry read error", "Registry write error",
      "Registry delete error", "Registry value not found", "Driver does not call DriverCallback"};
  static constexpr std::string_view kMixer[] = {"Invalid Mixer Line", "Invalid Mixer Control", "Invalid Mixer Value"};
  // Codes start at 1 but the table at 0, so code 2 picks entry 1, "Device ID out of range".
  if (code >= 1 && code <= 20) return kSystem[code - 1];
  if (code >= 1024 && code <= 1026) return kMixer[code - 1024];
  return "Unknown error";
}

}  // namespace

std::string EMMError::MessageFor(std::uint32_t code, std::string_view function) {
  // The ranges must match those in ErrorText, or family and text would disagree; 1025 gives
  // "Multimedia Mixer Error 1025 - Invalid Mixer Control in ...".
  std::string family = code >= 1 && code <= 20 ? "System" : code >= 1024 && code <= 1026 ? "Mixer" : "Unknown";
  return "Multimedia " + family + " Error " + std::to_string(code) + " - " + std::string(ErrorText(code)) + " in " +
         std::string(function);
}

EMMError::EMMError(std::uint32_t code, std::string_view function)
    : std::runtime_error(MessageFor(code, function)), code_(code) {}

TMidiMixer::TMidiMixer(platform::Platform& desktop) : desktop_(desktop) {
  // The callback captures this, so the window must not outlive the object; the destructor destroys
  // it.
  window_ = desktop_.Windows().CreateMessageWindow(
      "TMidiMixer", [this](platform::Hwnd, std::uint32_t msg, platform::WParam wp, platform::LParam lp) {
        return WindowProc(msg, wp, lp);
      });
}

TMidiMixer::~TMidiMixer() {
  // Set before closing, so that a change message handled during teardown no longer calls
  // OnControlChange.
  destroying_ = true;
  Close();
  if (window_ != platform::kNoWindow) desktop_.Windows().DestroyWindow(window_);
}

void TMidiMixer::Loaded() {
  // active_ starts out true as a request to open; SetActive(false) before this call withdraws it.
  if (active_) Open();
}

void TMidiMixer::SetActive(bool active) {
  if (active == active_) return;
  if (active)
    Open();
  else
    Close();
}

void TMidiMixer::SetMidiDeviceID(std::int32_t id) {
  if (id == midiDeviceId_) return;
  // Saved first because Close clears active_. That clearing also lets SetActive(true) get past its
  // equality test and open the new device; with false it returns at once.
  bool was = active_;
  Close();
  midiDeviceId_ = id;
  SetActive(was);
}

int TMidiMixer::Index(int control) {
  // 129 masks to 1 and is accepted, while 6 gives -1. A negative such as -1 masks to 127 and is
  // refused too, so callers only need to test for a result below zero.
  int i = control & 0x7F;
  return i < kMixerControls ? i : -1;
}

bool TMidiMixer::HasControl(int control) const {
  int i = Index(control);
  return i >= 0 && controls_[i].Found;
}

void TMidiMixer::Open() {
  // Clearing every slot keeps controls of an earlier device from showing as found on the new one.
  for (ControlState& c : controls_) c = {};
  active_ = false;
  platform::MixerService& mixer = desktop_.Mixer();
  // The old handle must be closed before the next call overwrites handle_.
  if (open_) Close();
  // Passing window_ is what ties this handle to the window whose messages WindowProc handles.
  if (mixer.Open(midiDeviceId_, window_, handle_) != platform::mmerr::NoError) return;
  open_ = true;
  std::vector<platform::MixerLine> lines;
  if (mixer.Destinations(handle_, lines) != platform::mmerr::NoError) return;
  const platform::MixerLine* speakers = nullptr;
  for (const platform::MixerLine& l : lines)
    if (l.Kind == MixerLineKind::Speakers) {
      speakers = &l;
      break;
    }
  // This return, like the others after open_ is set, leaves the mixer open but inactive, and Close
  // still releases the handle.
  if (!speakers) return;
  speakerChannels_ = speakers->Channels;
  LookUp(speakers->LineId, MixerControlKind::Volume, mcSpeakersVolume, speakerChannels_);
  LookUp(speakers->LineId, MixerControlKind::Mute, mcSpeakersMute, speakerChannels_);
  LookUp(speakers->LineId, MixerControlKind::Treble, mcSpeakersTreble, speakerChannels_);
  LookUp(speakers->LineId, MixerControlKind::Bass, mcSpeakersBass, speakerChannels_);
  std::vector<platform::MixerLine> sources;
  if (mixer.Sources(handle_, speakers->LineId, sources) != platform::mmerr::NoError) return;
  for (const platform::MixerLine& l : sources)
    if (l.Kind == MixerLineKind::Synthesizer) {
      synthChannels_ = l.Channels;
      LookUp(l.LineId, MixerControlKind::Volume, mcSynthVolume, synthChannels_);
      LookUp(l.LineId, MixerControlKind::Mute, mcSynthMute, synthChannels_);
      // Reached only when both lookups came back without throwing; the first synthesizer source
      // wins and later ones are ignored.
      active_ = true;
      return;
    }
}

void TMidiMixer::LookUp(std::uint32_t line, MixerControlKind kind, int control, std::uint32_t channels) {
  ControlState& c = controls_[control];
  std::uint32_t e = desktop_.Mixer().FindControl(handle_, line, kind, c.Info);
  // The line simply lacks such a control: the slot stays unfound and opening goes on. Other errors
  // throw and end Open before it turns active.
  if (e == platform::mmerr::InvalidLine || e == platform::mmerr::InvalidControl) return;
  if (e != platform::mmerr::NoError) throw EMMError(e, "mixerGetLineControls");
  c.Found = true;
  ReadControl(control, channels);
}

void TMidiMixer::Close() {
  // The handle is closed whatever Active says: a mixer without a synthesizer
  // is open but not active.
  if (open_) desktop_.Mixer().Close(handle_);
  open_ = false;
  active_ = false;
}

void TMidiMixer::ReadControl(int control, std::uint32_t channels) {
  int i = Index(control);
  if (i < 0) return;
  ControlState& c = controls_[i];
  if (!c.Found) {
    c.Left = c.Right = 0;
    return;
  }
  // A uniform control has one value for all its channels, so only one is requested.
  std::uint32_t n = c.Info.Uniform ? 1 : channels;
  std::vector<std::uint32_t> values;
  std::uint32_t e = desktop_.Mixer().GetValues(handle_, c.Info.ControlId, n, values);
  if (e != platform::mmerr::NoError) throw EMMError(e, "mixerGetControlDetails");
  if (values.empty()) values.push_back(0);
  c.Left = values[0];
  // A single value is mirrored to the right side, so a mono or uniform control reads the same on
  // both channels.
  c.Right = values.size() > 1 ? values[1] : values[0];
}

std::uint32_t TMidiMixer::ChannelsOf(int control) const {
  return control == mcSynthVolume || control == mcSynthMute ? synthChannels_ : speakerChannels_;
}

platform::LResult TMidiMixer::WindowProc(std::uint32_t msg, platform::WParam, platform::LParam lp) {
  if (msg != platform::MM_MIXM_CONTROL_CHANGE) return 0;
  for (int i = 0; i < kMixerControls; ++i) {
    // The message carries the device's control id in lp, which has to be matched against the found
    // slots to get our own number.
    if (!controls_[i].Found || controls_[i].Info.ControlId != static_cast<std::uint32_t>(lp)) continue;
    try {
      ReadControl(i, ChannelsOf(i));
      // Runs after the re-read, so the listener sees the new values. It is inside the try, so an
      // EMMError from a listener that writes back also ends up in OnError.
      if (OnControlChange && !destroying_) OnControlChange(*this, static_cast<TMixerControlType>(i));
    } catch (const EMMError& e) {
      if (OnError) OnError(e);
    }
    break;
  }
  return 0;
}

std::uint32_t TMidiMixer::GetControlValue(int control, int channel) const {
  int i = Index(control);
  if (i < 0) return 0;
  switch (channel & 0x7F) {
    case 0: return controls_[i].Left;
    case 1: return controls_[i].Right;
    default: return 0;
  }
}

std::uint32_t TMidiMixer::GetControlMin(int control) const {
  int i = Index(control);
  return i < 0 ? 0 : controls_[i].Info.Min;
}

std::uint32_t TMidiMixer::GetControlMax(int control) const {
  int i = Index(control);
  return i < 0 ? 0 : controls_[i].Info.Max;
}

void TMidiMixer::SetControlValue(int control, int channel, std::uint32_t value) {
  int i = Index(control);
  if (i < 0) return;
  std::uint32_t* slot = nullptr;
  switch (channel & 0x7F) {
    case 0: slot = &controls_[i].Left; break;
    case 1: slot = &controls_[i].Right; break;
    default: return;
  }
  // An unchanged value is not sent to the device; SetControlValues has no such test and writes
  // each time.
  if (*slot == value) return;
  *slot = value;
  WriteControl(i, ChannelsOf(i));
}

void TMidiMixer::SetControlValues(int control, std::uint32_t left, std::uint32_t right) {
  int i = Index(control);
  if (i < 0) return;
  controls_[i].Left = left;
  controls_[i].Right = right;
  WriteControl(i, ChannelsOf(i));
}

void TMidiMixer::WriteControl(int control, std::uint32_t channels) {
  int i = Index(control);
  if (i < 0) return;
  const ControlState& c = controls_[i];
  // The cache holds two values, so the count is kept within 1 and 2: six channels send left and
  // right, zero channels send left alone.
  std::uint32_t n = c.Info.Uniform ? 1 : std::min<std::uint32_t>(std::max<std::uint32_t>(channels, 1), 2);
  std::vector<std::uint32_t> values{c.Left, c.Right};
  values.resize(n);
  std::uint32_t e = desktop_.Mixer().SetValues(handle_, c.Info.ControlId, values);
  if (e != platform::mmerr::NoError) throw EMMError(e, "mixerSetControlDetails");
}

void SplitWordBytes(std::uint16_t value, std::uint8_t& low, std::uint8_t& high) {
  low = static_cast<std::uint8_t>(value & 0xFF);
  high = static_cast<std::uint8_t>(value >> 8);
}

void SplitLongBytes(std::uint32_t value, std::uint8_t& b0, std::uint8_t& b1, std::uint8_t& b2, std::uint8_t& b3) {
  // The lowest byte comes first: 0x11223344 gives b0 = 0x44 and b3 = 0x11.
  b0 = static_cast<std::uint8_t>(value);
  b1 = static_cast<std::uint8_t>(value >> 8);
  b2 = static_cast<std::uint8_t>(value >> 16);
  b3 = static_cast<std::uint8_t>(value >> 24);
}

std::uint32_t MakeColorValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Red takes the lowest byte: red 1, green 2, blue 3 give 1 + 512 + 196608 = 197121, or 0x030201.
  // The unsigned factors keep the sum unsigned.
  return red + green * 256u + blue * 65536u;
}

}  // namespace foundation
