// The Intel HEX loader reading a stream in blocks: every way a block boundary can cut a line must load
// exactly what the whole text loads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "boxlink/BootLoader.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/IntelHexParser.h"
#include "boxlink/RegionImages.h"
#include "tests/boxlink/core/HexText.h"

namespace boxlink {
namespace {

// Two regions of a one-byte-per-address box: 0x100 bytes at 0x1000 and 0x100 bytes at 0x10000.
void MakeRegions() {
  ResetMemoryMap();
  FreeRegionImages();
  BytesPerAddress = 1;
  RegionCount = 2;
  RegionTable[0] = {1, 0x1000, 0x100};
  RegionTable[1] = {1, 0x10000, 0x100};
  for (int i = 0; i < RegionCount; ++i) MakeBlankImage(RegionTable[i], 1, RegionImages[i]);
}

struct Outcome {
  int Result;
  std::vector<uint8_t> Image0, Image1;
  bool operator==(const Outcome&) const = default;
};

Outcome Snapshot(int result) {
  return {result, RegionImages[0], RegionImages[1]};
}

struct TextCase {
  const char* Name;
  std::string Text;
};
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.Name;
}

class IntelHexBlocksTest : public ::testing::TestWithParam<TextCase> {
 protected:
  void TearDown() override {
    FreeRegionImages();
    ResetMemoryMap();
  }
  BootLoader bl_{BootLoaderEventCallback{nullptr}};
};

TEST_P(IntelHexBlocksTest, EveryBlockSizeLoadsLikeTheWholeText) {
  const std::string& text = GetParam().Text;
  MakeRegions();
  const Outcome whole = Snapshot(LoadIntelHex(bl_, std::string_view(text)));
  // Sizes 1 to 13 put a block boundary at every position of the short lines below, CR LF pairs included.
  for (size_t block : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 64, 4096}) {
    MakeRegions();
    std::istringstream in(text);
    EXPECT_EQ(whole, Snapshot(LoadIntelHexInBlocks(in, block))) << "block " << block;
  }
}

// Data at 0x1000 and 0x1010, a type-04 record to 0x10000, data at 0x10010, the end record.
const std::string kA = ":03100000010203E7";
const std::string kB = ":021010000A0BC9";
const std::string kUpper = ":020000040001F9";
const std::string kHigh = ":02001000AABB89";
const std::string kEnd = ":00000001FF";
// Two records of 255 data bytes; the second runs past region 0's image and is cut there.
const std::string kLong = [] {
  static const char* digits = "0123456789ABCDEF";
  std::string text;
  for (uint16_t address : {0x1000, 0x10F0}) {
    std::vector<uint8_t> bytes = {255, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), 0};
    for (int i = 0; i < 255; ++i) bytes.push_back(static_cast<uint8_t>(i * 3 + address));
    uint8_t sum = 0;
    for (uint8_t b : bytes) sum = static_cast<uint8_t>(sum + b);
    bytes.push_back(static_cast<uint8_t>(0 - sum));
    text += ':';
    for (uint8_t b : bytes) text += {digits[b >> 4], digits[b & 15]};
    text += "\r\n";
  }
  return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Texts, IntelHexBlocksTest,
    ::testing::Values(TextCase{"CrLf", kA + "\r\n" + kUpper + "\r\n" + kHigh + "\r\n" + kEnd + "\r\n"},
                      TextCase{"CrOnly", kA + "\r" + kB + "\r" + kUpper + "\r" + kHigh + "\r"},
                      TextCase{"LfOnly", kA + "\n" + kB + "\n" + kEnd + "\n"},
                      TextCase{"NoFinalLineEnd", kA + "\r\n" + kB},
                      TextCase{"LfCrIsAnEmptyLine", kA + "\n\r" + kB + "\n"},
                      TextCase{"EmptyLineEndsTheLoad", kA + "\r\n\r\n" + kB + "\r\n"},
                      TextCase{"BlankLinesAndBlanksAroundRecords",
                               kA + "\r\n  \t \r\n   " + kB + "  \r\n\t" + kUpper + "\t\r\n" + kHigh},
                      TextCase{"NonHexCharactersInARecord",
                               ":0310000001x0203E7\r\n:02101G0000A0BC9\r\n" + kB + "\r\n"},
                      TextCase{"RecordShorterThanItsCount", kA + "\r\n:FF100000AA\r\n" + kB + "\r\n"},
                      TextCase{"BadChecksumStopsTheLoad", kA + "\r\n:021010000A0BC8\r\n" + kHigh + "\r\n"},
                      TextCase{"LineWithoutColon", kA + "\r\nfirmware v2\r\n" + kB + "\r\n"},
                      TextCase{"EndRecordThenGarbage", kA + "\r\n" + kEnd + "\r\n??\r\n"},
                      TextCase{"LowerCase", ":03100000010203e7\r\n:021010000a0bc9\r\n"},
                      TextCase{"LongRecordsRunPastTheRegion", kLong}, TextCase{"Empty", ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.Name); });

class IntelHexStreamTest : public ::testing::Test {
 protected:
  void TearDown() override {
    FreeRegionImages();
    ResetMemoryMap();
  }
  BootLoader bl_{BootLoaderEventCallback{nullptr}};
};

// A firmware file of several read blocks, read from disk through the stream overload, loads what its
// text loads.
TEST_F(IntelHexStreamTest, FileOfSeveralBlocksLoadsLikeItsText) {
  std::vector<uint8_t> firmware(1536 * 1024);
  std::mt19937 random(7);
  for (auto& b : firmware) b = static_cast<uint8_t>(random());
  const std::string text = test::MakeHexText(0x1D000000, firmware);
  ASSERT_GT(text.size(), 3 * kHexReadBlockBytes);

  ResetMemoryMap();
  BytesPerAddress = 1;
  RegionCount = 1;
  RegionTable[0] = {1, 0x1D000000, static_cast<uint32_t>(firmware.size())};
  ASSERT_TRUE(MakeBlankImage(RegionTable[0], 1, RegionImages[0]));

  char path[] = "/tmp/boxtool-hex-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fd, text.data(), text.size()));
  close(fd);
  std::ifstream file(path, std::ios::binary);
  const int result = LoadIntelHex(bl_, file);
  std::remove(path);
  ASSERT_EQ(kHexLoaded, result);
  ASSERT_TRUE(std::equal(firmware.begin(), firmware.end(), RegionImages[0].begin()));
  EXPECT_EQ(0xFF, RegionImages[0].back());  // the margin is not in the text
}

// Reading stops where the load ends: what follows an end-of-file record is not read to its end.
TEST_F(IntelHexStreamTest, ReadingStopsAtTheEndOfTheLoad) {
  MakeRegions();
  std::istringstream in(kA + "\r\n" + kEnd + "\r\n" + std::string(4 * kHexReadBlockBytes, 'x'));
  ASSERT_EQ(kHexLoaded, LoadIntelHex(bl_, in));
  EXPECT_EQ(1, RegionImages[0][0]);
  EXPECT_LE(in.tellg(), static_cast<std::streamoff>(kHexReadBlockBytes));
}

}  // namespace
}  // namespace boxlink
