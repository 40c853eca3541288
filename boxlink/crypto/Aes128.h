#pragma once

#include <cstdint>

// AES-128 on single 16-byte blocks, for the boot-loader protocol (key A decrypts what the box returns,
// key B encrypts the settings written to it).
namespace boxlink {

// AES-128 on one 16-byte block. A fresh key schedule is built on every call, so a changed key takes
// effect at the next block. in and out may be the same. length is not used. Returns 0, or the key
// set-up's error code (non-zero: -1 for a missing key or block, -3 when libcrypto fails).
int Aes128EncryptBlock(uint8_t* out, const uint8_t* in, int length, const uint8_t* key16);
int Aes128DecryptBlock(uint8_t* out, const uint8_t* in, int length, const uint8_t* key16);

}  // namespace boxlink
