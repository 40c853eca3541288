/*
 * Walks the firmware text once, decoding each record into bytes, checking it, and testing its data
 * against the memory map until one programmable byte is found. It only reads the map, so a query
 * must have filled it; with an empty map, well-formed text ends in kFirmwareNothingToProgram.
 */
#include "boxlink/FirmwareCheck.h"

#include <cstdint>

#include "boxlink/BoxMemoryMap.h"

namespace boxlink {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsBlankOrControl(char c) {
  // The cast keeps characters from 0x80 up from counting as blanks where char is signed.
  return static_cast<unsigned char>(c) <= ' ';
}

// Whether the data byte at HEX byte address l with value v is one that programming writes.
bool Programmable(uint64_t l, uint8_t v, uint32_t limit) {
  // The zero test also protects the division by perAddress below.
  if (v == 0xFF || BytesPerAddress == 0) return false;
  const uint64_t perAddress = BytesPerAddress;
  for (int r = 0; r < RegionCount; ++r) {
    const uint64_t start = static_cast<uint64_t>(RegionTable[r].Address) * perAddress;
    const uint64_t end = (static_cast<uint64_t>(RegionTable[r].Address) + RegionTable[r].Size) * perAddress;
    if (l < start || l >= end) continue;
    // The first region in table order that holds the address takes the byte, as in the loader.
    if (RegionTable[r].Type == kConfigurationRegion) return false;
    // Offsets 3, 7, 11 and so on from the region's start are phantom bytes.
    if (perAddress == 2 && (l - start) % 4 == 3) return false;  // phantom byte
    // The limit is in address units, so the byte address is scaled back: 0x100 becomes 0x80 with
    // two bytes per address.
    return l / perAddress < limit;
  }
  return false;
}

}  // namespace

int CheckFirmwareText(std::string_view text, int target) {
  const uint32_t limit = ProgramLimit[target == 1 ? 1 : 0];
  uint32_t upper = 0;
  bool programmable = false;
  uint8_t bytes[256 + 5];
  size_t p = 0;
  while (p < text.size()) {
    size_t lineEnd = p;
    while (lineEnd < text.size() && text[lineEnd] != '\n' && text[lineEnd] != '\r') ++lineEnd;
    std::string_view line = text.substr(p, lineEnd - p);
    p = lineEnd;
    // CR LF must be passed as one line end; otherwise the LF would look like an empty line and end
    // the text.
    if (p < text.size()) p += (text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n') ? 2 : 1;
    if (line.empty()) break;

    size_t first = 0, last = line.size();
    while (first < last && IsBlankOrControl(line[first])) ++first;
    while (last > first && IsBlankOrControl(line[last - 1])) --last;
    if (first == last) continue;
    line = line.substr(first, last - first);
    if (line[0] != ':') return kFirmwareNoColon;

    // Count, address (2), type, data, checksum: at least 5 bytes, and exactly count + 5.
    const std::string_view digits = line.substr(1);
    // The upper bound keeps the decoded record inside bytes. The shortest valid record,
    // ":00000001FF", has exactly 10 digits.
    if (digits.size() % 2 != 0 || digits.size() < 10 || digits.size() > 2 * sizeof bytes) {
      return kFirmwareBadRecord;
    }
    const size_t count = digits.size() / 2;
    for (size_t i = 0; i < count; ++i) {
      const int hi = HexDigit(digits[2 * i]);
      const int lo = HexDigit(digits[2 * i + 1]);
      if (hi < 0 || lo < 0) return kFirmwareBadRecord;
      bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    const size_t n = bytes[0];
    if (count != n + 5) return kFirmwareBadRecord;
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += bytes[i];
    // The sum includes the checksum byte, so a good record gives a low byte of 0: 00+00+00+01+FF
    // is 0x100.
    if ((sum & 0xFF) != 0) return kFirmwareBadChecksum;

    const uint32_t address = static_cast<uint32_t>(bytes[1]) << 8 | bytes[2];
    switch (bytes[3]) {
      case 0:
        for (size_t i = 0; i < n && !programmable; ++i) {
          // With upper 1, address 0x0200 and i 3, l is 0x10203.
          const uint64_t l = static_cast<uint64_t>(upper) * 0x10000u + address + i;
          programmable = Programmable(l, bytes[4 + i], limit);
        }
        break;
      case 1:
        // Text after the end record is not examined.
        return programmable ? kFirmwareOk : kFirmwareNothingToProgram;
      case 4:
        upper = 0;
        for (size_t i = 0; i < n; ++i) upper = upper << 8 | bytes[4 + i];
        break;
      default:
        break;
    }
  }
  return kFirmwareNoEndRecord;
}

}  // namespace boxlink
