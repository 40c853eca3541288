/*
 * Checks how StoreReadReply decrypts one read reply and copies its data into a memory image at the
 * address the reply carries. Reply builds a 65-byte report in one of two layouts and encrypts it
 * with the key the tests then hand to StoreReadReply. The parameterized test covers full, partial
 * and short data in both layouts, while the edge tests cover clipping at the image's ends, an
 * oversized count and two bytes per address.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "boxlink/ReadReply.h"
#include "boxlink/crypto/Aes128.h"

namespace boxlink {
namespace {

const uint8_t kKey[16] = {0x2B, 0x7E, 0x15, 0x16, 0x28, 0xAE, 0xD2, 0xA6,
                          0xAB, 0xF7, 0x15, 0x88, 0x09, 0xCF, 0x4F, 0x3C};

// A GetData reply as the box sends it: n data bytes at 7.. (48-byte packets) or ending at byte 64, each
// whole 16-byte group encrypted (from byte 7 forward, or from byte 64 backward).
std::vector<uint8_t> Reply(uint32_t address, const std::vector<uint8_t>& data, bool dataAt7) {
  std::vector<uint8_t> r(65, 0);
  r[1] = 0x05;
  std::memcpy(&r[2], &address, 4);
  const size_t n = data.size();
  r[6] = static_cast<uint8_t>(n);
  const size_t at = dataAt7 ? 7 : 65 - n;
  std::memcpy(&r[at], data.data(), n);
  // Only whole groups are encrypted, the rest stays plain. 20 bytes at 7 give one group at 7..22
  // and four plain bytes at 23..26; 56 right-justified bytes give groups at 49, 33 and 17 and
  // leave 9..16 plain.
  for (size_t g = 16; g <= n; g += 16) {
    uint8_t* group = dataAt7 ? &r[7 + g - 16] : &r[65 - g];
    Aes128EncryptBlock(group, group, 16, kKey);
  }
  return r;
}

struct ReplyCase {
  const char* Name;
  uint8_t BytesPerPacket;
  size_t Count;
};

class ReadReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReadReplyTest, StoresTheDecryptedBytesAtTheirAddress) {
  const ReplyCase& c = GetParam();
  std::vector<uint8_t> data(c.Count);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0xA0 + i);
  std::vector<uint8_t> reply = Reply(0x1010, data, c.BytesPerPacket == 48);
  std::vector<uint8_t> image(0x100, 0xFF);
  ASSERT_EQ(c.Count,
            StoreReadReply(reply.data(), kKey, c.BytesPerPacket, 1, 0x1000, image.data(), image.size()));
  // The bytes just before and after the data must keep their fill, so a copy that is shifted or
  // too long fails.
  EXPECT_EQ(0xFF, image[0x0F]);
  EXPECT_EQ(data, std::vector<uint8_t>(image.begin() + 0x10, image.begin() + 0x10 + c.Count));
  EXPECT_EQ(0xFF, image[0x10 + c.Count]);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadReplyTest,
    ::testing::Values(ReplyCase{"DataAt7Full", 48, 48}, ReplyCase{"DataAt7Short", 48, 20},
                      ReplyCase{"RightJustifiedFull56", 56, 56},
                      ReplyCase{"RightJustifiedThreeGroups", 58, 58},
                      ReplyCase{"RightJustifiedOneGroup", 56, 16}, ReplyCase{"RightJustifiedShort", 32, 9}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.Name); });

TEST(ReadReplyEdgesTest, BytesOutsideTheImageAreNotStored) {
  const std::vector<uint8_t> data(32, 0x5A);
  std::vector<uint8_t> image(40, 0xFF);
  // Starts 8 addresses below the region: the first 8 bytes are dropped.
  std::vector<uint8_t> reply = Reply(0x0FF8, data, false);
  EXPECT_EQ(24u, StoreReadReply(reply.data(), kKey, 56, 1, 0x1000, image.data(), image.size()));
  EXPECT_EQ(0x5A, image[0]);
  EXPECT_EQ(0x5A, image[23]);
  EXPECT_EQ(0xFF, image[24]);
  // Runs past the image's end: cut there.
  reply = Reply(0x1000 + 30, data, false);
  // The data would cover offsets 30..61, but the image ends at 40, which leaves 10 bytes.
  EXPECT_EQ(10u, StoreReadReply(reply.data(), kKey, 56, 1, 0x1000, image.data(), image.size()));
  // Wholly outside, and a byte count larger than a report holds.
  reply = Reply(0x2000, data, false);
  EXPECT_EQ(0u, StoreReadReply(reply.data(), kKey, 56, 1, 0x1000, image.data(), image.size()));
  // The address is patched to 0x1000 so that the data lands inside the image. Of the claimed 200
  // bytes only 65 - 7 = 58 fit after the header, and the 100-byte image makes sure that the report
  // is the limit.
  reply[6] = 200;
  reply[2] = 0;
  reply[3] = 0x10;
  reply[4] = 0;
  std::vector<uint8_t> big(100, 0xFF);
  EXPECT_EQ(58u, StoreReadReply(reply.data(), kKey, 56, 1, 0x1000, big.data(), big.size()));
}

TEST(ReadReplyEdgesTest, TwoBytesPerAddressDoublesTheOffset) {
  const std::vector<uint8_t> data = {1, 2, 3, 4};
  std::vector<uint8_t> image(16, 0xFF);
  std::vector<uint8_t> reply = Reply(0x802, data, true);
  // (0x802 - 0x800) * 2 puts the first byte at image offset 4.
  EXPECT_EQ(4u, StoreReadReply(reply.data(), kKey, 48, 2, 0x800, image.data(), image.size()));
  EXPECT_EQ(1, image[4]);
  EXPECT_EQ(4, image[7]);
}

}  // namespace
}  // namespace boxlink
