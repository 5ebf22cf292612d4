#pragma once
// Audio CDs: the drives that hold one and a player for the open drive, with
// positions as track, minutes, seconds and frames.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct CdPosition {
  int Track = 1, Minutes = 0, Seconds = 0, Frames = 0;
  friend bool operator==(const CdPosition&, const CdPosition&) = default;
};

class CdAudioService {
 public:
  virtual ~CdAudioService() = default;
  // The desktop can play audio CDs at all.
  virtual bool Available() { return true; }
  // Drive letters ('B' … 'Z') of the CD drives, in order.
  virtual std::vector<char> CdDrives() = 0;
  virtual bool Open(std::string_view drive) = 0;  // "X:"
  virtual bool IsOpen() = 0;
  virtual void Close() = 0;
  virtual bool Play() = 0;
  virtual bool Stop() = 0;
  virtual bool Pause() = 0;  // resumes when already paused
  virtual bool NextTrack() = 0;
  virtual bool PreviousTrack() = 0;
  virtual std::optional<CdPosition> Position() = 0;
  virtual int TrackCount() = 0;
  virtual int TrackSeconds(int track) = 0;  // length in whole seconds
  virtual bool Seek(const CdPosition& position) = 0;
  virtual bool Eject() = 0;
  virtual bool CloseDoor() = 0;
};

}  // namespace platform
