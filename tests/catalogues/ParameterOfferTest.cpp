/*
 * Checks which parameters are offered for a cluster type, protocol and group, and in which order.
 * Engine offers open with general numbers up to 5, which depend on the cluster type and on the
 * torque column, and go on with the parameters from the group's row in the availability table.
 * NF04 clusters also get five standard parameters merged in. Transmission offers consist of the
 * row alone. The expected lists are built from the rows in EngineRows.h, so the table tests and
 * these tests rest on the same numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineRows.h"
#include "catalogues/ParameterOffer.h"

namespace catalogues {
namespace {

constexpr int kTp = 0;
constexpr int kUds = 1;

// The head is taken by value and extended, so the shared rows passed as tail stay unchanged.
// Nothing is sorted here; the general numbers remain in front.
std::vector<int> Join(std::vector<int> head, const std::vector<int>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

using test::Spans;
const std::vector<int>& kTpGroup01 = test::kEngineTpGroup01;
const std::vector<int>& kUdsGroup2FA = test::kEngineUdsGroup2FA;

// The engine parameters with the five that the NF04 clusters always offer merged in.
std::vector<int> WithNf04Standard(std::vector<int> params) {
  // A parameter is added only if the row lacks it, so none appears twice. TP group 0x01 already
  // has 19, 21 and 22 and gains 17 and 39; UDS group 0x2FA has all five and stays as it is.
  for (int p : {17, 19, 21, 22, 39}) {
    if (std::find(params.begin(), params.end(), p) == params.end()) params.push_back(p);
  }
  // The additions were appended at the end; sorting moves them to their places among the row's
  // numbers.
  std::sort(params.begin(), params.end());
  return params;
}

// Expected is compared element by element, so it states the order of the offer as well as its
// contents.
struct EngineCase {
  const char* Name;
  int ClusterType;
  int Protocol;
  int Group;
  std::vector<int> Expected;
};

void PrintTo(const EngineCase& c, std::ostream* os) {
  *os << c.Name;
}

class EngineOfferTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(EngineOfferTest, OffersTheseNumbersInThisOrder) {
  const EngineCase& c = GetParam();
  EXPECT_EQ(EngineParameterOffer(c.ClusterType, c.Protocol, c.Group), c.Expected);
}

// Every case starts with 0, 1, 2. Types 0 to 2 are NF04 and add 3 and 5; the others, -1 included,
// do not. Parameter 4 appears only where the torque column of the table that the cluster type
// looks at is set, whatever the protocol.
const EngineCase kEngineCases[] = {
    {"Nf04TpGroupWithEmptyRow", 1, kTp, 0x38, {0, 1, 2, 3, 5, 17, 19, 21, 22, 39}},
    {"Nf04TpGroup01", 1, kTp, 0x01, Join({0, 1, 2, 3, 4, 5}, WithNf04Standard(kTpGroup01))},
    {"Nf05UdsGroup100", 3, kUds, 0x100, {0, 1, 2, 29, 30, 34, 35, 36, 37}},
    {"Nf05UdsGroup2FA", 3, kUds, 0x2FA, Join({0, 1, 2, 4}, kUdsGroup2FA)},
    // NF04 with UDS: parameter 4 follows the TP table, where a UDS group has no row.
    {"Nf04UdsGroup2FA", 0, kUds, 0x2FA, Join({0, 1, 2, 3, 5}, WithNf04Standard(kUdsGroup2FA))},
    // NF05 with TP: parameter 4 follows the UDS table, where a TP group has no row.
    {"Nf05TpGroup01", 3, kTp, 0x01, Join({0, 1, 2}, kTpGroup01)},
    {"Nf04NoEngine", 2, kTp, 0, {0, 1, 2, 3, 5, 17, 19, 21, 22, 39}},
    {"Nf04NoEngineUds", 0, kUds, 0, {0, 1, 2, 3, 5, 17, 19, 21, 22, 39}},
    {"Nf05NoEngine", 4, kTp, 0, {0, 1, 2}},
    {"NoClusterTypeNoEngine", -1, kUds, 0, {0, 1, 2}},
    {"Nf05GroupOfOtherProtocol", 5, kTp, 0x100, {0, 1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Cases, EngineOfferTest, ::testing::ValuesIn(kEngineCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The row itself goes from 33 straight to 41. The 39 between them comes from the standard
// parameters and shows that they are merged in order, not appended.
TEST(EngineOfferRulesTest, Nf04GroupOneListsBoostPressureBetween33And41) {
  const std::vector<int> offer = EngineParameterOffer(1, kTp, 0x01);
  const auto at33 = std::find(offer.begin(), offer.end(), 33);
  ASSERT_NE(at33, offer.end());
  EXPECT_EQ(*(at33 + 1), 39);
  EXPECT_EQ(*(at33 + 2), 41);
}

bool OffersPower(const std::vector<int>& offer) {
  return std::find(offer.begin(), offer.end(), 4) != offer.end();
}

// Runs over every TP group; the four exceptions are the ones whose torque column is 0 in the flag
// table's test.
TEST(EngineOfferRulesTest, Nf04TorqueColumnDecidesPower) {
  for (int g = 0x01; g <= 0x38; ++g) {
    const bool withoutTorque = g == 0x13 || g == 0x14 || g == 0x2A || g == 0x38;
    EXPECT_EQ(OffersPower(EngineParameterOffer(0, kTp, g)), !withoutTorque) << g;
  }
}

TEST(EngineOfferRulesTest, Nf04WithUdsNeverOffersPower) {
  for (int g = 0x100; g <= 0x2FA; ++g) ASSERT_FALSE(OffersPower(EngineParameterOffer(0, kUds, g))) << g;
}

TEST(EngineOfferRulesTest, Nf05OffersPowerForTheUdsGroupsWithTorque) {
  int withPower = 0;
  // The bool adds 0 or 1, so the sum counts the groups that offer parameter 4. It must equal the
  // number of UDS rows with the torque column set.
  for (int g = 0x100; g <= 0x2FA; ++g) withPower += OffersPower(EngineParameterOffer(3, kUds, g));
  EXPECT_EQ(withPower, 460);
  EXPECT_FALSE(OffersPower(EngineParameterOffer(3, kUds, 0x101)));
}

// No general numbers come first here, so a group without a row gives an empty offer. Protocol -1
// with group 263 gets the UDS row, as the lookup also treats a missing protocol as UDS.
TEST(AutoTransOfferTest, OffersTheGroupsParametersOnly) {
  const struct {
    int Protocol;
    int Group;
    std::vector<int> Expected;
  } cases[] = {
      {kUds, 266, Spans({{175, 182}, {187, 193}})},
      {kUds, 256, {177, 180, 181}},
      {kTp, 0x02, {176}},
      {kTp, 0x0A, {175, 178, 179, 183, 184, 185, 186, 187, 188, 189, 190}},
      {kTp, 0, {}},
      {kUds, 0, {}},
      {kTp, 256, {}},    // a UDS group with the TP protocol
      {kUds, 0x0A, {}},  // a TP group with the UDS protocol
      {-1, 263, {175, 177, 178, 179, 187, 188, 189, 190, 191, 192, 193}},
  };
  for (const auto& c : cases) EXPECT_EQ(AutoTransParameterOffer(c.Protocol, c.Group), c.Expected) << c.Group;
}

TEST(ClusterTypeTest, Nf04TypesAreTheFirstThree) {
  // The range goes past both ends of 0 to 2, so that -1, no cluster type, and 3, the first type
  // after NF04, are both covered.
  for (int index = -1; index <= 6; ++index)
    EXPECT_EQ(IsNf04ClusterType(index), index >= 0 && index <= 2) << index;
}

}  // namespace
}  // namespace catalogues
