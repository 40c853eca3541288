#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <utility>

namespace {

// The rule file must grant access to exactly the box's five vendor/product pairs, in the lower-case
// hex that sysfs shows (udev compares case-sensitively), on hidraw nodes, for the seat's user.
TEST(UdevRuleTest, NamesExactlyTheBoxIds) {
  std::ifstream in(BOXTOOL_UDEV_RULES_FILE);
  ASSERT_TRUE(in) << BOXTOOL_UDEV_RULES_FILE;
  const std::regex vendor(R"re(ATTRS\{idVendor\}=="([^"]*)")re");
  const std::regex product(R"re(ATTRS\{idProduct\}=="([^"]*)")re");
  std::multiset<std::pair<std::string, std::string>> pairs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    std::smatch v, p;
    ASSERT_TRUE(std::regex_search(line, v, vendor));
    ASSERT_TRUE(std::regex_search(line, p, product));
    EXPECT_NE(line.find(R"(SUBSYSTEM=="hidraw")"), std::string::npos);
    EXPECT_NE(line.find(R"(TAG+="uaccess")"), std::string::npos);
    EXPECT_NE(line.find(R"(MODE="0660")"), std::string::npos);
    pairs.emplace(v[1], p[1]);
  }
  const std::multiset<std::pair<std::string, std::string>> expected = {
      {"1598", "0001"}, {"04d8", "0053"}, {"04d8", "e6a7"}, {"04d8", "e6a8"}, {"04d8", "e6a9"}};
  EXPECT_EQ(pairs, expected);
}

}  // namespace
