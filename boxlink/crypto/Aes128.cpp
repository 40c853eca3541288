#include "boxlink/crypto/Aes128.h"

#include <openssl/evp.h>

#include <memory>

namespace boxlink {

namespace {
struct CipherCtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Key set-up failures: a missing key (the same code the low-level AES key set-up gives), or a
// failure inside libcrypto itself.
constexpr int kAesNoKey = -1;
constexpr int kAesSetupFailed = -3;

// One block through AES-128 ECB without padding, with a key schedule built for this call alone.
int Aes128Block(uint8_t* out, const uint8_t* in, const uint8_t* key16, bool encrypt) {
  if (key16 == nullptr || in == nullptr || out == nullptr) return kAesNoKey;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return kAesSetupFailed;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key16, nullptr, encrypt ? 1 : 0) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    return kAesSetupFailed;
  }
  // A separate output buffer keeps in == out safe whatever libcrypto does internally.
  uint8_t block[16 + 16];
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), block, &written, in, 16) != 1 || written != 16) {
    OPENSSL_cleanse(block, sizeof block);
    return kAesSetupFailed;
  }
  for (int i = 0; i < 16; ++i) out[i] = block[i];
  OPENSSL_cleanse(block, sizeof block);
  return 0;
}

}  // namespace

int Aes128EncryptBlock(uint8_t* out, const uint8_t* in, int /*length*/, const uint8_t* key16) {
  return Aes128Block(out, in, key16, true);
}

int Aes128DecryptBlock(uint8_t* out, const uint8_t* in, int /*length*/, const uint8_t* key16) {
  return Aes128Block(out, in, key16, false);
}

}  // namespace boxlink
