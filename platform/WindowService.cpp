/*
 * Works out which part of a framed window a point hits, and supplies the default title conversions
 * between Windows-1252 and UTF-8.
 */
#include "platform/WindowService.h"

#include "base/Text1252.h"

namespace platform {

int FramePartAt(const Rect& client, int left, int right, int top, int bottom, Point p) {
  if (client.Contains(p)) return hit::Client;
  const Rect frame{client.Left - left, client.Top - top, client.Right + right, client.Bottom + bottom};
  if (!frame.Contains(p)) return hit::Nowhere;
  const bool west = p.X < client.Left, east = p.X >= client.Right;
  // Rows above the client come first: with left 4 and top 20, the top-left corner is 4 by 20
  // pixels.
  if (p.Y < client.Top) return west ? hit::TopLeft : east ? hit::TopRight : hit::Caption;
  if (p.Y >= client.Bottom) return west ? hit::BottomLeft : east ? hit::BottomRight : hit::Bottom;
  return west ? hit::Left : hit::Right;
}

std::string WindowService::GetWindowTextUtf8(Hwnd w) { return base::Cp1252ToUtf8(GetWindowText(w)); }

std::string WindowService::TitleToCompare(Hwnd w) { return base::Utf8ToCp1252(GetWindowTextUtf8(w), '\x01'); }

}  // namespace platform
