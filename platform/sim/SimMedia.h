#pragma once
// Sound on the simulated desktop: the sound files that exist, with their
// length, and every play a program asks for (recorded as an effect).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform::sim {

class EffectsLog;

class SoundPlayer {
 public:
  explicit SoundPlayer(EffectsLog& effects) : effects_(effects) {}

  // A sound file the desktop can play, lasting `lengthMs`.
  void AddSound(std::string file, std::int64_t lengthMs) { sounds_[std::move(file)] = lengthMs; }
  // A desktop whose sound device is gone: every existing sound fails.
  void SetNoDevice(bool none) { noDevice_ = none; }
  // Program `pid` plays `file`: recorded; the length of the sound when it
  // exists, -1 when it does not (nothing plays), -2 when there is no device.
  std::int64_t Play(std::uint32_t pid, std::string_view file, bool wait);

 private:
  EffectsLog& effects_;
  std::map<std::string, std::int64_t, std::less<>> sounds_;
  bool noDevice_ = false;
};

}  // namespace platform::sim
