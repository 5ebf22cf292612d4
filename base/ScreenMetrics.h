#pragma once
// The primary screen as one program sees it, and the factors that turn pixels
// into the 0 … 65535 coordinates of absolute mouse moves. Each program keeps
// one copy, in its form context; everything else refers to that copy.
#include <cstdint>

namespace base {

struct TScreenMetrics {
  std::int32_t ScreenWidth = 0;
  std::int32_t ScreenHeight = 0;
  double ScreenXFactor = 0;
  double ScreenYFactor = 0;
};

inline TScreenMetrics ScreenMetricsOf(std::int32_t width, std::int32_t height) {
  TScreenMetrics m;
  m.ScreenWidth = width;
  m.ScreenHeight = height;
  // A desktop that reports no screen gets no factors rather than infinite ones.
  if (width > 0) m.ScreenXFactor = 65535.0 / width;
  if (height > 0) m.ScreenYFactor = 65535.0 / height;
  return m;
}

}  // namespace base
