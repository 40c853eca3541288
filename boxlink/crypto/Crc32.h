#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 for the server-message envelope.
namespace boxlink {

// Checks the CRC table (reflected polynomial 0xEDB88320, built at compile time and private to Crc32)
// and restores any entry that differs; returns 0. On an intact table it writes nothing, so any thread
// may call it while others compute CRCs.
int BuildCrc32Table();
// CRC-32 of IEEE 802.3, the same as zlib's crc32; 0 for no bytes.
uint32_t Crc32(const uint8_t* bytes, size_t count);

}  // namespace boxlink
