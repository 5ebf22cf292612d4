#pragma once
// TMidiMixer: the speakers' and the synthesizer's volume and mute and the
// speakers' treble and bass on one sound mixer, read when it opens, written by
// the player's volume commands, and re-read when anyone changes them (the
// change is reported through OnControlChange).
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace foundation {

// Controls 0 … 5.
enum TMixerControlType : std::uint8_t {
  mcSynthVolume = 0,
  mcSpeakersVolume = 1,
  mcSynthMute = 2,
  mcSpeakersMute = 3,
  mcSpeakersTreble = 4,
  mcSpeakersBass = 5,
};
inline constexpr int kMixerControls = 6;

// A failure of the mixer: "Multimedia <family> Error <code> - <text> in <function>".
class EMMError : public std::runtime_error {
 public:
  EMMError(std::uint32_t code, std::string_view function);
  std::uint32_t Code() const { return code_; }
  static std::string MessageFor(std::uint32_t code, std::string_view function);

 private:
  std::uint32_t code_;
};

class TMidiMixer {
 public:
  using TMixerNotifyEvent = std::function<void(TMidiMixer& sender, TMixerControlType control)>;

  // Stored active but not yet open: Loaded(), or a new MidiDeviceID, opens it.
  explicit TMidiMixer(platform::Platform& desktop);
  ~TMidiMixer();
  TMidiMixer(const TMidiMixer&) = delete;
  TMidiMixer& operator=(const TMidiMixer&) = delete;

  // Opens the mixer when it was made active before it was loaded.
  void Loaded();

  bool Active() const { return active_; }
  void SetActive(bool active);
  std::int32_t MidiDeviceID() const { return midiDeviceId_; }
  // A new device closes the mixer and, when it was active, opens the new one.
  void SetMidiDeviceID(std::int32_t id);
  TMixerNotifyEvent OnControlChange;
  // Failures while a change notification is handled (no exception leaves the
  // message handler); without one they are dropped.
  std::function<void(const EMMError&)> OnError;

  bool HasControl(int control) const;
  // Re-reads the control's values from the mixer; throws EMMError.
  void ReadControl(int control, std::uint32_t channels);

  // The tray program's additions. Control and channel numbers use their low
  // 7 bits; numbers outside the six controls or two channels read 0 and write
  // nothing. The writers throw EMMError.
  std::uint32_t GetControlValue(int control, int channel) const;
  std::uint32_t GetControlMin(int control) const;
  std::uint32_t GetControlMax(int control) const;
  void SetControlValue(int control, int channel, std::uint32_t value);
  void SetControlValues(int control, std::uint32_t left, std::uint32_t right);
  void WriteControl(int control, std::uint32_t channels);

 private:
  struct ControlState {
    bool Found = false;
    platform::MixerControl Info;
    std::uint32_t Left = 0, Right = 0;
  };
  void Open();
  void Close();
  void LookUp(std::uint32_t line, platform::MixerControlKind kind, int control, std::uint32_t channels);
  std::uint32_t ChannelsOf(int control) const;
  platform::LResult WindowProc(std::uint32_t msg, platform::WParam wp, platform::LParam lp);
  static int Index(int control);

  platform::Platform& desktop_;
  platform::Hwnd window_ = platform::kNoWindow;
  platform::MixerService::Handle handle_ = 0;
  bool open_ = false;
  bool active_ = true;
  bool destroying_ = false;
  std::int32_t midiDeviceId_ = -1;
  std::uint32_t speakerChannels_ = 1, synthChannels_ = 1;
  std::array<ControlState, kMixerControls> controls_{};
};

// Byte helpers of the tray program.
void SplitWordBytes(std::uint16_t value, std::uint8_t& low, std::uint8_t& high);
void SplitLongBytes(std::uint32_t value, std::uint8_t& b0, std::uint8_t& b1, std::uint8_t& b2, std::uint8_t& b3);
std::uint32_t MakeColorValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

}  // namespace foundation
