#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boxlink::test {

// One Intel HEX record line without its line end: ':', the byte count, the 16-bit address, the record
// type, the data and the checksum, in upper-case hexadecimal.
inline std::string HexRecord(uint8_t type, uint16_t address, const uint8_t* data, size_t n) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(11 + 2 * n);
  uint8_t sum = static_cast<uint8_t>(n + (address >> 8) + (address & 0xFF) + type);
  out += ':';
  auto put = [&](uint8_t b) {
    out += digits[b >> 4];
    out += digits[b & 15];
  };
  put(static_cast<uint8_t>(n));
  put(static_cast<uint8_t>(address >> 8));
  put(static_cast<uint8_t>(address));
  put(type);
  for (size_t i = 0; i < n; ++i) {
    put(data[i]);
    sum = static_cast<uint8_t>(sum + data[i]);
  }
  put(static_cast<uint8_t>(0 - sum));
  return out;
}

inline std::string HexRecord(uint8_t type, uint16_t address, const std::vector<uint8_t>& data) {
  return HexRecord(type, address, data.data(), data.size());
}

// Intel HEX text for bytes at HEX byte address base: 16-byte data records, a type-04 record whenever
// the upper 16 bits change, and an end-of-file record. Runs of 0xFF bytes as long as a record are left
// out when skipBlank is set, as firmware files do.
inline std::string MakeHexText(uint64_t base, const std::vector<uint8_t>& bytes, bool skipBlank = true) {
  std::string out;
  auto record = [&](uint8_t type, uint16_t address, const uint8_t* data, size_t n) {
    out += HexRecord(type, address, data, n);
    out += "\r\n";
  };
  uint32_t upper = 0xFFFFFFFF;
  for (size_t i = 0; i < bytes.size(); i += 16) {
    const size_t n = bytes.size() - i < 16 ? bytes.size() - i : 16;
    bool blank = true;
    for (size_t j = 0; j < n; ++j) blank = blank && bytes[i + j] == 0xFF;
    if (blank && skipBlank) continue;
    const uint64_t address = base + i;
    if ((address >> 16) != upper) {
      upper = static_cast<uint32_t>(address >> 16);
      const uint8_t ext[2] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
      record(4, 0, ext, 2);
    }
    record(0, static_cast<uint16_t>(address), bytes.data() + i, n);
  }
  record(1, 0, nullptr, 0);
  return out;
}

}  // namespace boxlink::test
