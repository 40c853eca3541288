/*
 * Checks the AES-128, triple-DES and CRC-32 routines and the text cutter ExtractBetween against
 * published vectors, mbedTLS, zlib and hand-written cases. The cipher vectors are run forward
 * against a known block and then back to the plaintext, so an error shared by both directions
 * still shows. Hex turns the vectors' text into bytes, and the parameterised suites take one
 * struct per case. Random input comes from generators with fixed seeds, so a failing run repeats
 * with the same bytes.
 */
#include <gtest/gtest.h>
#include <mbedtls/des.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "boxlink/crypto/Aes128.h"
#include "boxlink/crypto/Crc32.h"
#include "boxlink/crypto/Des3.h"
#include "boxlink/crypto/ExtractBetween.h"

namespace boxlink {
namespace {

// Reads two digits per byte, so 0fa0 gives the bytes 0f and a0. An odd last digit is dropped,
// because the loop needs a full pair; a pair such as zz makes std::stoi throw.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

// FIPS-197, Appendix C.1 (AES-128): key 000102..0f, plaintext 00112233..ff.
TEST(Aes128Test, Fips197AppendixC1) {
  const auto key = Hex("000102030405060708090a0b0c0d0e0f");
  const auto plain = Hex("00112233445566778899aabbccddeeff");
  const auto cipher = Hex("69c4e0d86a7b0430d8cdb78070b4c55a");
  std::array<uint8_t, 16> out{};
  ASSERT_EQ(Aes128EncryptBlock(out.data(), plain.data(), 16, key.data()), 0);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), cipher);
  ASSERT_EQ(Aes128DecryptBlock(out.data(), cipher.data(), 16, key.data()), 0);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), plain);
}

TEST(Aes128Test, InPlaceRoundTripAndFreshKeyEachCall) {
  std::mt19937 rng(7);
  std::array<uint8_t, 16> keyA{}, keyB{}, block{}, original{};
  for (auto& b : keyA) b = rng();
  for (auto& b : keyB) b = rng();
  for (auto& b : original) b = rng();
  block = original;
  ASSERT_EQ(Aes128EncryptBlock(block.data(), block.data(), 16, keyA.data()), 0);
  EXPECT_NE(block, original);
  std::array<uint8_t, 16> underB{};
  // Encrypts original, since block already holds the ciphertext under keyA. With the same
  // plaintext in both calls, only the key can make the results differ.
  ASSERT_EQ(Aes128EncryptBlock(underB.data(), original.data(), 16, keyB.data()), 0);
  EXPECT_NE(underB, block);  // a changed key takes effect at the next block
  ASSERT_EQ(Aes128DecryptBlock(block.data(), block.data(), 16, keyA.data()), 0);
  EXPECT_EQ(block, original);
}

TEST(Aes128Test, MissingKeyGivesSetupError) {
  std::array<uint8_t, 16> block{};
  // Only a nonzero return is required for a null key, in both directions; the exact code is left
  // open.
  EXPECT_NE(Aes128EncryptBlock(block.data(), block.data(), 16, nullptr), 0);
  EXPECT_NE(Aes128DecryptBlock(block.data(), block.data(), 16, nullptr), 0);
}

// One known answer as hex text: each key and each block is 16 digits, that is 8 bytes.
struct DesVector {
  const char* key1;
  const char* key2;
  const char* key3;
  const char* plain;
  const char* cipher;
};

class Des3VectorTest : public testing::TestWithParam<DesVector> {};

TEST_P(Des3VectorTest, EncryptsAndDecrypts) {
  const DesVector& v = GetParam();
  const auto k1 = Hex(v.key1), k2 = Hex(v.key2), k3 = Hex(v.key3);
  const auto plain = Hex(v.plain), cipher = Hex(v.cipher);
  Des3Context ctx{};
  ASSERT_EQ(Des3SetKeys(ctx, k1.data(), k2.data(), k3.data()), 0);
  std::array<uint8_t, 8> out{};
  ASSERT_EQ(Des3EncryptBlock(ctx, plain.data(), out.data()), 0);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), cipher);
  ASSERT_EQ(Des3DecryptBlock(ctx, cipher.data(), out.data()), 0);
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), plain);
}

INSTANTIATE_TEST_SUITE_P(
    PublishedVectors, Des3VectorTest,
    testing::Values(
        // NIST SP 800-20, Table 1 (variable plaintext) and Table 3 (variable key): single-DES known
        // answers, run as triple DES with K1 = K2 = K3, which equals single DES.
        DesVector{"0101010101010101", "0101010101010101", "0101010101010101", "8000000000000000",
                  "95f8a5e5dd31d900"},
        DesVector{"0101010101010101", "0101010101010101", "0101010101010101", "4000000000000000",
                  "dd7f121ca5015619"},
        DesVector{"8001010101010101", "8001010101010101", "8001010101010101", "0000000000000000",
                  "95a8d72813daa94d"},
        // NIST SP 800-67 Rev. 1, Appendix B (TDEA example with three distinct keys), its three blocks.
        DesVector{"0123456789abcdef", "23456789abcdef01", "456789abcdef0123", "5468652071756663",
                  "a826fd8ce53b855f"},
        DesVector{"0123456789abcdef", "23456789abcdef01", "456789abcdef0123", "6b2062726f776e20",
                  "cce21c8112256fe6"},
        DesVector{"0123456789abcdef", "23456789abcdef01", "456789abcdef0123", "666f78206a756d70",
                  "68d5c05dd9b6b900"}),
    [](const testing::TestParamInfo<DesVector>& info) {
      // GoogleTest needs unique names made of letters, digits and underscores. Only key1 and the
      // plaintext go into the name, so two vectors that differ just in key2 or key3 would clash.
      return std::string("Key") + info.param.key1 + "Plain" + info.param.plain;
    });

// Blocks agree with mbedTLS's own three-key triple DES, and a block may be worked in place.
TEST(Des3Test, SchedulesMatchThreeKeySetupAndRoundTripInPlace) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    std::array<uint8_t, 24> keys{};
    for (auto& b : keys) b = rng();
    Des3Context ctx{};
    // The random key bytes need no parity adjustment: DES leaves the lowest bit of each key byte
    // out of its key schedule.
    ASSERT_EQ(Des3SetKeys(ctx, keys.data(), keys.data() + 8, keys.data() + 16), 0);
    mbedtls_des3_context enc;
    mbedtls_des3_init(&enc);
    mbedtls_des3_set3key_enc(&enc, keys.data());
    std::array<uint8_t, 8> block{}, original{}, expected{};
    for (auto& b : original) b = rng();
    block = original;
    mbedtls_des3_crypt_ecb(&enc, original.data(), expected.data());
    // Released before the next ASSERT, which returns from the test body when it fails and would
    // skip a later release.
    mbedtls_des3_free(&enc);
    ASSERT_EQ(Des3EncryptBlock(ctx, block.data(), block.data()), 0);
    EXPECT_EQ(block, expected);
    ASSERT_EQ(Des3DecryptBlock(ctx, block.data(), block.data()), 0);
    EXPECT_EQ(block, original);
  }
}

TEST(Des3Test, DecryptScheduleEqualsThreeKeyDecryptSetup) {
  const auto keys = Hex("0123456789abcdef23456789abcdef01456789abcdef0123");
  Des3Context ctx{};
  // Bytes 0 to 7 are the first key, 8 to 15 the second and 16 to 23 the third, the same order
  // mbedTLS reads from its 24-byte key.
  Des3SetKeys(ctx, keys.data(), keys.data() + 8, keys.data() + 16);
  mbedtls_des3_context enc, dec;
  mbedtls_des3_init(&enc);
  mbedtls_des3_init(&dec);
  mbedtls_des3_set3key_enc(&enc, keys.data());
  mbedtls_des3_set3key_dec(&dec, keys.data());
  // Compares the raw round keys, so the context must hold them in mbedTLS's own order and layout;
  // giving the same cipher blocks would not be enough. EXPECT lets both schedules be checked and
  // the contexts released after a mismatch.
  EXPECT_EQ(std::memcmp(ctx.Enc, enc.sk, sizeof ctx.Enc), 0);
  EXPECT_EQ(std::memcmp(ctx.Dec, dec.sk, sizeof ctx.Dec), 0);
  mbedtls_des3_free(&enc);
  mbedtls_des3_free(&dec);
}

TEST(Crc32Test, KnownValues) {
  // The CRC-32 check value of "123456789" (IEEE 802.3 / zlib parameters).
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  // Empty input may come with a null pointer and has CRC 0.
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(Crc32Test, MatchesZlibOnRandomInput) {
  std::mt19937 rng(3);
  for (size_t size : {1u, 7u, 64u, 65u, 1000u, 4096u}) {
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) b = rng();
    // The inner call with Z_NULL returns zlib's starting value, which the outer call then carries
    // over the bytes.
    const uint32_t expected = crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size()));
    EXPECT_EQ(Crc32(bytes.data(), bytes.size()), expected) << "size " << size;
  }
}

TEST(Crc32Test, CheckingTheTableKeepsItAsItIs) {
  const std::string check = "123456789";
  const auto* bytes = reinterpret_cast<const uint8_t*>(check.data());
  EXPECT_EQ(Crc32(bytes, check.size()), 0xCBF43926u);
  // The CRC above came out right, so this call meets a working table: it must return 0 and leave
  // the next CRC unchanged.
  EXPECT_EQ(BuildCrc32Table(), 0);
  EXPECT_EQ(Crc32(bytes, check.size()), 0xCBF43926u);
  // Every table entry once: each single byte value against zlib.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    // In the bytewise table method the register starts at 0xFFFFFFFF, so byte b selects entry b ^
    // 0xFF: 0 reaches entry 255, and 255 reaches entry 0.
    EXPECT_EQ(Crc32(&byte, 1), crc32(crc32(0L, Z_NULL, 0), &byte, 1)) << b;
  }
}

struct ExtractCase {
  const char* name;
  std::string text;
  std::string start;
  std::string end;
  bool include;
  // One-based search start, where 0 and 1 both mean the first character. In "[a][b]" a value of 3
  // begins at the first "]", so the cut gives "b".
  int from;
  // 0 for a cut, 10 when the start marker is not found or the search start is out of range, 20
  // when the start is found but the end is not.
  int result;
  std::string out;
  // One-based position of the returned text: for "a[xy]b" it is 3 without the markers and 2 with
  // them.
  int startPos;  // meaningful when result is 0
};

class ExtractBetweenTest : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractBetweenTest, Cuts) {
  const ExtractCase& c = GetParam();
  // Preset values show what a failed call does: the text must be emptied, while the position must
  // stay at -99.
  std::string out = "stale";
  int startPos = -99;
  EXPECT_EQ(ExtractBetween(c.text, out, c.start, c.end, c.include, c.from, &startPos), c.result);
  EXPECT_EQ(out, c.out);
  if (c.result == 0) {
    EXPECT_EQ(startPos, c.startPos);
  } else {
    EXPECT_EQ(startPos, -99);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractBetweenTest,
    testing::Values(
        // The download's use: everything after the first line break.
        ExtractCase{"AfterFirstLineBreak", "HTTP/1.0 200 OK\r\nbody\r\nmore", "\r\n", "", false, 0, 0,
                    "body\r\nmore", 18},
        ExtractCase{"Exclusive", "a[xy]b", "[", "]", false, 0, 0, "xy", 3},
        ExtractCase{"Inclusive", "a[xy]b", "[", "]", true, 0, 0, "[xy]", 2},
        // The end search starts one character after the content's start, so an end marker right
        // after the start marker is skipped.
        ExtractCase{"AdjacentEndSkipped", "[]x]", "[", "]", false, 0, 0, "]x", 2},
        ExtractCase{"AdjacentEndOnlyOnce", "a[]b", "[", "]", false, 0, 20, "", 0},
        ExtractCase{"MissingStart", "abc", "[", "]", false, 0, 10, "", 0},
        ExtractCase{"MissingEnd", "a[bc", "[", "]", false, 0, 20, "", 0},
        ExtractCase{"FromSkipsEarlierStart", "[a][b]", "[", "]", false, 3, 0, "b", 5},
        ExtractCase{"FromIsOneBased", "[a][b]", "[", "]", false, 1, 0, "a", 2},
        ExtractCase{"FromPastEnd", "[a]", "[", "]", false, 9, 10, "", 0},
        ExtractCase{"NegativeFrom", "[a]", "[", "]", false, -1, 10, "", 0},
        ExtractCase{"EmptyStart", "abc]d", "", "]", false, 0, 0, "abc", 1},
        ExtractCase{"EmptyStartEndAtFirstCharSkipped", "]a]", "", "]", false, 0, 0, "]a", 1},
        ExtractCase{"BothEmpty", "abc", "", "", false, 0, 0, "abc", 1},
        ExtractCase{"StartAtTextEnd", "abc[", "[", "", false, 0, 0, "", 5},
        ExtractCase{"EmptyText", "", "[", "]", false, 0, 10, "", 0}),
    [](const testing::TestParamInfo<ExtractCase>& info) { return std::string(info.param.name); });

TEST(ExtractBetweenTest, NullStartPositionIsAllowed) {
  std::string out;
  // The position output is optional; the cut itself must work without it.
  EXPECT_EQ(ExtractBetween("a[b]", out, "[", "]", false, 0, nullptr), 0);
  EXPECT_EQ(out, "b");
}

}  // namespace
}  // namespace boxlink
