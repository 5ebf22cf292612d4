// The part of a framed window at a point, from the client rectangle and the
// frame's widths: a frame 2 wide at the sides, 20 on top (the title bar
// with its border), 6 below, around the client 100,100 - 300,200.
#include <gtest/gtest.h>

#include "platform/WindowService.h"

namespace {

using namespace platform;

TEST(FramePartAt, TellsClientCaptionEdgesAndCorners) {
  const Rect client{100, 100, 300, 200};
  struct Case {
    Point P;
    int Part;
  } cases[] = {
      {{100, 100}, hit::Client},      {{299, 199}, hit::Client},      {{200, 80}, hit::Caption},
      {{100, 99}, hit::Caption},      {{299, 80}, hit::Caption},      {{98, 80}, hit::TopLeft},
      {{301, 80}, hit::TopRight},     {{99, 150}, hit::Left},         {{300, 150}, hit::Right},
      {{200, 205}, hit::Bottom},      {{98, 205}, hit::BottomLeft},   {{301, 200}, hit::BottomRight},
      {{97, 150}, hit::Nowhere},      {{200, 79}, hit::Nowhere},      {{302, 150}, hit::Nowhere},
      {{200, 206}, hit::Nowhere},
  };
  for (const Case& c : cases) EXPECT_EQ(FramePartAt(client, 2, 2, 20, 6, c.P), c.Part) << c.P.X << "," << c.P.Y;
  // Without a frame there is only the client.
  EXPECT_EQ(FramePartAt(client, 0, 0, 0, 0, {100, 99}), hit::Nowhere);
}

}  // namespace
