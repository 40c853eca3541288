/*
 * Runs four key filters through one test that judges characters twice: singly, as typed keys, and
 * together, as a finished text. The two checks must agree on ordinary characters and part ways
 * only on control keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/KeyFilters.h"

namespace {

struct FilterCase {
  const char* Name;
  const KeyFilter* Filter;
  std::u16string Passes;
  // Must hold at least one character, since the first one is appended to Passes to build a text
  // that has to fail.
  std::u16string Refused;
  const char* Message;
};

class KeyFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(KeyFilterTest, CharactersAndMessage) {
  const FilterCase& c = GetParam();
  EXPECT_EQ(c.Filter->Message, c.Message);
  for (char16_t key : c.Passes) EXPECT_TRUE(c.Filter->Allows(key)) << static_cast<int>(key);
  for (char16_t key : c.Refused) EXPECT_FALSE(c.Filter->Allows(key)) << static_cast<int>(key);
  // NUL and backspace pass every filter as keys, but are no text.
  EXPECT_TRUE(c.Filter->Allows(0));
  EXPECT_TRUE(c.Filter->Allows(8));
  EXPECT_TRUE(TextPassesKeyFilter(*c.Filter, c.Passes));
  // A single refused character at the very end spoils the text, so the check has to look at the
  // whole of it.
  EXPECT_FALSE(TextPassesKeyFilter(*c.Filter, c.Passes + c.Refused.substr(0, 1)));
  EXPECT_FALSE(TextPassesKeyFilter(*c.Filter, std::u16string(1, u'\b')));
}

INSTANTIATE_TEST_SUITE_P(
    Filters, KeyFilterTest,
    ::testing::Values(
        FilterCase{"Register", &kRegisterKeyFilter, u" !#$&(),-.:;@_09AZaz",
                   u"%'\"<>+*/\r\x1b\u00d1\u00f1\u00e9", "Character not allowed"},
        FilterCase{"Hex", &kHexKeyFilter, u"0123456789ABCDEFabcdef", u"gG x-\r", "Only hexadecimal digits"},
        FilterCase{"Dec", &kDecKeyFilter, u"0123456789", u"aA -+.\r", "Only decimal digits"},
        FilterCase{"Title", &kTitleKeyFilter, u" +-.09AZaz", u"#<>_!\u00e9\r\x1b", "Character not allowed"}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.Name); });

}  // namespace
