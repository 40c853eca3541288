/*
 * Pins how the text of a number converts to a signed and to an unsigned 32-bit value, and how the
 * message for an invalid text reads. A table row goes through both conversions, because a text can
 * fit one range and not the other. The tests after the table check the message's wording and its
 * length limit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "settings/SettingsNumber.h"

namespace {

using settings::TextToInt32;
using settings::TextToUInt32;

struct NumberCase {
  const char* name;
  std::string text;
  std::optional<int32_t> asInt32;  // nullopt: does not convert
  std::optional<uint32_t> asUInt32;
};

// Test output names the case, not its bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

class SettingsNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SettingsNumber, ConvertsOrRefuses) {
  const NumberCase& c = GetParam();
  // 12345 is a marker that no row expects as a result. With value_or(12345) one comparison covers
  // both outcomes: the converted number, or the untouched marker after a refusal.
  int32_t i = 12345;
  EXPECT_EQ(TextToInt32(c.text, i), c.asInt32.has_value());
  EXPECT_EQ(i, c.asInt32.value_or(12345)) << "a refused text leaves the value alone";
  uint32_t u = 12345;
  EXPECT_EQ(TextToUInt32(c.text, u), c.asUInt32.has_value());
  EXPECT_EQ(u, c.asUInt32.value_or(12345));
}

// A negative text wraps modulo 2^32 when read as unsigned: -123 gives 4294967296 - 123 =
// 0xFFFFFF85. Hexadecimal digits fill the 32 bits, so $FFFFFFFF is -1 as signed, whereas the
// decimal 4294967295 is refused there. Leading blanks are accepted; a trailing blank or a leading
// tab is not.
const NumberCase kNumberCases[] = {
    {"Zero", "0", 0, 0},
    {"Decimal", "1664", 1664, 1664},
    {"Negative", "-123", -123, 0xFFFFFF85u},
    {"PlusSign", "+7", 7, 7},
    {"LeadingZeros", "007", 7, 7},
    {"LeadingBlanks", "  42", 42, 42},
    {"DollarHex", "$1F", 31, 31},
    {"ZeroXHex", "0x1f", 31, 31},
    {"UpperZeroXHex", "0X7FFFFFFF", INT32_MAX, 0x7FFFFFFFu},
    {"HexAllBitsIsMinusOne", "$FFFFFFFF", -1, 0xFFFFFFFFu},
    {"HexLeadingZerosDoNotCount", "$000000001", 1, 1},
    {"SignedHex", "-$10", -16, 0xFFFFFFF0u},
    {"Int32Max", "2147483647", INT32_MAX, 0x7FFFFFFFu},
    {"Int32Min", "-2147483648", INT32_MIN, 0x80000000u},
    {"TwoToThe31OnlyUnsigned", "2147483648", std::nullopt, 0x80000000u},
    {"UInt32MaxOnlyUnsigned", "4294967295", std::nullopt, 0xFFFFFFFFu},
    {"TwoToThe32", "4294967296", std::nullopt, std::nullopt},
    {"BelowInt32Min", "-2147483649", std::nullopt, std::nullopt},
    {"HexAbove32Bits", "$100000000", std::nullopt, std::nullopt},
    {"ManyDigits", "99999999999999999999999", std::nullopt, std::nullopt},
    {"Empty", "", std::nullopt, std::nullopt},
    {"BlanksOnly", "   ", std::nullopt, std::nullopt},
    {"SignOnly", "-", std::nullopt, std::nullopt},
    {"PrefixOnly", "$", std::nullopt, std::nullopt},
    {"ZeroXOnly", "0x", std::nullopt, std::nullopt},
    {"TrailingBlank", "12 ", std::nullopt, std::nullopt},
    {"InnerBlank", "1 2", std::nullopt, std::nullopt},
    {"BlankAfterSign", "- 1", std::nullopt, std::nullopt},
    {"Letters", "abc", std::nullopt, std::nullopt},
    {"TrailingLetters", "12abc", std::nullopt, std::nullopt},
    {"HexDigitsWithoutPrefix", "1F", std::nullopt, std::nullopt},
    {"Fraction", "1.5", std::nullopt, std::nullopt},
    {"Tab", "\t5", std::nullopt, std::nullopt},
    {"EightBitByte", "1\xB2", std::nullopt, std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingsNumber, ::testing::ValuesIn(kNumberCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsNumber, MessageQuotesTheTextUnchanged) {
  EXPECT_EQ(settings::InvalidIntegerMessage("ab\xE9"), "'ab\xE9' is not a valid integer value");
  EXPECT_EQ(settings::InvalidIntegerMessage(""), "'' is not a valid integer value");
}

// A long text is quoted by its first 40 characters and an ellipsis, however long it is.
TEST(SettingsNumber, MessageQuotesAtMostFortyCharacters) {
  // Forty characters are the longest text quoted whole, and one more already brings the ellipsis.
  // The last case passes 40 characters plus 50 << 20 (52428800) more and expects the same short
  // message.
  const std::string forty(40, '8');
  EXPECT_EQ(settings::InvalidIntegerMessage(forty), "'" + forty + "' is not a valid integer value");
  EXPECT_EQ(settings::InvalidIntegerMessage(forty + "9"), "'" + forty + "...' is not a valid integer value");
  EXPECT_EQ(settings::InvalidIntegerMessage(forty + std::string(50 << 20, 'x')),
            "'" + forty + "...' is not a valid integer value");
}

}  // namespace
