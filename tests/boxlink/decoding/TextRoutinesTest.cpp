/*
 * Checks the routines that turn raw identity and version data into text and numbers. Plain calls
 * cover number formatting, padding and the in-place byte reversal, and two tables cover the
 * cluster description and the version number, including unknown codes and zero bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "boxlink/IdentityDecoding.h"

namespace boxlink {
namespace {

TEST(TextRoutines, NumbersToText) {
  EXPECT_EQ(ToHexText(0x19, 1), "19");
  EXPECT_EQ(ToHexText(0xABCDEF12, 2), "EF12");  // only the low n bytes
  EXPECT_EQ(ToHexText(0x0A0B0C0D, 4), "0A0B0C0D");
  EXPECT_EQ(ToHexText(0x7, 1), "07");
  EXPECT_EQ(ToZeroPaddedDecimal(4711, 8), "00004711");
  EXPECT_EQ(ToZeroPaddedDecimal(0xFFFFFFFFu, 8), "4294967295");  // longer than the width: unchanged
  EXPECT_EQ(ToZeroPaddedDecimal(0, 3), "000");
  // The smallest value has no positive counterpart in 64 bits, so a conversion that simply negates
  // its input would overflow.
  EXPECT_EQ(Int64ToText(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(Int64ToText(42), "42");
  EXPECT_EQ(PadLeft("ab", 5, '*'), "***ab");
  EXPECT_EQ(PadLeft("abcdef", 3, '*'), "abcdef");
}

// The call changes its input: a second call on the same bytes would return 0x19042023.
TEST(TextRoutines, ReadBigEndian32ReversesInPlace) {
  uint8_t bytes[4] = {0x23, 0x20, 0x04, 0x19};
  EXPECT_EQ(ReadBigEndian32(bytes), 0x23200419u);
  EXPECT_EQ(bytes[0], 0x19);
  EXPECT_EQ(bytes[1], 0x04);
  EXPECT_EQ(bytes[2], 0x20);
  EXPECT_EQ(bytes[3], 0x23);
}

struct DescribeCase {
  int Type, Language, Count;
  const char* Expected;
};

class DescribeClusterTest : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribeClusterTest, Text) {
  const DescribeCase& c = GetParam();
  EXPECT_EQ(DescribeCluster(c.Type, c.Language, c.Count), c.Expected);
}

// A count of 255 leaves the number out, while 0 is printed. Types 10, 11 and 12 ignore the
// language, and type 13 gives no text even with a known language.
INSTANTIATE_TEST_SUITE_P(Cases, DescribeClusterTest,
                         ::testing::Values(DescribeCase{3, 9, 2, "2 MQB FIS English"},
                                           DescribeCase{11, 9, 255, "Bluetooth FIS Interface + TVFree"},
                                           DescribeCase{7, 0, 1, "1  German"},  // unknown type: two blanks
                                           DescribeCase{0, 14, 255, "Red Dot Russian"},
                                           DescribeCase{5, 15, 0, "0 MQB A3 8V"},  // unknown language
                                           DescribeCase{12, 3, 255, "Battery Drain Fix"},
                                           DescribeCase{10, 0, 3, "3 Bluetooth FIS Interface"},
                                           DescribeCase{13, 9, 255, ""}),
                         [](const ::testing::TestParamInfo<DescribeCase>& info) {
                           const DescribeCase& c = info.param;
                           return "Type" + std::to_string(c.Type) + "Language" + std::to_string(c.Language) +
                                  "Count" + std::to_string(c.Count);
                         });

// Field has no terminating zero when all eight characters are used, so it must not be read as a C
// string.
struct VersionCase {
  const char Field[8];
  int32_t Expected;
};

class VersionNumberTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionNumberTest, Formula) {
  EXPECT_EQ(ComputeVersionNumber(GetParam().Field), GetParam().Expected);
}

// The digits weigh 10000, 1000 and 100, and the build number after 'b' is added: 0.3.3b12 gives
// 3000 + 300 + 12. Zero bytes count as 0 - '0' = -48 each, hence -48 * 11100 = -532800.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionNumberTest,
    ::testing::Values(VersionCase{{'0', '.', '3', '.', '3', 'b', '1', '2'}, 3312},
                      VersionCase{{'0', '.', '3', '.', '2', 0, 0, 0}, 3200},
                      VersionCase{{'0', '.', '3', '.', '2', 'b', '5', 0}, 3205},     // one build digit
                      VersionCase{{'1', '.', '2', '.', '1', '3', '4', '5'}, 12100},  // no 'b': no build
                      VersionCase{{0, 0, 0, 0, 0, 0, 0, 0}, -532800}),               // erased version block
    [](const ::testing::TestParamInfo<VersionCase>& info) {
      // Test names can't contain a minus sign, so it is spelled out. The expected values must
      // differ from each other to keep the names unique.
      const int32_t n = info.param.Expected;
      return (n < 0 ? "GivesMinus" : "Gives") + std::to_string(n < 0 ? -n : n);
    });

}  // namespace
}  // namespace boxlink
