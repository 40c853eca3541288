#include "serverclient/EnvelopeCodec.h"

#include <mbedtls/des.h>

#include <cstring>

#include "boxlink/crypto/Crc32.h"
#include "boxlink/crypto/Des3.h"
#include "serverclient/ClientRandom.h"
#include "serverclient/Envelope.h"
#include "serverclient/ServerClientTiming.h"

// Envelope layout (little-endian, no gaps); R is a random word drawn for each envelope:
//   0  u16      54 ^ low16(R) ^ M0     (written, not examined on reading)
//   2  u32      R
//   6  u32      plain length ^ R ^ M1
//  10  u32      CRC-32 of the body ^ R ^ M2
//  14  6 x u32  key word i ^ R ^ M(3+i)
//  38  4 x u32  random filler (written, not examined on reading)
//  54  body     the document padded with 1 to 8 bytes of 0x99, triple-DES ECB encrypted
namespace NivexClient {
namespace {

void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Runs blocks 8-byte blocks from in to out (which may be the same) through one of the triple-DES
// schedules that Des3SetKeys made. The same mbedTLS block function as Des3EncryptBlock and
// Des3DecryptBlock, but with the schedule loaded once for the whole body instead of once a block,
// which made the envelope several times slower. The copy of the schedule is wiped afterwards.
void Des3Blocks(const uint32_t* schedule, const uint8_t* in, uint8_t* out, size_t blocks) {
  mbedtls_des3_context ctx;
  mbedtls_des3_init(&ctx);
  for (int i = 0; i < 96; ++i) ctx.sk[i] = schedule[i];
  for (size_t b = 0; b < blocks; ++b) mbedtls_des3_crypt_ecb(&ctx, in + 8 * b, out + 8 * b);
  mbedtls_des3_free(&ctx);
}

uint32_t Below(std::mt19937& g, uint32_t range) {
  return static_cast<uint32_t>((static_cast<uint64_t>(g()) * range) >> 32);
}

}  // namespace

EnvelopeCodec::EnvelopeCodec(EnvelopePauses pauses)
    : key_(ownKey_), generator_(&ownGenerator_), pauses_(pauses) {
  RandomizeFromClock(ownGenerator_);
}

EnvelopeCodec::EnvelopeCodec(uint8_t* key, std::mt19937* generator) : key_(key), generator_(generator) {}

void EnvelopeCodec::Pause(unsigned ms) const {
  if (pauses_ == EnvelopePauses::None) return;
  if (void (*pause)(unsigned) = Timing().EnvelopePause) pause(ms);
}

int EnvelopeCodec::Encrypt(MemoryStream* out, MemoryStream* in) {
  if (!out || !in) return EnvelopeStreamMissing;
  std::mt19937& g = *generator_;
  RandomizeFromClock(g);

  const size_t plainLength = in->size();
  const size_t pad = plainLength < 8 ? 8 - plainLength : 8 - plainLength % 8;
  in->insert(in->end(), pad, 0x99);

  Pause(Below(g, 255));
  const uint32_t r = static_cast<uint32_t>(g());
  uint32_t filler[4];
  for (uint32_t& word : filler) word = static_cast<uint32_t>(g());
  Pause(Below(g, 255));
  RandomizeFromClock(g);
  for (int i = 0; i < 6; ++i) PutU32(key_ + 4 * i, static_cast<uint32_t>(g()));

  if (in->size() % 8 != 0) return EnvelopeNotBlockAligned;
  boxlink::Des3Context ctx;
  boxlink::Des3SetKeys(ctx, key_, key_ + 8, key_ + 16);
  if (in->empty()) return EnvelopeNoData;
  uint8_t* body = in->data();
  Des3Blocks(ctx.Enc, body, body, in->size() / 8);
  const uint32_t crc = boxlink::Crc32(body, in->size());

  out->clear();
  out->resize(EnvelopeHeaderSize + in->size());
  uint8_t* h = out->data();
  PutU16(h, static_cast<uint16_t>(EnvelopeHeaderSize ^ (r & 0xFFFF) ^ EnvelopeMaskM0));
  PutU32(h + 2, r);
  PutU32(h + 6, static_cast<uint32_t>(plainLength) ^ r ^ EnvelopeMaskM1);
  PutU32(h + 10, crc ^ r ^ EnvelopeMaskM2);
  for (int i = 0; i < 6; ++i) PutU32(h + 14 + 4 * i, GetU32(key_ + 4 * i) ^ r ^ EnvelopeKeyMasks[i]);
  for (int i = 0; i < 4; ++i) PutU32(h + 38 + 4 * i, filler[i]);
  std::memcpy(h + EnvelopeHeaderSize, body, in->size());
  return EnvelopeOk;
}

int EnvelopeCodec::Decrypt(MemoryStream* out, const MemoryStream* in) {
  if (!out || !in) return EnvelopeStreamMissing;
  if (in->empty()) return EnvelopeEmptyInput;
  if (in->size() < EnvelopeHeaderSize) return EnvelopeShortHeader;

  const uint8_t* h = in->data();
  const uint32_t r = GetU32(h + 2);
  const uint32_t plainLength = GetU32(h + 6) ^ r ^ EnvelopeMaskM1;
  const uint32_t crc = GetU32(h + 10) ^ r ^ EnvelopeMaskM2;
  out->clear();

  const uint8_t* body = h + EnvelopeHeaderSize;
  const size_t bodyLength = in->size() - EnvelopeHeaderSize;
  if (boxlink::Crc32(body, bodyLength) != crc) return EnvelopeBadCrc;
  for (int i = 0; i < 6; ++i) PutU32(key_ + 4 * i, GetU32(h + 14 + 4 * i) ^ r ^ EnvelopeKeyMasks[i]);
  boxlink::Des3Context ctx;
  boxlink::Des3SetKeys(ctx, key_, key_ + 8, key_ + 16);
  if (bodyLength % 8 != 0) return EnvelopeNoData;
  if (plainLength > bodyLength) return EnvelopeTooLong;

  // Only the blocks that hold plain bytes are decrypted, into out; the input stays as it came.
  const size_t blocks = (static_cast<size_t>(plainLength) + 7) / 8;
  out->resize(blocks * 8);
  uint8_t* plain = out->data();
  Des3Blocks(ctx.Dec, body, plain, blocks);
  out->resize(plainLength);
  return EnvelopeOk;
}

}  // namespace NivexClient
