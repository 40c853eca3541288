#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/pictures/Pictures.h"

namespace platform::pictures {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's default ends the process on bad data; return to the decoder instead.
[[noreturn]] void OnJpegError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  std::longjmp(errors->jump, 1);
}

void OnJpegMessage(j_common_ptr) {}  // warnings are not printed

// Decodes into image; false on any fault. Holds no C++ object with a destructor of its own, so the
// long jump out of libjpeg skips nothing that needs cleaning up.
bool Decode(const uint8_t* data, size_t size, QImage* image) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnJpegError;
  errors.base.output_message = OnJpegMessage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3 || info.output_width > 16384 || info.output_height > 16384) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  *image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                  QImage::Format_RGB888);
  if (image->isNull()) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image->scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  // libjpeg pads a picture whose data ends early and only warns: such a picture is damaged.
  const bool whole = errors.base.num_warnings == 0;
  jpeg_destroy_decompress(&info);
  return whole;
}

}  // namespace

QImage DecodeJpeg(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return {};
  QImage image;
  if (!Decode(data, size, &image)) return {};
  return image;
}

}  // namespace platform::pictures
