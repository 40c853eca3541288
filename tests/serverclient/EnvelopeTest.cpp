/*
 * Checks the envelope that wraps a document for sending: a 54-byte header followed by a triple DES
 * body. Most tests seal a document with EncryptEnvelope and then either take the result apart by
 * hand, with zlib and OpenSSL as independent references, or damage it and look at what
 * DecryptEnvelope answers. The header holds a random-looking word R in the clear at offset 2, and
 * the length, CRC and key fields are masked with it, so a test that changes a field has to mask
 * the new value with the same R. Pauses go to a recorder instead of being waited out.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "serverclient/ClientState.h"
#include "serverclient/Envelope.h"
#include "serverclient/EnvelopeCodec.h"
#include "serverclient/ServerClientTiming.h"

namespace NivexClient {
namespace {

// Reads four bytes, lowest first: 78 56 34 12 gives 0x12345678. The top byte is widened to
// unsigned before the shift, as a value from 0x80 up would otherwise reach the sign bit of an int.
uint32_t U32(const MemoryStream& s, size_t at) {
  return s[at] | s[at + 1] << 8 | s[at + 2] << 16 | static_cast<uint32_t>(s[at + 3]) << 24;
}
// The reverse of U32; it overwrites in place, so the stream must already hold four bytes from at
// onwards.
void PutU32(MemoryStream& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

MemoryStream Bytes(const std::string& s) {
  return MemoryStream(s.begin(), s.end());
}

// Triple DES (EDE, three keys) ECB decryption by OpenSSL, independent of the client's own cipher.
MemoryStream OpenSslDes3Decrypt(const uint8_t key[24], const uint8_t* data, size_t size) {
  // OpenSSL may ask for one block of room beyond the input size.
  MemoryStream out(size + 8);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n1 = 0, n2 = 0;
  EXPECT_EQ(1, EVP_DecryptInit_ex(ctx, EVP_des_ede3_ecb(), nullptr, key, nullptr));
  // The envelope pads with 0x99 bytes, not in OpenSSL's way, so its padding check would refuse the
  // last block; the padding stays in the result for the caller to compare.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EXPECT_EQ(1, EVP_DecryptUpdate(ctx, out.data(), &n1, data, static_cast<int>(size)));
  EXPECT_EQ(1, EVP_DecryptFinal_ex(ctx, out.data() + n1, &n2));
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n1 + n2));
  return out;
}

// Global, so that a plain function can fill it as the pause hook; SetUp empties it before each
// test.
std::vector<unsigned> pauses;
void RecordPause(unsigned ms) {
  pauses.push_back(ms);
}

class EnvelopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitClientModule();
    pauses.clear();
    Timing().EnvelopePause = &RecordPause;
  }
  void TearDown() override { Timing() = ServerClientTiming{}; }

  // Encrypting changes its input, so a copy of the document is passed and doc itself stays usable
  // for comparison.
  MemoryStream Seal(const std::string& doc) {
    MemoryStream in = Bytes(doc), out;
    EXPECT_EQ(0, EncryptEnvelope(&out, &in));
    return out;
  }
};

class EnvelopeLengthTest : public EnvelopeTest, public ::testing::WithParamInterface<size_t> {};

// Every header field and the body, checked against zlib's CRC-32 and OpenSSL's triple DES.
TEST_P(EnvelopeLengthTest, HeaderAndBodyMatchTheLayoutAndReadBack) {
  std::string doc(GetParam(), '\0');
  for (size_t i = 0; i < doc.size(); ++i) doc[i] = static_cast<char>('a' + i % 26);
  const MemoryStream env = Seal(doc);

  // There is always at least one byte of padding: 7 becomes 8, 8 becomes 16 and 13 becomes 16.
  const size_t padded = doc.size() < 8 ? 8 : doc.size() + 8 - doc.size() % 8;
  ASSERT_EQ(EnvelopeHeaderSize + padded, env.size());
  const uint32_t r = U32(env, 2);
  // The header size field has only 16 bits, so just the low half of R masks it.
  EXPECT_EQ(54u, (env[0] | env[1] << 8) ^ (r & 0xFFFF) ^ EnvelopeMaskM0);
  // The length field counts the document without its padding, which is how the reader knows where
  // to cut.
  EXPECT_EQ(doc.size(), U32(env, 6) ^ r ^ EnvelopeMaskM1);
  const uint8_t* body = env.data() + EnvelopeHeaderSize;
  // The CRC covers the encrypted body with its padding, not the plain text.
  EXPECT_EQ(crc32(0, body, static_cast<uInt>(padded)), U32(env, 10) ^ r ^ EnvelopeMaskM2);
  uint8_t key[24];
  MemoryStream keyBytes(24);
  // The six key words from offset 14 each have a mask of their own on top of R.
  for (int i = 0; i < 6; ++i) PutU32(keyBytes, 4 * i, U32(env, 14 + 4 * i) ^ r ^ EnvelopeKeyMasks[i]);
  std::memcpy(key, keyBytes.data(), 24);
  EXPECT_EQ(0, std::memcmp(key, EnvelopeKey, 24));

  MemoryStream expectedPlain = Bytes(doc);
  expectedPlain.resize(padded, 0x99);
  EXPECT_EQ(expectedPlain, OpenSslDes3Decrypt(key, body, padded));

  // Starts with other content, to show that decrypting replaces the output and does not append to
  // it.
  MemoryStream back{1, 2, 3};
  ASSERT_EQ(0, DecryptEnvelope(&back, &env));
  EXPECT_EQ(Bytes(doc), back);
}

// 0: the empty document becomes 62 bytes; 8 gets a body of 16; 13 gets 3 bytes of padding.
INSTANTIATE_TEST_SUITE_P(Lengths, EnvelopeLengthTest,
                         ::testing::Values(0u, 1u, 7u, 8u, 13u, 16u, 1000u, 65537u),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return "Bytes" + std::to_string(info.param);
                         });

TEST_F(EnvelopeTest, EncryptPadsAndEncryptsTheInputInPlaceAndPausesTwice) {
  MemoryStream in = Bytes("0123456789abc"), out;
  ASSERT_EQ(0, EncryptEnvelope(&out, &in));
  ASSERT_EQ(16u, in.size());
  // The input now holds the very bytes of the body, so a caller who still needs the plain text
  // must keep a copy.
  EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin() + EnvelopeHeaderSize));
  ASSERT_EQ(2u, pauses.size());
  for (unsigned p : pauses) EXPECT_LT(p, 255u);
}

// A codec made for a peer without pauses (the development server's) skips them and still makes an
// envelope the client reads.
TEST_F(EnvelopeTest, ACodecWithoutPausesMakesNone) {
  EnvelopeCodec codec(EnvelopePauses::None);
  MemoryStream in = Bytes("<doc/>"), out, plain;
  ASSERT_EQ(0, codec.Encrypt(&out, &in));
  EXPECT_TRUE(pauses.empty());
  ASSERT_EQ(0, DecryptEnvelope(&plain, &out));
  EXPECT_EQ(Bytes("<doc/>"), plain);
}

TEST_F(EnvelopeTest, TwoEnvelopesOfOneDocumentDifferEverywhereButTheLength) {
  const MemoryStream a = Seal("<doc/>"), b = Seal("<doc/>");
  ASSERT_EQ(a.size(), b.size());
  EXPECT_NE(U32(a, 2), U32(b, 2));  // R
  EXPECT_NE(MemoryStream(a.begin() + 14, a.begin() + 38),
            MemoryStream(b.begin() + 14, b.begin() + 38));  // key
  EXPECT_NE(MemoryStream(a.begin() + 38, a.begin() + 54),
            MemoryStream(b.begin() + 38, b.begin() + 54));                                  // filler
  // ECB turns equal text under an equal key into equal bytes, so a different body shows that the
  // key itself is new, not only its masking.
  EXPECT_NE(MemoryStream(a.begin() + 54, a.end()), MemoryStream(b.begin() + 54, b.end()));  // body
}

TEST_F(EnvelopeTest, MissingStreamsGiveTwo) {
  MemoryStream s = Bytes("x");
  EXPECT_EQ(EnvelopeStreamMissing, EncryptEnvelope(nullptr, &s));
  EXPECT_EQ(EnvelopeStreamMissing, EncryptEnvelope(&s, nullptr));
  EXPECT_EQ(EnvelopeStreamMissing, DecryptEnvelope(nullptr, &s));
  EXPECT_EQ(EnvelopeStreamMissing, DecryptEnvelope(&s, nullptr));
}

// One case per kind of damaged envelope.
TEST_F(EnvelopeTest, DamagedEnvelopesAreRefused) {
  const MemoryStream good = Seal("<CorvaneUpdater>hello world</CorvaneUpdater>");
  const uint32_t r = U32(good, 2);
  MemoryStream out{7, 7};

  // Empty input: 3, out untouched.
  MemoryStream empty;
  EXPECT_EQ(EnvelopeEmptyInput, DecryptEnvelope(&out, &empty));
  EXPECT_EQ((MemoryStream{7, 7}), out);

  // 1 to 53 bytes: no header, refused before reading it, out untouched.
  for (size_t n : {1u, 2u, 53u}) {
    MemoryStream shortEnv(good.begin(), good.begin() + static_cast<long>(n));
    EXPECT_EQ(EnvelopeShortHeader, DecryptEnvelope(&out, &shortEnv)) << n;
    EXPECT_EQ((MemoryStream{7, 7}), out);
  }

  // A changed body byte: 16, out emptied.
  MemoryStream bad = good;
  bad[EnvelopeHeaderSize + 5] ^= 0x01;
  EXPECT_EQ(EnvelopeBadCrc, DecryptEnvelope(&out, &bad));
  EXPECT_TRUE(out.empty());

  // More plain bytes claimed than the body holds: 18.
  bad = good;
  // The body is 48 bytes, so this claims 49. The CRC does not cover the header, so the change gets
  // past that check and reaches the one for the length.
  PutU32(bad, 6, static_cast<uint32_t>(good.size() - EnvelopeHeaderSize + 1) ^ r ^ EnvelopeMaskM1);
  out = {7};
  EXPECT_EQ(EnvelopeTooLong, DecryptEnvelope(&out, &bad));
  EXPECT_TRUE(out.empty());

  // A body of 12 bytes whose CRC matches: 1.
  bad.assign(good.begin(), good.begin() + EnvelopeHeaderSize + 12);
  // Without a new CRC the cut body would already fail as EnvelopeBadCrc. The length field still
  // says 44, more than 12, so this result also shows that the body size is judged before the
  // claimed length.
  PutU32(bad, 10, crc32(0, bad.data() + EnvelopeHeaderSize, 12) ^ r ^ EnvelopeMaskM2);
  out = {7};
  EXPECT_EQ(EnvelopeNoData, DecryptEnvelope(&out, &bad));
  EXPECT_TRUE(out.empty());

  // A changed key word is not detected: 0 with other bytes.
  bad = good;
  // The CRC still matches, as it covers only the body. Bit 0x40 is one DES uses; the lowest bit of
  // a key byte is mere parity, and flipping that would change nothing.
  bad[14] ^= 0x40;
  ASSERT_EQ(0, DecryptEnvelope(&out, &bad));
  EXPECT_EQ(44u, out.size());
  EXPECT_NE(Bytes("<CorvaneUpdater>hello world</CorvaneUpdater>"), out);
}

TEST_F(EnvelopeTest, DecryptLeavesItsInputUnchanged) {
  const MemoryStream env = Seal("abc");
  const MemoryStream copy = env;
  MemoryStream out;
  ASSERT_EQ(0, DecryptEnvelope(&out, &env));
  EXPECT_EQ(copy, env);
}

}  // namespace
}  // namespace NivexClient
