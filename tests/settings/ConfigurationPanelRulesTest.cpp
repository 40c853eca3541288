/*
 * Tests the rules between a configuration panel and the record: what each cluster type shows, how
 * the title is stored and read back, which torque texts are accepted, and which of two lists sets
 * the boost option.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/ConfigurationPanelRules.h"

namespace {

TEST(ConfigurationPanelRules, VisibilityByClusterType) {
  const ConfigurationVisibility redDot = ConfigurationVisibilityFor(0);
  EXPECT_TRUE(redDot.AudioTitleBluetooth);
  EXPECT_FALSE(redDot.ScreenInfo);
  EXPECT_FALSE(redDot.UntickBluetooth);
  const ConfigurationVisibility whiteDot = ConfigurationVisibilityFor(1);
  EXPECT_FALSE(whiteDot.AudioTitleBluetooth);
  EXPECT_TRUE(whiteDot.ScreenInfo);
  EXPECT_TRUE(whiteDot.UntickBluetooth);
  for (int index : {-1, 2, 3, 4, 5}) {
    const ConfigurationVisibility v = ConfigurationVisibilityFor(index);
    EXPECT_FALSE(v.AudioTitleBluetooth) << index;
    EXPECT_FALSE(v.ScreenInfo) << index;
    EXPECT_TRUE(v.UntickBluetooth) << index;
  }
}

TEST(ConfigurationPanelRules, TitleKeepsTenCharactersAndANul) {
  ClusterSettings record{};
  SetTitle(record, "ABCDEFGHIJKL");
  EXPECT_EQ(std::string(record.Title, 11), std::string("ABCDEFGHIJ\0", 11));
  EXPECT_EQ(TitleText(record), "ABCDEFGHIJ");
  std::memcpy(record.Title, "ABCDEFGHIJK", 11);  // a box may fill all eleven bytes
  EXPECT_EQ(TitleText(record), "ABCDEFGHIJK");
  // Written over a title with no NUL, so the last byte has to be cleared again along with the
  // leftovers.
  SetTitle(record, "A<B");
  EXPECT_EQ(TitleText(record), "A<B");
  EXPECT_EQ(record.Title[10], 0);
}

TEST(ConfigurationPanelRules, TorqueReadsOnlyNumbersThatFit) {
  EXPECT_EQ(ParseTorque("0"), 0);
  EXPECT_EQ(ParseTorque("32767"), 32767);
  EXPECT_FALSE(ParseTorque("32768"));  // would turn negative
  EXPECT_FALSE(ParseTorque("4x0"));
  EXPECT_FALSE(ParseTorque("-5"));
  EXPECT_FALSE(ParseTorque(""));
}

// The arguments are the stored option, the boost list's index, the measured-boost list's index,
// and whether the measured list triggered the copy. An index of -1 changes nothing: with stored 2,
// boost 1 and measured -1 the result is 1, and with both at -1 it stays 2.
TEST(ConfigurationPanelRules, MeasuredBoostReplacesBoostReadOnlyAsSender) {
  EXPECT_EQ(BoostOptionsAfterCopy(0, 3, 1, false), 3);  // another control changed: boost read kept
  EXPECT_EQ(BoostOptionsAfterCopy(0, 3, 1, true), 1);   // the measured-boost list changed
  EXPECT_EQ(BoostOptionsAfterCopy(2, -1, -1, true), 2);
  EXPECT_EQ(BoostOptionsAfterCopy(2, -1, 0, true), 0);
  EXPECT_EQ(BoostOptionsAfterCopy(2, 1, -1, true), 1);
}

}  // namespace
