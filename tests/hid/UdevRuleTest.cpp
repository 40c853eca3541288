#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

// The value of key=="value" in a rule line, or nothing when the key is missing.
std::optional<std::string> MatchValue(const std::string& line, const std::string& key) {
  const std::string opener = key + "==\"";
  const size_t at = line.find(opener);
  if (at == std::string::npos) return std::nullopt;
  const size_t begin = at + opener.size();
  const size_t end = line.find('"', begin);
  if (end == std::string::npos) return std::nullopt;
  return line.substr(begin, end - begin);
}

// The rule file must grant access to exactly the box's five vendor/product pairs, in the lower-case
// hex that sysfs shows (udev compares case-sensitively), on hidraw nodes, for the seat's user.
TEST(UdevRuleTest, NamesExactlyTheBoxIds) {
  std::ifstream in(BOXTOOL_UDEV_RULES_FILE);
  ASSERT_TRUE(in) << BOXTOOL_UDEV_RULES_FILE;
  std::multiset<std::pair<std::string, std::string>> pairs;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    const std::optional<std::string> vendor = MatchValue(line, "ATTRS{idVendor}");
    const std::optional<std::string> product = MatchValue(line, "ATTRS{idProduct}");
    ASSERT_TRUE(vendor && product);
    EXPECT_NE(line.find(R"(SUBSYSTEM=="hidraw")"), std::string::npos);
    EXPECT_NE(line.find(R"(TAG+="uaccess")"), std::string::npos);
    EXPECT_NE(line.find(R"(MODE="0660")"), std::string::npos);
    pairs.emplace(*vendor, *product);
  }
  const std::multiset<std::pair<std::string, std::string>> expected = {
      {"1598", "0001"}, {"04d8", "0053"}, {"04d8", "e6a7"}, {"04d8", "e6a8"}, {"04d8", "e6a9"}};
  EXPECT_EQ(pairs, expected);
}

}  // namespace
