#include <gtest/gtest.h>

#include <string>

#include "settings/EditGate.h"

namespace {

struct GateCase {
  const char* Name;
  const char* ProductCode;
  int32_t VersionNumber;
  EditButtonGate Button;
};

class EditGateTest : public ::testing::TestWithParam<GateCase> {};

// The button and the gate of "Edit Settings" answer alike for every present box: a box offered the
// button is also offered its own settings and Send.
TEST_P(EditGateTest, ButtonAndGateAgree) {
  const GateCase& c = GetParam();
  EXPECT_EQ(EditSettingsButtonGate(c.ProductCode, c.VersionNumber), c.Button);
  EXPECT_EQ(IsEligibleBox(true, c.ProductCode, c.VersionNumber), c.Button == EditButtonGate::EditableBox);
  EXPECT_FALSE(IsEligibleBox(false, c.ProductCode, c.VersionNumber));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditGateTest,
    ::testing::Values(GateCase{"Nf04At3300", "NF04", 3300, EditButtonGate::EditableBox},
                      GateCase{"Nf04At3299", "NF04", 3299, EditButtonGate::OtherBox},
                      // "0.3.3" decodes to 3300: the short text no longer opens on the defaults.
                      GateCase{"Nf04ShortText033", "NF04", 3300, EditButtonGate::EditableBox},
                      GateCase{"Nf05WithSuffix", "NF05X", 3312, EditButtonGate::EditableBox},
                      GateCase{"Nf04NotAtStart", "XNF04", 4000, EditButtonGate::OtherBox},
                      GateCase{"SendCapableNf03", "NF03", 5000, EditButtonGate::OtherBox},
                      GateCase{"DamagedBox", "_FIX", 3300, EditButtonGate::OtherBox},
                      GateCase{"ErasedVersion", "NF04", -532800, EditButtonGate::OtherBox},
                      GateCase{"NoBox", "", 0, EditButtonGate::NoBox}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.Name); });

TEST(EditGate, LedSendOnlyForAPresentLedBoxWhileCurrent) {
  EXPECT_TRUE(IsLedSendAllowed(true, "QT02", false));
  EXPECT_FALSE(IsLedSendAllowed(true, "QT02", true));
  EXPECT_FALSE(IsLedSendAllowed(false, "QT02", false));
  EXPECT_FALSE(IsLedSendAllowed(true, "NF04", false));
  EXPECT_FALSE(IsLedSendAllowed(true, "", false));
}

}  // namespace
