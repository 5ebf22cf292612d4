/*
 * Saves a small picture to a temporary folder and loads it back as bitmap and as JPEG, then checks
 * that unsuitable files and an empty picture are turned down.
 */
#include "player/PictureFiles.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace player {
namespace {

// Fills the pixels row by row: (0,0) is black, (1,0) white, and the next row starts with white.
platform::Picture Checkers() {
  platform::Picture p{8, 4, {}};
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x) p.Pixels.push_back((x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
  return p;
}

TEST(PictureFiles, BitmapsKeepEveryPixel) {
  testsupport::TempFolder dir;
  ASSERT_TRUE(SavePictureFile(Checkers(), dir.File("p.bmp"), PictureKind::Bitmap));
  EXPECT_EQ(dir.Read("p.bmp").substr(0, 2), "BM");
  EXPECT_EQ(LoadPictureFile(dir.File("p.bmp"), PictureKind::Bitmap), Checkers());
}

TEST(PictureFiles, JpegImagesKeepTheirSize) {
  testsupport::TempFolder dir;
  ASSERT_TRUE(SavePictureFile(Checkers(), dir.File("p.jpg"), PictureKind::Jpeg));
  EXPECT_EQ(dir.Read("p.jpg").substr(0, 2), "\xFF\xD8");
  // JPEG is lossy, so the pixels may differ and just the size is compared.
  const auto back = LoadPictureFile(dir.File("p.jpg"), PictureKind::Jpeg);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Width, 8);
  EXPECT_EQ(back->Height, 4);
}

TEST(PictureFiles, FilesOfAnotherKindOrNoneAreRefused) {
  testsupport::TempFolder dir;
  ASSERT_TRUE(SavePictureFile(Checkers(), dir.File("p.jpg"), PictureKind::Jpeg));
  // A valid JPEG asked for as a bitmap gives no picture instead of being converted.
  EXPECT_EQ(LoadPictureFile(dir.File("p.jpg"), PictureKind::Bitmap), std::nullopt);
  dir.Write("text.bmp", "not a picture");
  EXPECT_EQ(LoadPictureFile(dir.File("text.bmp"), PictureKind::Bitmap), std::nullopt);
  EXPECT_EQ(LoadPictureFile(dir.File("missing.bmp"), PictureKind::Bitmap), std::nullopt);
  EXPECT_FALSE(SavePictureFile(platform::Picture{}, dir.File("empty.bmp"), PictureKind::Bitmap));
}

}  // namespace
}  // namespace player
