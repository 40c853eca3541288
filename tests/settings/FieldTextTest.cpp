/*
 * Checks the helpers that convert between fixed-width character fields, hex or decimal text and
 * numbers. The parsers answer bad input with an empty result instead of an error value, so the
 * tests ask for a missing value there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/FieldText.h"

namespace {

TEST(FieldText, FixedFieldsReadUpToNulAndWriteNulPadded) {
  char field[6];
  std::memcpy(field, "ABCDEF", 6);
  EXPECT_EQ(FixedFieldText(field, 6), "ABCDEF");  // full: no terminator
  // The field still holds ABCDEF, so writing XY must also clear the last four bytes; the next
  // check compares all six, since a compare up to the first NUL would miss leftovers.
  SetFixedFieldText(field, 6, "XY");
  EXPECT_EQ(std::string(field, 6), std::string("XY\0\0\0\0", 6));
  EXPECT_EQ(FixedFieldText(field, 6), "XY");
  SetFixedFieldText(field, 6, "1234567");
  EXPECT_EQ(std::string(field, 6), "123456");
  SetFixedFieldText(field, 6, std::string("\xff\xe9", 2));  // 8-bit bytes survive
  EXPECT_EQ(FixedFieldText(field, 6), "\xff\xe9");
}

struct HexCase {
  const char* Text;
  bool Valid;
  // Compared only when the parse succeeds; refused texts carry 0 as filler.
  uint32_t Value;
};

TEST(FieldText, ParseHex32) {
  const HexCase cases[] = {{"0", true, 0},
                           {"7ff", true, 0x7FF},
                           {"FFFFFF80", true, 0xFFFFFF80},
                           {"ffffffff", true, 0xFFFFFFFF},
                           {"100000000", false, 0},
                           {"", false, 0},
                           {"12G", false, 0},
                           {"-1", false, 0},
                           {" 1", false, 0}};
  for (const HexCase& c : cases) {
    const auto value = ParseHex32(c.Text);
    EXPECT_EQ(value.has_value(), c.Valid) << c.Text;
    if (value) {
      EXPECT_EQ(*value, c.Value) << c.Text;
    }
  }
}

TEST(FieldText, ParseDecimalWithinMax) {
  EXPECT_EQ(ParseDecimal("32767", 32767), 32767u);
  EXPECT_EQ(ParseDecimal("007", 255), 7u);
  EXPECT_FALSE(ParseDecimal("32768", 32767));
  // Too large even for 64 bits, so the parser must notice the overflow and not wrap round to a
  // number within the maximum.
  EXPECT_FALSE(ParseDecimal("99999999999999999999999", 0xFFFFFFFFu));
  EXPECT_FALSE(ParseDecimal("", 10));
  EXPECT_FALSE(ParseDecimal("-1", 10));
  EXPECT_FALSE(ParseDecimal("1a", 100));
}

TEST(FieldText, HexTextAndTrimming) {
  EXPECT_EQ(HexText(0), "0");
  EXPECT_EQ(HexText(0x7FF), "7FF");
  EXPECT_EQ(HexText(0xFFFFFF80u), "FFFFFF80");
  // The explicit length 5 keeps the NUL inside the view: blank, NUL and blank are all trimmed.
  EXPECT_EQ(TrimTrailingBlanks(std::string_view("AB \0 ", 5)), "AB");
  EXPECT_EQ(TrimTrailingBlanks(" A"), " A");
  EXPECT_TRUE(IsBlankText(""));
  EXPECT_TRUE(IsBlankText("   "));
  EXPECT_FALSE(IsBlankText(" x "));
}

}  // namespace
