#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/ReadWholeFile.h"

namespace servertest {

// The first count program bytes of part (0 A, 1 B) of the demo data's firmware packages, as
// devtools/update-server/tools/make_demo_package.py writes them.
inline std::vector<uint8_t> DemoPartBytes(int part, size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(0x11 + 0x40 * part + 7 * i);
  return bytes;
}

// The bytes of a file, empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::string bytes;
  platform::files::ReadWholeFile(path, bytes);
  return bytes;
}

}  // namespace servertest
