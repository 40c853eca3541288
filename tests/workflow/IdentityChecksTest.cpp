// The identity checks and the rule that offers "Send to box" (the product families have their own test).
#include <gtest/gtest.h>

#include <string>

#include "app/workflow/IdentityChecks.h"

namespace workflow::test {
namespace {

TEST(IsValidTextTest, LengthAndCharacters) {
  // Both length bounds are inclusive: with 1 to 64, 64 characters pass and 65 fail.
  EXPECT_TRUE(IsValidText(std::string(64, 'a'), 1, 64));
  EXPECT_FALSE(IsValidText(std::string(65, 'a'), 1, 64));
  EXPECT_FALSE(IsValidText("", 1, 64));
  EXPECT_TRUE(IsValidText("", 0, 64));
  EXPECT_TRUE(IsValidText("Az09 !#$&(),-.:;_@", 1, 64));
  // Each text is short enough for the length rule, so only its odd character can cause the
  // refusal. The last literal is split because \xF1a would be read as one hex escape.
  for (const char* bad :
       {"a+b", "a/b", "a\"b", "a'b", "a%b", "a*b", "a<b", "a?b", "a[b", "a~b", "a\x7F", "a\x01",
        "Pe\xF1"
        "a"}) {
    EXPECT_FALSE(IsValidText(bad, 1, 64)) << bad;
  }
}

TEST(IdentityTextsTest, TrimAndHardwareVersion) {
  EXPECT_EQ(TrimIdentityText(" \t NF04\r\n "), "NF04");
  // The explicit length 4 keeps the NULs; without it the string would end at the first one and be
  // empty.
  EXPECT_EQ(TrimIdentityText(std::string("\0NF\0", 4)), "NF");
  EXPECT_EQ(HardwareVersionText("3"), "2");
  // The result is one less than the number given, with no clamp at zero.
  EXPECT_EQ(HardwareVersionText("0"), "-1");
  EXPECT_EQ(HardwareVersionText("255"), "254");
  EXPECT_EQ(HardwareVersionText("1234"), "N/A");
  EXPECT_EQ(HardwareVersionText(""), "N/A");
}

TEST(ProductFamiliesTest, SendToBoxNeedsANewEnoughVersionText) {
  EXPECT_TRUE(IsSendCapable("NF02", "1.3.2b01"));
  // The fifth character, 0, is below the 2 accepted above, but the third, 4, already decides.
  EXPECT_TRUE(IsSendCapable("NR03", "1.4.0b01")) << "a 3rd character above 3";
  EXPECT_FALSE(IsSendCapable("NF02", "1.3.1b01"));
  EXPECT_FALSE(IsSendCapable("NF02", "N/A")) << "3 characters";
  // Same digits as the accepted 1.3.2b01, so only the length refuses it.
  EXPECT_FALSE(IsSendCapable("NF02", "1.3.2")) << "5 characters";
  EXPECT_FALSE(IsSendCapable("NF04", "9.9.9b99")) << "NF04 and NF05 send through their editor";
  EXPECT_FALSE(IsSendCapable("QT02", "9.9.9b99"));
}

}  // namespace
}  // namespace workflow::test
