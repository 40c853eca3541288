#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/EcuItemList.h"

namespace {

TEST(EcuItemList, SortsIgnoringCaseAndKeepsCatalogueOrderOfEquals) {
  const EcuItemList list({"b2", "A1", "a1", "B1", "c"});
  EXPECT_EQ(list.Items(), (std::vector<std::string_view>{"A1", "a1", "B1", "b2", "c"}));
  EXPECT_EQ(list.FindIgnoringCase("a1"), 0);  // the first of the two equal items
  EXPECT_EQ(list.FindIgnoringCase("B2"), 3);
  EXPECT_EQ(list.FindIgnoringCase("b"), -1);
  EXPECT_EQ(list.FindIgnoringCase(""), -1);
  EXPECT_EQ(list.Item(9), "");
  EXPECT_EQ(list.Item(-1), "");
}

TEST(EcuItemList, FindsByNamePart) {
  const EcuItemList list(
      {"EV_B      Ver. 002", "EV_A_1    Ver. 001", "EV_A      Ver. 003", "EV_A      Ver. 001"});
  // Sorted: "EV_A      Ver. 001", "EV_A      Ver. 003", "EV_A_1 ...", "EV_B ...".
  EXPECT_EQ(list.FindByName("EV_A", 10), 0);
  EXPECT_EQ(list.FindByName(std::string_view("ev_a   \0\0", 9), 10), 0);  // trailing blanks and NULs
  EXPECT_EQ(list.FindByName("EV_A_1", 10), 2);
  EXPECT_EQ(list.FindByName("EV_", 10), -1);  // a prefix of a name is no name
  EXPECT_EQ(list.FindByName("", 10), -1);
  EXPECT_EQ(list.FindByName("   ", 10), -1);
}

}  // namespace
