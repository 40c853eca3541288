/*
 * Checks the JPEG and PNG decoders, DecodePicture and LoadPicture with real pictures from a folder
 * fixed at build time. Good pictures must come out in their exact size, while cut, damaged,
 * foreign or empty data must give a null QImage. The damage is done to copies in memory, so the
 * picture files stay as they are.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <vector>

#include "platform/pictures/Pictures.h"

namespace platform::pictures {
namespace {

// A file that cannot be opened gives an empty vector, which the two decoding tests rule out before
// they go on.
std::vector<uint8_t> ReadPicture(const char* name) {
  QFile file(QStringLiteral(BOXTOOL_PICTURES_DIR "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(PicturesTest, DecodesTheWindowsJpegBackground) {
  const std::vector<uint8_t> jpeg = ReadPicture("back.jpg");
  ASSERT_FALSE(jpeg.empty());
  const QImage image = DecodeJpeg(jpeg.data(), jpeg.size());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(668, 378));
  // A light picture: the top left corner is near white.
  const QColor corner = image.pixelColor(2, 2);
  EXPECT_GT(corner.lightness(), 220);
  // DecodePicture is told no format and has to recognise it from the bytes.
  EXPECT_EQ(DecodePicture(jpeg.data(), jpeg.size()).size(), QSize(668, 378));
}

TEST(PicturesTest, DecodesPngWithTransparency) {
  const std::vector<uint8_t> png = ReadPicture("logo.png");
  ASSERT_FALSE(png.empty());
  const QImage image = DecodePng(png.data(), png.size());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(220, 48));
  // The picture is 220 pixels wide, so x = 219 is the top right corner.
  EXPECT_EQ(image.pixelColor(219, 0).alpha(), 0) << "the logo's background is transparent";
  EXPECT_EQ(DecodePicture(png.data(), png.size()).size(), QSize(220, 48));
}

TEST(PicturesTest, LoadsFromAFile) {
  EXPECT_EQ(LoadPicture(BOXTOOL_PICTURES_DIR "/folder.png").size(), QSize(16, 16));
  EXPECT_TRUE(LoadPicture(BOXTOOL_PICTURES_DIR "/no-such.png").isNull());
}

TEST(PicturesTest, TruncatedJpegIsRefused) {
  std::vector<uint8_t> jpeg = ReadPicture("back.jpg");
  // A cut in the middle must give no picture at all, not the rows decoded up to there.
  jpeg.resize(jpeg.size() / 2);
  EXPECT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size()).isNull());
  jpeg.resize(20);  // inside the header
  EXPECT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size()).isNull());
}

TEST(PicturesTest, JpegWithDamagedHeaderIsRefused) {
  std::vector<uint8_t> jpeg = ReadPicture("back.jpg");
  // Overwrite everything after the start marker with markers of an unknown kind.
  for (size_t i = 2; i < 64 && i < jpeg.size(); ++i) jpeg[i] = 0xFF;
  // Bytes 0 and 1 were left alone, so the data still begins like a JPEG and the damage is met only
  // while the header is read.
  EXPECT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size()).isNull());
}

TEST(PicturesTest, TruncatedPngIsRefused) {
  std::vector<uint8_t> png = ReadPicture("logo.png");
  // The closing IEND chunk takes 12 bytes, so the cut also removes 18 bytes of what stands before
  // it.
  png.resize(png.size() - 30);
  EXPECT_TRUE(DecodePng(png.data(), png.size()).isNull());
}

TEST(PicturesTest, PngWithDamagedChunkIsRefused) {
  std::vector<uint8_t> png = ReadPicture("logo.png");
  // Byte 16 lies in the width field of IHDR, which the chunk's CRC covers.
  png[16] ^= 0x40;
  // The width is stored with its high byte first, so the flipped bit adds 0x40000000 to the 220.
  EXPECT_TRUE(DecodePng(png.data(), png.size()).isNull());
}

TEST(PicturesTest, EmptyAndForeignDataGiveNoPicture) {
  const uint8_t text[] = "GIF89a not a picture we read";
  EXPECT_TRUE(DecodePicture(text, sizeof text).isNull());
  // An empty vector may return a null data(), so this pair has to be accepted as input.
  EXPECT_TRUE(DecodePicture(nullptr, 0).isNull());
  EXPECT_TRUE(DecodeJpeg(text, sizeof text).isNull());
  EXPECT_TRUE(DecodePng(text, sizeof text).isNull());
  EXPECT_TRUE(DecodeJpeg(nullptr, 0).isNull());
}

}  // namespace
}  // namespace platform::pictures
