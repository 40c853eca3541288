/*
 * Checks the rules behind the main panel: the text of a data version, the corrections made to a
 * blank record, the mapping from stored cluster type to list index, and the parameter list offered
 * for the chosen engine and transmission. The functions are called directly on small records, so
 * no panel is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogues/ParameterOffer.h"
#include "settings/MainPanelRules.h"

namespace {

struct VersionCase {
  int32_t SwVer;
  const char* Text;
};

class DataVersionTextTest : public ::testing::TestWithParam<VersionCase> {};

// The first three characters of the decimal number are separated by dots. What follows becomes b
// and the rest, or a single 0 if it is all zeros: 32015 gives 3.2.0 and b15, 33100 gives 3.3.1 and
// 0. A minus sign counts as a character, hence -.1. for -1.
TEST_P(DataVersionTextTest, Text) {
  EXPECT_EQ(DataVersionText(GetParam().SwVer), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataVersionTextTest,
                         ::testing::Values(VersionCase{32000, "3.2.00"}, VersionCase{32015, "3.2.0b15"},
                                           VersionCase{33100, "3.3.10"}, VersionCase{3200, "3.2.00"},
                                           VersionCase{1664, "1.6.6b4"}, VersionCase{123, "1.2.3"},
                                           VersionCase{1, "1.."}, VersionCase{-1, "-.1."},
                                           VersionCase{123456789, "1.2.3b456789"}));

TEST(MainPanelRules, CorrectionsOfABlankBox) {
  for (uint32_t blank : {0u, 0xFFFFFFFFu}) {
    ClusterSettings record{};
    record.SwVer = blank;
    CorrectMainPanelFields(record);
    EXPECT_EQ(record.FisType, 1);
    EXPECT_EQ(+record.SwVer, 3200u);
    EXPECT_EQ(DataVersionText(static_cast<int32_t>(record.SwVer)), "3.2.00");
  }
  ClusterSettings kept{};
  // Beyond the six cluster types, yet kept: the correction replaces a 0 but does not check the
  // upper end.
  kept.FisType = 9;
  kept.SwVer = 1664;
  CorrectMainPanelFields(kept);
  EXPECT_EQ(kept.FisType, 9);
  EXPECT_EQ(+kept.SwVer, 1664u);
}

TEST(MainPanelRules, ClusterTypeIndexAndComfort) {
  // The stored type counts from 1 and the index from 0; a type outside 1 to 6 gives -1, no
  // selection.
  EXPECT_EQ(ClusterTypeIndexOf(1), 0);
  EXPECT_EQ(ClusterTypeIndexOf(6), 5);
  EXPECT_EQ(ClusterTypeIndexOf(0), -1);
  EXPECT_EQ(ClusterTypeIndexOf(7), -1);
  EXPECT_TRUE(IsComfortOffered(0));
  EXPECT_TRUE(IsComfortOffered(2));
  EXPECT_FALSE(IsComfortOffered(3));
  EXPECT_FALSE(IsComfortOffered(-1));
}

// The lists offer the engine's parameters and then the transmission's, once, whichever of the two is
// set: an unmatched engine no longer lets the transmission's names pile up.
TEST(MainPanelRules, ParameterListOfferIsEngineThenTransmissionOnce) {
  ClusterSettings record{};
  record.FisType = 4;  // index 3, an NF05 cluster
  record.Ecu[1].Protocol = 3;
  record.Ecu[1].Type = 0x100;
  record.Ecu[3].Protocol = 1;
  record.Ecu[3].Type = 0x02;
  // The first nine numbers come from the engine and 176 from the transmission. Asking twice shows
  // that nothing builds up between calls.
  const std::vector<int> expected = {0, 1, 2, 29, 30, 34, 35, 36, 37, 176};
  EXPECT_EQ(ParameterListOffer(record), expected);
  EXPECT_EQ(ParameterListOffer(record), expected);

  record.Ecu[1].Type = 0;  // no engine group: only the base names, then the transmission
  EXPECT_EQ(ParameterListOffer(record), (std::vector<int>{0, 1, 2, 176}));

  record.FisType = 2;  // NF04 cluster: the standard engine names, then the transmission's
  record.Ecu[1].Protocol = 1;
  record.Ecu[3].Protocol = 3;
  record.Ecu[3].Type = 266;
  // The expected list is joined from the catalogue's own answers, so this part pins the order of
  // the two groups; the checks on both ends below pin actual numbers.
  std::vector<int> nf04 = catalogues::EngineParameterOffer(1, 0, 0);
  const std::vector<int> trans = catalogues::AutoTransParameterOffer(1, 266);
  nf04.insert(nf04.end(), trans.begin(), trans.end());
  EXPECT_EQ(ParameterListOffer(record), nf04);
  EXPECT_EQ(nf04.front(), 0);
  EXPECT_EQ(nf04.back(), 193);
}

}  // namespace
