/*
 * Pins the rules that turn a record's comfort settings into what a panel shows, and back. They
 * cover visible groups, list indexes for modes and multipliers, an offset split into size and
 * sign, and hexadecimal texts. Many checks sit at the ends of a range, where an index becomes -1
 * or a text is refused. The mirror checks run from a small table.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/ComfortPanelRules.h"

namespace {

TEST(ComfortPanelRules, Visibility) {
  EXPECT_TRUE(ComfortVisibilityFor(0, 0).ParktronicClimatronic);
  EXPECT_TRUE(ComfortVisibilityFor(1, 0).ParktronicClimatronic);
  EXPECT_FALSE(ComfortVisibilityFor(2, 0).ParktronicClimatronic);
  EXPECT_FALSE(ComfortVisibilityFor(-1, 0).ParktronicClimatronic);
  EXPECT_TRUE(ComfortVisibilityFor(0, 1).WindowsBlinkers);
  EXPECT_TRUE(ComfortVisibilityFor(0, 15).WindowsBlinkers);
  EXPECT_FALSE(ComfortVisibilityFor(0, 0x10).WindowsBlinkers);
  EXPECT_FALSE(ComfortVisibilityFor(0, 0).WindowsBlinkers);
  EXPECT_FALSE(ComfortVisibilityFor(0, -3).WindowsBlinkers);
}

// Modes 1 and 2 have no list entry and give -1. Modes 0 and 3 both show as index 0, which goes
// back as 0, so mode 3 does not survive the round trip; index 3 gives mode 6.
TEST(ComfortPanelRules, Blinkers) {
  const struct {
    uint8_t Mode;
    int Index;
  } fills[] = {{0, 0}, {3, 0}, {4, 1}, {6, 3}, {10, 7}, {2, -1}, {1, -1}, {11, -1}};
  // The cast prints the mode as a number; a uint8_t would be streamed as a character.
  for (const auto& f : fills) EXPECT_EQ(BlinkersIndexOf(f.Mode), f.Index) << int(f.Mode);
  EXPECT_EQ(BlinkersModeOf(0), 0);
  EXPECT_EQ(BlinkersModeOf(3), 6);
  EXPECT_EQ(BlinkersModeOf(7), 10);
  EXPECT_FALSE(BlinkersModeOf(-1));
  EXPECT_FALSE(BlinkersModeOf(8));
}

TEST(ComfortPanelRules, MultiplierAndOffset) {
  EXPECT_EQ(MultiplierIndexOf(0), 0);
  EXPECT_EQ(MultiplierIndexOf(1), 0);
  EXPECT_EQ(MultiplierIndexOf(10), 9);
  EXPECT_EQ(MultiplierIndexOf(11), -1);
  EXPECT_EQ(OffsetMultOf(0), 1);
  EXPECT_EQ(OffsetMultOf(-1), 0);

  ClusterSettings record{};
  StoreOffset(record, -3);
  EXPECT_EQ(record.MirrorsOffsetNegative, 1);
  EXPECT_EQ(record.MirrorsOffset, 3);
  EXPECT_EQ(OffsetSpinValue(record.MirrorsOffset, record.MirrorsOffsetNegative), -3);
  // Starts from the stored -3, so the old sign has to be cleared, not just left alone.
  StoreOffset(record, 0);
  EXPECT_EQ(record.MirrorsOffsetNegative, 0);
  EXPECT_EQ(record.MirrorsOffset, 0);
  EXPECT_EQ(OffsetSpinValue(7, 0), 7);
}

TEST(ComfortPanelRules, HexTexts) {
  // A position's value is a byte: two digits at most, whatever its sign as a signed byte.
  EXPECT_EQ(MirrorValueText(static_cast<int8_t>(0x80)), "80");
  EXPECT_EQ(MirrorValueText(-1), "FF");
  EXPECT_EQ(MirrorValueText(0x12), "12");
  EXPECT_EQ(MirrorValueText(0x7F), "7F");
  EXPECT_EQ(MirrorValueText(5), "5");
  EXPECT_EQ(MirrorValueText(0), "0");
  EXPECT_EQ(MirrorTimeText(-2), "FFFFFFFE");
  EXPECT_EQ(MirrorTimeText(0), "0");
  // Eight digits are accepted and the low byte is kept; nine digits are refused.
  EXPECT_EQ(ParseHexByte("FFFFFF80"), 0x80);
  EXPECT_EQ(ParseHexByte("1ff"), 0xFF);
  EXPECT_FALSE(ParseHexByte("123456789"));
  EXPECT_FALSE(ParseHexByte("zz"));
  EXPECT_FALSE(ParseHexByte(""));
}

struct MirrorCase {
  const char* Name;
  int8_t Val;
  int32_t Time;
  uint8_t PosSw;
  uint8_t Configured;
  bool ModeUsable;
};

class MirrorRulesTest : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirrorRulesTest, ConfiguredAndModeCheck) {
  const MirrorCase& c = GetParam();
  ClusterSettings record{};
  // The other positions stay zero, so both results depend on this position and the switch.
  record.MirrorsPosition[2].Val = c.Val;
  record.MirrorsPosition[2].Time = c.Time;
  record.MirrorsPosSw = c.PosSw;
  EXPECT_EQ(MirrorsConfiguredOf(record), c.Configured);
  EXPECT_EQ(MirrorModeUsable(record), c.ModeUsable);
}

// The two results can differ: with the switch at zero the position counts as configured but the
// mode is not usable, and for 0x80 it is the other way round.
INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorRulesTest,
    ::testing::Values(MirrorCase{"Usable", 5, 10, 1, 1, true},
                      // Present (value not 0) but not configured (value above 127 as a signed byte).
                      MirrorCase{"Value0x80", static_cast<int8_t>(0x80), 5, 1, 0, true},
                      MirrorCase{"TimeTopBitSet", 5, static_cast<int32_t>(0x80000000u), 1, 0, false},
                      MirrorCase{"SwitchZero", 5, 10, 0, 1, false},
                      MirrorCase{"NoPosition", 0, 10, 1, 0, false}),
    [](const ::testing::TestParamInfo<MirrorCase>& info) { return std::string(info.param.Name); });

}  // namespace
