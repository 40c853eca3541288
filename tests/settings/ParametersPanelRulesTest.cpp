/*
 * Checks how the parameters panel settles the number of parameters for a cluster type and which
 * screen it edits. ApplyCountRule takes a cluster index and the stored count and gives the count
 * to use, the state of the choice list and the number of rows. CountOfChoice goes the other way,
 * from a list position to a count.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/ParametersPanelRules.h"

namespace {

struct CountCase {
  const char* Name;
  int ClusterIndex;
  uint8_t Stored;
  bool Applies;
  uint8_t Count;
  bool ListShown;
  int ListIndex;
};

class CountRuleTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountRuleTest, CountListAndRows) {
  const CountCase& c = GetParam();
  const ParameterCountView view = ApplyCountRule(c.ClusterIndex, c.Stored);
  EXPECT_EQ(view.Applies, c.Applies);
  // Without a cluster type no rule applies, and the remaining members of the view are left
  // unchecked.
  if (!c.Applies) return;
  EXPECT_EQ(view.Count, c.Count);
  EXPECT_EQ(view.ListShown, c.ListShown);
  EXPECT_EQ(view.ListIndex, c.ListIndex);
  EXPECT_EQ(view.RowsShown, c.Count);
}

// A stored count the type does not offer is replaced: index 0 offers 4 to 6 and turns 2 into 6,
// index 2 offers 1 or 2 and turns 6 into 1. Types with a fixed count ignore the stored one, hide
// the list and report -1 as its index.
INSTANTIATE_TEST_SUITE_P(Cases, CountRuleTest,
                         ::testing::Values(CountCase{"RedDotCount2Becomes6", 0, 2, true, 6, true, 2},
                                           CountCase{"RedDotCount5", 0, 5, true, 5, true, 1},
                                           CountCase{"RedDotCount4", 0, 4, true, 4, true, 0},
                                           CountCase{"WhiteDotFixed4", 1, 6, true, 4, false, -1},
                                           CountCase{"MqbFisFixed4", 3, 1, true, 4, false, -1},
                                           CountCase{"A3Count6Becomes1", 2, 6, true, 1, true, 0},
                                           CountCase{"A3Count2", 2, 2, true, 2, true, 1},
                                           CountCase{"VirtualCockpitFixed3", 4, 6, true, 3, false, -1},
                                           CountCase{"A38VFixed3", 5, 0, true, 3, false, -1},
                                           CountCase{"NoClusterType", -1, 2, false, 0, false, -1}),
                         [](const ::testing::TestParamInfo<CountCase>& info) {
                           return std::string(info.param.Name);
                         });

TEST(ParametersPanelRules, CountChoicesAndItems) {
  EXPECT_EQ(CountRuleFor(0).Items,
            (std::vector<std::string_view>{"4 Parameters", "5 Parameters", "6 Parameters"}));
  EXPECT_EQ(CountRuleFor(2).Items, (std::vector<std::string_view>{"1 Parameters", "2 Parameter"}));
  EXPECT_EQ(CountOfChoice(0, 1), 5);
  EXPECT_EQ(CountOfChoice(2, 1), 2);
  // Index 2 has two items, at positions 0 and 1, so position 2 is past the end. A type with a
  // fixed count has no choices at all, so even position 0 gives -1.
  EXPECT_EQ(CountOfChoice(2, 2), -1);
  EXPECT_EQ(CountOfChoice(1, 0), -1);
  EXPECT_EQ(CountOfChoice(0, -1), -1);
}

TEST(ParametersPanelRules, EditedScreenStaysAmongTheThirty) {
  EXPECT_EQ(EditedScreenOf(0), 0);
  EXPECT_EQ(EditedScreenOf(29), 29);
  // Screens run from 0 to 29, and a number past the end falls back to the first screen, not to the
  // last.
  EXPECT_EQ(EditedScreenOf(30), 0);
  EXPECT_EQ(EditedScreenOf(255), 0);
}

}  // namespace
