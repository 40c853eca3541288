/*
 * Decodes a PNG in two steps, header and then pixels, so the size bounds are checked before the
 * image's memory is allocated.
 */
#include <png.h>

#include "platform/pictures/Pictures.h"

namespace platform::pictures {

QImage DecodePng(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return {};
  // libpng's simplified API reads from memory, checks every chunk and reports faults by its result.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return {};
  if (png.width == 0 || png.height == 0 || png.width > 16384 || png.height > 16384) {
    png_image_free(&png);
    return {};
  }
  // Replaces the file's own format, which the header read filled in: libpng then converts to four
  // 8-bit channels, the layout of Format_RGBA8888.
  png.format = PNG_FORMAT_RGBA;
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_RGBA8888);
  if (image.isNull()) {
    png_image_free(&png);
    return {};
  }
  if (!png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()),
                             nullptr)) {
    png_image_free(&png);
    return {};
  }
  return image;
}

}  // namespace platform::pictures
