// The demo box that the program uses when it is started with the simulated box.
#include <gtest/gtest.h>

#include "boxsim/DemoBox.h"
#include "platform/install/InstallationSettings.h"
#include "tests/boxsim/BoxTestSupport.h"

namespace boxsim::test {
namespace {

TEST(DemoBoxTest, IsAnErasedNf04ClusterBoxInUpdateMode) {
  // Bound as a HidBackend so that the listing goes through the general interface; the commands
  // further down need the SimulatedBox type.
  platform::hid::HidBackend& backend = DemoBox();
  const auto list = backend.Enumerate();
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ("HID\\VID_1598&PID_0001", list[0].HardwareId);

  SimulatedBox& box = DemoBox();
  Link link(box);
  ASSERT_EQ(platform::hid::kOk, link.Send(Command(0x01)));
  Report reply;
  ASSERT_EQ(platform::hid::kOk, link.Receive(reply, 0));
  // The query reply holds the packet size in byte 2 and the family in byte 3.
  EXPECT_EQ(48, reply[2]);
  EXPECT_EQ(3, reply[3]);

  // Identity and version block as the box link reads them, through GetData with key A.
  ASSERT_EQ(platform::hid::kOk, link.Send(Command(0x05, box.IdentityBlock(0), 48)));
  ASSERT_EQ(platform::hid::kOk, link.Receive(reply, 0));
  // The key comes from the installation settings, not from the box's own configuration, so the
  // test fails if the two ever disagree.
  const auto identity = DecryptReply(reply, true, boxtool::BuiltInInstallationSettings().BoxReadKey);
  EXPECT_EQ("NF04", std::string(identity.begin() + 4, identity.begin() + 8));
  EXPECT_EQ(IdentityBlockBytes(DemoBoxIdentity()), identity);
  const auto version = box.ReadMemory(0, box.VersionBlock(0), 16);
  // The text fills bytes 8 to 15 exactly: "0.3.3b12" is eight characters, which leaves no room for
  // a terminator.
  EXPECT_EQ("0.3.3b12", std::string(version.begin() + 8, version.end()));
  EXPECT_EQ((std::vector<uint8_t>{3, 9, 2}), std::vector<uint8_t>(version.begin(), version.begin() + 3));
  EXPECT_EQ(std::vector<uint8_t>(0x1000, 0xFF), box.ReadMemory(0, box.SettingsBlock(0), 0x1000));
}

// The serial is stored low byte first. The date is binary-coded decimal, again with the low year
// byte first: 2023 becomes 0x23 0x20 and day 19 becomes 0x19. Bytes 12 to 15 stay erased, and the
// reseller starts at byte 16, padded with 0xFF.
TEST(BoxIdentityTest, BlocksCarryTheIdentityInTheBoxLayout) {
  BoxIdentity id;
  id.Serial = 0x01020304;
  id.ProductCode = "QT02";
  id.Year = 2023;
  id.Month = 4;
  id.Day = 19;
  id.Reseller = "ABC";
  const auto bytes = IdentityBlockBytes(id);
  EXPECT_EQ((std::vector<uint8_t>{4,    3,    2,    1,    'Q',  'T',  '0', '2', 0x23, 0x20,
                                  0x04, 0x19, 0xFF, 0xFF, 0xFF, 0xFF, 'A', 'B', 'C',  0xFF}),
            std::vector<uint8_t>(bytes.begin(), bytes.begin() + 20));
  EXPECT_EQ(std::vector<uint8_t>(16, 0xFF), VersionBlockBytes(id)) << "no firmware: erased version block";
}

}  // namespace
}  // namespace boxsim::test
