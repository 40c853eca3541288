#pragma once

#include <cstdint>

// Three-key triple DES on single 8-byte blocks, for the server-message envelope and the developer
// menu's cipher test.
namespace boxlink {

// Three-key triple DES (E(K1), D(K2), E(K3)): the encryption schedule, then the decryption schedule.
struct Des3Context {
  uint32_t Enc[96];
  uint32_t Dec[96];
};
// Fills both schedules from the three 8-byte keys. 0.
int Des3SetKeys(Des3Context& ctx, const uint8_t* k1, const uint8_t* k2, const uint8_t* k3);
// One 8-byte block; in and out may be the same. 0.
int Des3EncryptBlock(const Des3Context& ctx, const uint8_t* in, uint8_t* out);
int Des3DecryptBlock(const Des3Context& ctx, const uint8_t* in, uint8_t* out);

}  // namespace boxlink
