#pragma once
// Picture files that scripts put on the clipboard or save from it: bitmaps
// (.BMP) and JPEG images (.JPG), read and written with Qt's image support.
#include <optional>
#include <string_view>

#include "platform/ClipboardService.h"

namespace player {

enum class PictureKind { Bitmap, Jpeg };

// The picture of a file; nothing when it cannot be read as that kind.
std::optional<platform::Picture> LoadPictureFile(std::string_view path, PictureKind kind);
// Writes a bitmap, or a JPEG image at the best quality. False when the file
// cannot be written.
bool SavePictureFile(const platform::Picture& picture, std::string_view path, PictureKind kind);

}  // namespace player
