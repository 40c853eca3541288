#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::pictures {

// Decodes a JPEG picture held in memory. Returns a null image for anything that is not a whole,
// readable JPEG (truncated or damaged data included); never reads outside data[0..size).
QImage DecodeJpeg(const uint8_t* data, size_t size);

// Decodes a PNG picture held in memory, with its transparency. Same contract as DecodeJpeg.
QImage DecodePng(const uint8_t* data, size_t size);

// Decodes a picture by its signature (JPEG or PNG); a null image for any other data.
QImage DecodePicture(const uint8_t* data, size_t size);

// Reads and decodes the picture in file path (a Qt resource path such as ":/pictures/logo.png" or a
// file on disk); a null image when it cannot be read or decoded.
QImage LoadPicture(const std::string& path);

}  // namespace platform::pictures
