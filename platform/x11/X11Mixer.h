#pragma once
// The sound mixer on the real desktop: ALSA's mixer of the default card.
// Its "Master" element is the speakers output (volume, mute, and the "Tone
// Control" elements' treble and bass) and its "Synth" element, where the card
// has one, the synthesizer source. Changes made by any program are posted to
// the window given at open.
#include <map>
#include <memory>

#include "platform/MixerService.h"
#include "platform/WindowService.h"

namespace platform::x11 {

class X11Mixer final : public MixerService {
 public:
  explicit X11Mixer(WindowService& windows);
  ~X11Mixer() override;

  std::uint32_t Open(int device, Hwnd notify, Handle& handle) override;
  void Close(Handle handle) override;
  std::uint32_t Destinations(Handle handle, std::vector<MixerLine>& lines) override;
  std::uint32_t Sources(Handle handle, std::uint32_t destination, std::vector<MixerLine>& lines) override;
  std::uint32_t FindControl(Handle handle, std::uint32_t line, MixerControlKind kind, MixerControl& control) override;
  std::uint32_t GetValues(Handle handle, std::uint32_t control, std::uint32_t channels,
                          std::vector<std::uint32_t>& values) override;
  std::uint32_t SetValues(Handle handle, std::uint32_t control, const std::vector<std::uint32_t>& values) override;

  struct Session;  // one open mixer

 private:
  Session* Find(Handle handle);
  WindowService& windows_;
  std::map<Handle, std::unique_ptr<Session>> sessions_;
  Handle next_ = 1;
};

}  // namespace platform::x11
