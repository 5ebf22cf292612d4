#pragma once
// The clipboard: text (Windows-1252 inside the programs) or a picture. What a
// program puts on the clipboard stays available to others while that program
// sleeps or waits (the backend serves it), and until another program
// replaces it. Putting text there replaces a picture and putting a picture
// replaces the text, as one owner takes the whole clipboard.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A bitmap as the clipboard carries it: 32-bit pixels 0xAARRGGBB, rows from
// the top, Width * Height of them.
struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;

  bool Valid() const {
    return Width > 0 && Height > 0 &&
           Pixels.size() == static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
  }
  friend bool operator==(const Picture&, const Picture&) = default;
};

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  virtual bool HasText() = 0;
  virtual std::string GetText() = 0;
  virtual bool SetText(std::string_view text) = 0;
  virtual bool Clear() = 0;
  // False when the text holds characters that Windows-1252 has no byte for
  // (GetText gives each of them as '?').
  virtual bool TextFits1252() { return true; }
  // The text as UTF-8 when it holds such characters (another program's text);
  // nothing otherwise, GetText then giving it whole.
  virtual std::optional<std::string> TextBeyond1252() { return std::nullopt; }

  // The clipboard's picture, none when it holds no picture a program can
  // read. A backend that cannot carry pictures has none and refuses them.
  virtual std::optional<Picture> GetPicture() { return std::nullopt; }
  // False for a picture that is not Valid() or that the backend refuses.
  virtual bool SetPicture(const Picture&) { return false; }
};

}  // namespace platform
