/*
 * Feeds small Intel HEX texts to LoadIntelHex and checks its result code and the bytes that end up
 * in RegionImages. The fixture fills the global memory map (BytesPerAddress, RegionCount,
 * RegionTable) and makes a blank image per region, and a load then copies record data into those
 * images. Because that state is global, it is set up again before each fixture test and released
 * after it. Parameterized suites cover skipped record types and damaged lines, and a last test
 * checks HexTextToInt alone.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HexText.h"
#include "boxlink/BootLoader.h"
#include "boxlink/BoxMemoryMap.h"
#include "boxlink/IntelHexLoader.h"
#include "boxlink/RegionImages.h"

namespace boxlink {
namespace {

using test::HexRecord;

class IntelHexLoaderTest : public ::testing::Test {
 protected:
  // Two regions of a one-byte-per-address box: 0x100 bytes at 0x1000 and 0x100 bytes at 0x10000.
  void SetUp() override { UseRegions({{1, 0x1000, 0x100}, {1, 0x10000, 0x100}}, 1); }
  void TearDown() override {
    FreeRegionImages();
    ResetMemoryMap();
  }

  // Replaces the whole map, so a test can call it again to swap the default regions for its own.
  // RegionTable[i] and RegionImages[i] must describe the same region, since the tests use one
  // index for both.
  void UseRegions(const std::vector<stMemoryRegion>& regions, uint8_t bytesPerAddress) {
    ResetMemoryMap();
    FreeRegionImages();
    BytesPerAddress = bytesPerAddress;
    RegionCount = static_cast<int>(regions.size());
    for (size_t i = 0; i < regions.size(); ++i) {
      RegionTable[i] = regions[i];
      // A failed ASSERT here returns from this helper, not from the test that called it.
      ASSERT_TRUE(MakeBlankImage(regions[i], bytesPerAddress, RegionImages[i]));
    }
  }

  int Load(const std::string& text) { return LoadIntelHex(bl_, std::string_view(text)); }

  // Built with a null event callback and not connected to a box; the tests judge a load by its
  // return value and the images.
  BootLoader bl_{BootLoaderEventCallback{nullptr}};
};

TEST_F(IntelHexLoaderTest, DataRecordsLandInTheirRegionAndTheRestStaysBlank) {
  // Address 0x1004 less the region start 0x1000 gives image offset 4, so offsets 3 and 7 are the
  // blank neighbours on either side.
  const std::string text = HexRecord(0, 0x1004, {1, 2, 3}) + "\r\n" + HexRecord(4, 0, {0x00, 0x01}) + "\r\n" +
                           HexRecord(0, 0x0010, {0xAA, 0xBB}) + "\r\n" + HexRecord(1, 0, {}) + "\r\n";
  ASSERT_EQ(kHexLoaded, Load(text));
  const std::vector<uint8_t>& r0 = RegionImages[0];
  EXPECT_EQ(0xFF, r0[3]);
  EXPECT_EQ(1, r0[4]);
  EXPECT_EQ(2, r0[5]);
  EXPECT_EQ(3, r0[6]);
  EXPECT_EQ(0xFF, r0[7]);
  // The type-04 record "0001" moves address 0x0010 to byte address 0x10010.
  EXPECT_EQ(0xAA, RegionImages[1][0x10]);
  EXPECT_EQ(0xBB, RegionImages[1][0x11]);
}

// Record types other than data, end of file and extended linear address are skipped: the load goes
// on after them, with the address base they found.
struct OtherTypeCase {
  // Becomes the test name suffix, so it must be unique in the suite and hold only characters
  // GoogleTest accepts.
  const char* Name;
  uint8_t Type;
  std::vector<uint8_t> Data;
};

class IntelHexOtherTypeTest : public IntelHexLoaderTest,
                              public ::testing::WithParamInterface<OtherTypeCase> {};

TEST_P(IntelHexOtherTypeTest, RecordIsSkippedAndTheLoadGoesOn) {
  const OtherTypeCase& c = GetParam();
  ASSERT_EQ(kHexLoaded, Load(HexRecord(0, 0x1000, {0x42}) + "\n" + HexRecord(c.Type, 0, c.Data) + "\n" +
                             HexRecord(0, 0x1001, {0x43}) + "\n" + HexRecord(c.Type, 0, c.Data) + "\n" +
                             HexRecord(1, 0, {}) + "\n"));
  EXPECT_EQ(0x42, RegionImages[0][0]);
  EXPECT_EQ(0x43, RegionImages[0][1]) << "the record after it lands at its own address";
  for (size_t k = 2; k < RegionImages[0].size(); ++k) ASSERT_EQ(0xFF, RegionImages[0][k]) << k;
  // A base of 0x10000 would send the second data record to 0x11001, past region 1, which ends at
  // 0x100FF.
  for (uint8_t b : RegionImages[1]) ASSERT_EQ(0xFF, b);
}

INSTANTIATE_TEST_SUITE_P(Types, IntelHexOtherTypeTest,
                         ::testing::Values(
                             // Taken as an extended linear address, each of these would move the next record
                             // out of every region.
                             OtherTypeCase{"ExtendedSegmentAddress02", 0x02, {0x00, 0x01}},
                             OtherTypeCase{"StartSegmentAddress03", 0x03, {0x00, 0x00, 0x10, 0x00}},
                             // Common in real firmware files; taken as an extended linear address it would
                             // move the next record to 0x11001.
                             OtherTypeCase{"StartLinearAddress05", 0x05, {0x00, 0x00, 0x00, 0x01}}),
                         [](const ::testing::TestParamInfo<OtherTypeCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST_F(IntelHexLoaderTest, LineEndsOfEveryKindAndLowerCaseDigitsLoadAlike) {
  std::string upper = HexRecord(0, 0x1000, {0xAB, 0xCD, 0xEF});
  std::string lower = upper;
  // The cast to unsigned char matters because std::tolower is undefined for negative values other
  // than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // CR LF must count as one line end: taken as two, it would leave an empty line between the
  // records, which ends the load before 0x1010 is reached.
  for (const std::string& end : {std::string("\n"), std::string("\r"), std::string("\r\n")}) {
    // Blanks the images again, so bytes loaded with the previous line end cannot satisfy the
    // checks.
    SetUp();
    ASSERT_EQ(kHexLoaded, Load(lower + end + HexRecord(0, 0x1010, {0x11}) + end));
    EXPECT_EQ(0xAB, RegionImages[0][0]);
    EXPECT_EQ(0xEF, RegionImages[0][2]);
    EXPECT_EQ(0x11, RegionImages[0][0x10]);
  }
}

TEST_F(IntelHexLoaderTest, TextWithoutEndRecordLoadsToItsLastLine) {
  ASSERT_EQ(kHexLoaded, Load(HexRecord(0, 0x1000, {7}) + "\n" + HexRecord(0, 0x1001, {8})));
  EXPECT_EQ(7, RegionImages[0][0]);
  EXPECT_EQ(8, RegionImages[0][1]);
}

TEST_F(IntelHexLoaderTest, EmptyLineEndsTheLoadAndBlankLinesAreSkipped) {
  // The line of spaces and a tab is passed over, while the line with no characters stops the load,
  // still with kHexLoaded.
  ASSERT_EQ(kHexLoaded, Load(HexRecord(0, 0x1000, {7}) + "\n   \t\n" + HexRecord(0, 0x1001, {8}) + "\n\n" +
                             HexRecord(0, 0x1002, {9}) + "\n"));
  EXPECT_EQ(7, RegionImages[0][0]);
  EXPECT_EQ(8, RegionImages[0][1]);
  EXPECT_EQ(0xFF, RegionImages[0][2]);  // after the empty line nothing is read
}

TEST_F(IntelHexLoaderTest, LinesAfterEndRecordAreNotRead) {
  // The garbage line has no colon and would give kHexNoColon if it were read.
  ASSERT_EQ(kHexLoaded, Load(HexRecord(1, 0, {}) + "\n" + "garbage\n"));
}

TEST_F(IntelHexLoaderTest, RecordsOutsideEveryRegionAreIgnoredAndRunsAreCutAtTheImageEnd) {
  const std::vector<uint8_t> thirtyTwo(32, 0x5A);
  // The first two records miss both regions, one below and one above region 0. The third covers
  // offsets 0xF0 to 0x10F; the image ends at 0x100, so 17 bytes are stored and 15 dropped.
  ASSERT_EQ(kHexLoaded, Load(HexRecord(0, 0x0F00, {1, 2}) + "\n" + HexRecord(0, 0x1200, {3}) + "\n" +
                             HexRecord(0, 0x10F0, thirtyTwo) + "\n"));
  const std::vector<uint8_t>& r0 = RegionImages[0];
  ASSERT_EQ(0x101u, r0.size());
  // 0x10F0 + 32 runs past the region: bytes go on into the one-byte margin and stop at the image's end.
  EXPECT_EQ(0x5A, r0[0xF0]);
  EXPECT_EQ(0x5A, r0[0x100]);
  for (size_t k = 0; k < 0xF0; ++k) ASSERT_EQ(0xFF, r0[k]) << k;
  // Not continued in the next region.
  for (uint8_t b : RegionImages[1]) ASSERT_EQ(0xFF, b);
}

TEST_F(IntelHexLoaderTest, OverlappingRegionsFavourTheFirstInTableOrder) {
  // The second region spans 0x0F80 to 0x117F and so contains the first. Address 0x1010 fits both,
  // at offset 0x10 of region 0 or 0x90 of region 1. The records alternate between the regions, so
  // each needs its own lookup.
  UseRegions({{1, 0x1000, 0x100}, {1, 0x0F80, 0x200}}, 1);
  ASSERT_EQ(kHexLoaded, Load(HexRecord(0, 0x0F90, {1}) + "\n" + HexRecord(0, 0x1010, {2}) + "\n" +
                             HexRecord(0, 0x0F91, {3}) + "\n" + HexRecord(0, 0x1011, {4}) + "\n"));
  EXPECT_EQ(1, RegionImages[1][0x10]);
  EXPECT_EQ(3, RegionImages[1][0x11]);
  EXPECT_EQ(2, RegionImages[0][0x10]);
  EXPECT_EQ(4, RegionImages[0][0x11]);
  EXPECT_EQ(0xFF, RegionImages[1][0x90]);
}

TEST_F(IntelHexLoaderTest, Pic24ImagesUseTwoBytesPerAddress) {
  // Record addresses count bytes while region addresses count two-byte units, so region start
  // 0x800 is byte address 0x1000 in the file.
  UseRegions({{1, 0x800, 0x40}}, 2);
  const std::vector<uint8_t>& image = RegionImages[0];
  ASSERT_EQ((0x40u + 1) * 2, image.size());
  // In a blank two-byte image each fourth byte is 0x00, not 0xFF.
  for (size_t k = 0; k < image.size(); ++k) ASSERT_EQ(k % 4 == 3 ? 0x00 : 0xFF, image[k]) << k;
  ASSERT_EQ(kHexLoaded, Load(HexRecord(0, 0x1000, {0x12, 0x34, 0x56, 0x00}) + "\n"));
  EXPECT_EQ(0x12, image[0]);
  EXPECT_EQ(0x56, image[2]);
  EXPECT_EQ(0x00, image[3]);
}

// One line of each kind of damage, with the result and what stays loaded before it.
struct DamagedCase {
  const char* Name;
  std::string Line;
  int Result;
};

class IntelHexDamagedTest : public IntelHexLoaderTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(IntelHexDamagedTest, StopsAtTheBadLineAndKeepsWhatCameBefore) {
  const DamagedCase& c = GetParam();
  // The good record after the bad line targets 0x1001, so a blank byte there shows that the load
  // stopped.
  ASSERT_EQ(c.Result,
            Load(HexRecord(0, 0x1000, {0x42}) + "\n" + c.Line + "\n" + HexRecord(0, 0x1001, {0x43}) + "\n"));
  EXPECT_EQ(0x42, RegionImages[0][0]);
  EXPECT_EQ(0xFF, RegionImages[0][1]);
}

// Changes the last checksum digit but keeps it an upper-case hex digit, so the line is wrong in
// value and not in form: a checksum of E6 becomes E7, 9 becomes A and F wraps to 0. The line must
// not be empty.
std::string OffByOne(std::string line) {
  char& last = line.back();
  last = last == '9' ? 'A' : last == 'F' ? '0' : static_cast<char>(last + 1);
  return line;
}

// Lines that are too short have no result of their own and count as checksum errors. The truncated
// record is cut to 12 characters, which leaves one and a half of its four data bytes; the last
// case announces 255 bytes and carries almost none.
INSTANTIATE_TEST_SUITE_P(
    Lines, IntelHexDamagedTest,
    ::testing::Values(
        DamagedCase{"NoColon", HexRecord(0, 0x1001, {1}).substr(1), kHexNoColon},
        DamagedCase{"TextLine", "firmware v2", kHexNoColon},
        DamagedCase{"ChecksumOffByOne", OffByOne(HexRecord(0, 0x1001, {1, 2, 3})), kHexBadChecksum},
        DamagedCase{"TruncatedData", HexRecord(0, 0x1001, {1, 2, 3, 4}).substr(0, 12), kHexBadChecksum},
        DamagedCase{"CountLargerThanLine", ":FF100000AA", kHexBadChecksum}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.Name); });

TEST_F(IntelHexLoaderTest, StreamReaderLoadsLikeText) {
  std::istringstream in(HexRecord(0, 0x1002, {9, 8}) + "\r\n" + HexRecord(1, 0, {}) + "\r\n");
  ASSERT_EQ(kHexLoaded, LoadIntelHex(bl_, in));
  EXPECT_EQ(9, RegionImages[0][2]);
  EXPECT_EQ(8, RegionImages[0][3]);
}

TEST_F(IntelHexLoaderTest, WithoutImagesNothingIsWritten) {
  FreeRegionImages();
  // Having no image to write to is not an error: the load still reports success.
  EXPECT_EQ(kHexLoaded, Load(HexRecord(0, 0x1000, {1}) + "\n"));
  EXPECT_EQ(nullptr, GetRegionImage(0));
}

TEST(HexTextToIntTest, SkipsNonDigitsAndTakesBothCases) {
  EXPECT_EQ(0, HexTextToInt(""));
  EXPECT_EQ(0x1A2B, HexTextToInt("1a2B"));
  EXPECT_EQ(0x12, HexTextToInt("x1-2z"));
  EXPECT_EQ(0, HexTextToInt("ghij"));
  // The result is a signed 32-bit value, so eight F digits give -1.
  EXPECT_EQ(static_cast<int32_t>(0xFFFFFFFFu), HexTextToInt("FFFFFFFF"));
  EXPECT_EQ(0x23456789, HexTextToInt("123456789"));  // past eight digits the value wraps
}

}  // namespace
}  // namespace boxlink
