#include "boxlink/crypto/Des3.h"

#include <mbedtls/des.h>
#include <mbedtls/platform_util.h>

namespace boxlink {

namespace {

// Runs mbedTLS's triple-DES ECB block function with the given 96-word schedule.
int Des3Block(const uint32_t* schedule, const uint8_t* in, uint8_t* out) {
  mbedtls_des3_context ctx;
  mbedtls_des3_init(&ctx);
  for (int i = 0; i < 96; ++i) ctx.sk[i] = schedule[i];
  uint8_t block[8];
  const int rc = mbedtls_des3_crypt_ecb(&ctx, in, block);
  for (int i = 0; i < 8; ++i) out[i] = block[i];
  mbedtls_platform_zeroize(block, sizeof block);
  mbedtls_des3_free(&ctx);  // wipes the copied schedule
  return rc;
}

}  // namespace

int Des3SetKeys(Des3Context& ctx, const uint8_t* k1, const uint8_t* k2, const uint8_t* k3) {
  uint32_t* enc = ctx.Enc;
  uint32_t* dec = ctx.Dec;
  mbedtls_des_setkey(enc, k1);
  mbedtls_des_setkey(dec + 32, k2);
  mbedtls_des_setkey(enc + 64, k3);
  // Encryption runs E(K1), D(K2), E(K3); decryption the reverse, each DES step's sub-keys in
  // reverse order (the round keys come in pairs, hence the steps of two).
  for (int i = 0; i < 32; i += 2) {
    dec[i] = enc[94 - i];
    dec[i + 1] = enc[95 - i];
    enc[i + 32] = dec[62 - i];
    enc[i + 33] = dec[63 - i];
    dec[i + 64] = enc[30 - i];
    dec[i + 65] = enc[31 - i];
  }
  return 0;
}

int Des3EncryptBlock(const Des3Context& ctx, const uint8_t* in, uint8_t* out) {
  return Des3Block(ctx.Enc, in, out);
}

int Des3DecryptBlock(const Des3Context& ctx, const uint8_t* in, uint8_t* out) {
  return Des3Block(ctx.Dec, in, out);
}

}  // namespace boxlink
