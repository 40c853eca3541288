/*
 * Picks the decoder by the leading bytes and not by the file name, so a JPEG named .png still
 * decodes.
 */
#include "platform/pictures/Pictures.h"

#include <QFile>
#include <algorithm>

namespace platform::pictures {

QImage DecodePicture(const uint8_t* data, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size test comes first, so data shorter than a signature is not read past its end.
  if (size >= 8 && std::equal(kPng, kPng + 8, data)) return DecodePng(data, size);
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return DecodeJpeg(data, size);
  return {};
}

QImage LoadPicture(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return DecodePicture(reinterpret_cast<const uint8_t*>(bytes.constData()),
                       static_cast<size_t>(bytes.size()));
}

}  // namespace platform::pictures
