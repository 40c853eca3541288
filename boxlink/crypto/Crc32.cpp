#include "boxlink/crypto/Crc32.h"

namespace boxlink {

namespace {

constexpr uint32_t Crc32Entry(uint32_t i) {
  uint32_t c = i;
  for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  return c;
}

// Built at compile time, so readers on different threads never race a first build; the check in Crc32
// restores it should it ever be found wiped (entry 1 found to be 0).
#define BOXTOOL_CRC4(b) Crc32Entry(b), Crc32Entry(b + 1), Crc32Entry(b + 2), Crc32Entry(b + 3)
#define BOXTOOL_CRC16(b) BOXTOOL_CRC4(b), BOXTOOL_CRC4(b + 4), BOXTOOL_CRC4(b + 8), BOXTOOL_CRC4(b + 12)
#define BOXTOOL_CRC64(b) BOXTOOL_CRC16(b), BOXTOOL_CRC16(b + 16), BOXTOOL_CRC16(b + 32), BOXTOOL_CRC16(b + 48)
constinit uint32_t crcTable[256] = {BOXTOOL_CRC64(0u), BOXTOOL_CRC64(64u), BOXTOOL_CRC64(128u),
                                    BOXTOOL_CRC64(192u)};
#undef BOXTOOL_CRC64
#undef BOXTOOL_CRC16
#undef BOXTOOL_CRC4

}  // namespace

int BuildCrc32Table() {
  // Only entries that differ are written: on an intact table this writes nothing and cannot race a
  // CRC being computed on another thread.
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t entry = Crc32Entry(i);
    if (crcTable[i] != entry) crcTable[i] = entry;
  }
  return 0;
}

uint32_t Crc32(const uint8_t* bytes, size_t count) {
  if (crcTable[1] == 0) BuildCrc32Table();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) c = (c >> 8) ^ crcTable[(bytes[i] ^ c) & 0xFFu];
  return c ^ 0xFFFFFFFFu;
}

}  // namespace boxlink
