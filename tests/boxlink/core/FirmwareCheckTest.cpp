// The check of firmware text before anything is erased.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxlink/BoxMemoryMap.h"
#include "boxlink/FirmwareCheck.h"
#include "tests/boxlink/core/HexText.h"

namespace boxlink::test {
namespace {

// One text and the code the check must return for it. Target is 0 or 1 for a single target and 2
// for both.
struct CheckCase {
  const char* Name;
  std::string Text;
  int Target;
  int Result;
};

class FirmwareCheckTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  // Region 0: 512 KiB at 0x1D000000 (programming limit 0x1D07D000 on target 0, 0x1D07C000 on target
  // 1); region 1: configuration words.
  void SetUp() override {
    // The check reads the global memory map, which a query of the box would normally fill, so the
    // fixture sets it by hand.
    RegionTable[0] = {1, 0x1D000000, 0x80000};
    RegionTable[1] = {kConfigurationRegion, 0x1FC02FF0, 16};
    RegionCount = 2;
    BytesPerAddress = 1;
    // The limits differ on purpose: 0x1D07C800 lies below the first and above the second, so the
    // cases can tell which one was applied.
    ProgramLimit[0] = 0x1D07D000;
    ProgramLimit[1] = 0x1D07C000;
  }
  void TearDown() override { ResetMemoryMap(); }
};

// Passes false for skipBlank so that records of 0xFF bytes stay in the text. Otherwise the
// OnlyErasedBytes case would hold nothing but an end record.
std::string Data(uint32_t address, std::vector<uint8_t> bytes) {
  return MakeHexText(address, bytes, false);
}

// One data record of four bytes at 0x1D000100, after the record of its upper address half.
const std::string kUpper = ":020000041D00DD\r\n";
// The checksum brings the sum of all bytes to zero: 04 + 01 + 00 + 00 + 01 + 02 + 03 + 04 = 0x0F,
// and 0x100 - 0x0F = 0xF1.
const std::string kRecord = ":0401000001020304F1\r\n";
const std::string kEnd = ":00000001FF\r\n";
// Must stay below its three parts, since constants of one source file are initialised in the order
// they are defined.
const std::string kGood = kUpper + kRecord + kEnd;

// Replaces every occurrence and resumes the search behind the inserted text, so a replacement that
// contains the pattern is not replaced again. The pattern must not be empty, or the loop would not
// end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

TEST_P(FirmwareCheckTest, GivesTheFirstFailureOrOk) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(CheckFirmwareText(c.Text, c.Target), c.Result);
}

// Each faulty text breaks one rule, so the expected code has a single cause. LengthDisagrees, for
// example, claims five data bytes but carries four, and its checksum F0 is right for the changed
// count, which leaves the length as the only error. BadChecksum has the same F0 behind an
// unchanged record, where F1 belongs.
INSTANTIATE_TEST_SUITE_P(
    Texts, FirmwareCheckTest,
    ::testing::Values(
        CheckCase{"Good", kGood, 0, kFirmwareOk},
        CheckCase{"LfEndings", Replace(kGood, "\r\n", "\n"), 0, kFirmwareOk},
        CheckCase{"LinesOfBlanksAreSkipped", kUpper + "   \r\n" + kRecord + kEnd, 0, kFirmwareOk},
        CheckCase{"NoEndRecord", kUpper + kRecord, 0, kFirmwareNoEndRecord},
        CheckCase{"EmptyText", "", 0, kFirmwareNoEndRecord},
        CheckCase{"EmptyLineEndsTheText", kUpper + kRecord + "\r\n" + kEnd, 0, kFirmwareNoEndRecord},
        CheckCase{"NoColon", kUpper + "x" + kRecord + kEnd, 0, kFirmwareNoColon},
        CheckCase{"OddDigits", kUpper + ":0401000001020304F\r\n" + kEnd, 0, kFirmwareBadRecord},
        CheckCase{"LengthDisagrees", kUpper + ":0501000001020304F0\r\n" + kEnd, 0, kFirmwareBadRecord},
        CheckCase{"NotHex", kUpper + ":04010000010G0304F1\r\n" + kEnd, 0, kFirmwareBadRecord},
        CheckCase{"BadChecksum", kUpper + ":0401000001020304F0\r\n" + kEnd, 0, kFirmwareBadChecksum},
        CheckCase{"OnlyErasedBytes", Data(0x1D000000, std::vector<uint8_t>(16, 0xFF)), 0,
                  kFirmwareNothingToProgram},
        CheckCase{"OnlyConfigurationWords", Data(0x1FC02FF0, {1, 2}), 0, kFirmwareNothingToProgram},
        CheckCase{"OnlyAboveTheLimit", Data(0x1D07D000, {1, 2}), 0, kFirmwareNothingToProgram},
        CheckCase{"BelowTarget0sLimitButAboveTarget1s", Data(0x1D07C800, {1, 2}), 1,
                  kFirmwareNothingToProgram},
        CheckCase{"BelowTarget0sLimit", Data(0x1D07C800, {1, 2}), 0, kFirmwareOk},
        CheckCase{"BothTargetsUseTarget0sLimit", Data(0x1D07C800, {1, 2}), 2, kFirmwareOk},
        CheckCase{"OutsideEveryRegion", Data(0x00000000, {1, 2}), 0, kFirmwareNothingToProgram},
        // Other record types are passed over, as the loader does.
        CheckCase{"TypeFiveRecord", ":040000051D000000DA\r\n" + kGood, 0, kFirmwareOk}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace boxlink::test
