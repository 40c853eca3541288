#include "boxlink/crypto/Crypto.h"

#include <mbedtls/des.h>
#include <mbedtls/platform_util.h>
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

constexpr uint32_t Crc32Entry(uint32_t i) {
  uint32_t c = i;
  for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  return c;
}

}  // namespace

int Aes128EncryptBlock(uint8_t* out, const uint8_t* in, int /*length*/, const uint8_t* key16) {
  return Aes128Block(out, in, key16, true);
}

int Aes128DecryptBlock(uint8_t* out, const uint8_t* in, int /*length*/, const uint8_t* key16) {
  return Aes128Block(out, in, key16, false);
}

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

// Filled before any code runs, so readers on different threads never race a first build; it is
// built again only when something has wiped it (entry 1 found to be 0).
#define BOXTOOL_CRC4(b) Crc32Entry(b), Crc32Entry(b + 1), Crc32Entry(b + 2), Crc32Entry(b + 3)
#define BOXTOOL_CRC16(b) BOXTOOL_CRC4(b), BOXTOOL_CRC4(b + 4), BOXTOOL_CRC4(b + 8), BOXTOOL_CRC4(b + 12)
#define BOXTOOL_CRC64(b) BOXTOOL_CRC16(b), BOXTOOL_CRC16(b + 16), BOXTOOL_CRC16(b + 32), BOXTOOL_CRC16(b + 48)
constinit uint32_t Crc32Table[256] = {BOXTOOL_CRC64(0u), BOXTOOL_CRC64(64u), BOXTOOL_CRC64(128u),
                                      BOXTOOL_CRC64(192u)};
#undef BOXTOOL_CRC64
#undef BOXTOOL_CRC16
#undef BOXTOOL_CRC4

int BuildCrc32Table() {
  // Only entries that differ are written: callers make sure of the table before every message, so
  // on an intact table this writes nothing and cannot race a CRC being computed on another thread.
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t entry = Crc32Entry(i);
    if (Crc32Table[i] != entry) Crc32Table[i] = entry;
  }
  return 0;
}

uint32_t Crc32(const uint8_t* bytes, size_t count) {
  if (Crc32Table[1] == 0) BuildCrc32Table();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) c = (c >> 8) ^ Crc32Table[(bytes[i] ^ c) & 0xFFu];
  return c ^ 0xFFFFFFFFu;
}

int ExtractBetween(const std::string& text, std::string& out, const std::string& start,
                   const std::string& end, bool include, int from, int* startOut) {
  out.clear();
  // Positions below are 1-based, as callers count them; npos-style misses map to the codes.
  const size_t length = text.size();
  size_t p = 1;
  if (!start.empty()) {
    if (from < 0) return 10;
    const size_t searchFrom = from == 0 ? 0 : static_cast<size_t>(from) - 1;
    const size_t found = searchFrom > length ? std::string::npos : text.find(start, searchFrom);
    if (found == std::string::npos) return 10;
    p = found + 1;
    if (!include) p += start.size();
  }
  size_t q = length + 1;
  if (!end.empty()) {
    // The end is searched from p + 1 (1-based), i.e. index p.
    const size_t found = p > length ? std::string::npos : text.find(end, p);
    if (found == std::string::npos) return 20;
    q = found + 1;
    if (include) q += end.size();
  }
  if (q < p) return 30;
  out = text.substr(p - 1, q - p);
  if (startOut != nullptr) *startOut = static_cast<int>(p);
  return 0;
}

}  // namespace boxlink
