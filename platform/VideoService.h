#pragma once
// Video clips: one clip open at a time, shown in a window of ours.
#include <optional>
#include <string_view>

#include "platform/Types.h"

namespace platform {

class VideoService {
 public:
  virtual ~VideoService() = default;
  // The desktop can show video clips at all.
  virtual bool Available() = 0;
  // The clip's natural size; nothing when it cannot be opened here.
  virtual std::optional<Size> OpenClip(std::string_view file, Hwnd display) = 0;
  // `toEnd`: returns once the clip has ended.
  virtual bool Play(bool toEnd) = 0;
  virtual void CloseClip() = 0;
};

}  // namespace platform
