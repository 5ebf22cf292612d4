#include "player/PictureFiles.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstring>

#include "base/OsPath.h"

namespace player {
namespace {

const char* FormatOf(PictureKind kind) { return kind == PictureKind::Jpeg ? "JPG" : "BMP"; }

QString QtPath(std::string_view path) { return QString::fromStdString(base::ToOsPath(path)); }

}  // namespace

std::optional<platform::Picture> LoadPictureFile(std::string_view path, PictureKind kind) {
  // The kind comes from the name, as the commands decide it; the reader still
  // refuses bytes that are not of that kind.
  QImageReader reader(QtPath(path), FormatOf(kind));
  reader.setDecideFormatFromContent(false);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  image = image.convertToFormat(QImage::Format_ARGB32);
  platform::Picture picture;
  picture.Width = image.width();
  picture.Height = image.height();
  picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height));
  for (int y = 0; y < picture.Height; ++y)
    std::memcpy(picture.Pixels.data() + static_cast<std::size_t>(y) * picture.Width, image.constScanLine(y),
                static_cast<std::size_t>(picture.Width) * sizeof(std::uint32_t));
  return picture;
}

bool SavePictureFile(const platform::Picture& picture, std::string_view path, PictureKind kind) {
  if (!picture.Valid()) return false;
  QImage image(picture.Width, picture.Height, QImage::Format_ARGB32);
  for (int y = 0; y < picture.Height; ++y)
    std::memcpy(image.scanLine(y), picture.Pixels.data() + static_cast<std::size_t>(y) * picture.Width,
                static_cast<std::size_t>(picture.Width) * sizeof(std::uint32_t));
  // A bitmap on the clipboard has no transparency; keep the file opaque.
  image = image.convertToFormat(QImage::Format_RGB32);
  return image.save(QtPath(path), FormatOf(kind), kind == PictureKind::Jpeg ? 100 : -1);
}

}  // namespace player
