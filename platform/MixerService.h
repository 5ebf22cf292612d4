#pragma once
// The sound mixer: lines (the speakers output and the sources that feed it)
// and their controls (volume, mute, treble, bass), each with one value per
// channel. Calls answer 0 or one of the error codes below.
#include <cstdint>
#include <vector>

#include "platform/Types.h"

namespace platform {

// Error codes of the mixer calls: the system family 1 … 20 and the mixer's own.
namespace mmerr {
constexpr std::uint32_t NoError = 0;
constexpr std::uint32_t Error = 1;
constexpr std::uint32_t BadDeviceId = 2;
constexpr std::uint32_t InvalHandle = 5;
constexpr std::uint32_t NoDriver = 6;
constexpr std::uint32_t NoMem = 7;
constexpr std::uint32_t NotSupported = 8;
constexpr std::uint32_t InvalParam = 11;
constexpr std::uint32_t InvalidLine = 1024;
constexpr std::uint32_t InvalidControl = 1025;
constexpr std::uint32_t InvalidValue = 1026;
}  // namespace mmerr

// Posted to the window given at open when a control changed, whoever changed
// it; lParam is the control's id.
constexpr std::uint32_t MM_MIXM_CONTROL_CHANGE = 0x3D1;

enum class MixerLineKind { Speakers, Synthesizer, Other };
enum class MixerControlKind { Volume, Mute, Treble, Bass };

struct MixerLine {
  std::uint32_t LineId = 0;
  MixerLineKind Kind = MixerLineKind::Other;
  std::uint32_t Channels = 1;
};

struct MixerControl {
  std::uint32_t ControlId = 0;
  bool Uniform = false;  // one value for every channel
  std::uint32_t Items = 0;
  std::uint32_t Min = 0, Max = 0;
};

class MixerService {
 public:
  virtual ~MixerService() = default;
  using Handle = std::uint32_t;

  // `device` -2: mixer 0; otherwise the mixer of that MIDI output (-1: the
  // MIDI mapper's).
  // Changes of its controls are posted to `notify`.
  virtual std::uint32_t Open(int device, Hwnd notify, Handle& handle) = 0;
  virtual void Close(Handle handle) = 0;
  // The destination lines in order, and the source lines of one of them.
  virtual std::uint32_t Destinations(Handle handle, std::vector<MixerLine>& lines) = 0;
  virtual std::uint32_t Sources(Handle handle, std::uint32_t destination, std::vector<MixerLine>& lines) = 0;
  // The line's control of that kind: InvalidControl when it has none.
  virtual std::uint32_t FindControl(Handle handle, std::uint32_t line, MixerControlKind kind, MixerControl& control) = 0;
  // One value per channel asked for.
  virtual std::uint32_t GetValues(Handle handle, std::uint32_t control, std::uint32_t channels,
                                  std::vector<std::uint32_t>& values) = 0;
  virtual std::uint32_t SetValues(Handle handle, std::uint32_t control, const std::vector<std::uint32_t>& values) = 0;
};

}  // namespace platform
