#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Small stateless cipher and checksum helpers shared by the box link, the server client's envelope
// and the developer menu.
namespace boxlink {

// AES-128 on one 16-byte block. A fresh key schedule is built on every call, so a changed key takes
// effect at the next block. in and out may be the same. length is not used. Returns 0, or the key
// set-up's error code (non-zero: -1 for a missing key or block, -3 when libcrypto fails).
int Aes128EncryptBlock(uint8_t* out, const uint8_t* in, int length, const uint8_t* key16);
int Aes128DecryptBlock(uint8_t* out, const uint8_t* in, int length, const uint8_t* key16);

// Three-key triple DES (E(K1), D(K2), E(K3)): the encryption schedule, then the decryption schedule.
struct Des3Context {
  uint32_t Enc[96];
  uint32_t Dec[96];
};
int Des3SetKeys(Des3Context& ctx, const uint8_t* k1, const uint8_t* k2, const uint8_t* k3);
// One 8-byte block; in and out may be the same. 0.
int Des3EncryptBlock(const Des3Context& ctx, const uint8_t* in, uint8_t* out);
int Des3DecryptBlock(const Des3Context& ctx, const uint8_t* in, uint8_t* out);

// The reflected CRC-32 table (polynomial 0xEDB88320). It is filled before any code runs, and Crc32
// rebuilds it whenever entry 1 is found to be 0. BuildCrc32Table restores any entry that differs and
// returns 0; on an intact table it writes nothing, so any thread may call it while others compute
// CRCs. Repairing a damaged table is not safe against concurrent readers.
extern uint32_t Crc32Table[256];
int BuildCrc32Table();
// CRC-32 of IEEE 802.3, the same as zlib's crc32.
uint32_t Crc32(const uint8_t* bytes, size_t count);

// Cuts the text between two markers; positions count from 1. Returns 0 done, 10 start marker not
// found, 20 end marker not found, 30 end before start. startOut may be null.
int ExtractBetween(const std::string& text, std::string& out, const std::string& start,
                   const std::string& end, bool include, int from, int* startOut);

}  // namespace boxlink
