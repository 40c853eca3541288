// Command behaviour of the simulated box: query, programming, read-back, erase, settings, reset
// and restart, on both targets and in both packet layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "boxsim/SimulatedBox.h"
#include "tests/boxsim/BoxTestSupport.h"

namespace boxsim::test {
namespace {

using platform::hid::kOk;
using platform::hid::kPending;

// Target 0: a PIC32 with 48-byte packets (data-at-7 layout); target 1: a PIC18 with 56-byte
// packets (right-justified layout) whose region 0 ends at 0x8000, and five regions, of which the
// query lists four.
BoxConfig TwoTargetConfig() {
  BoxConfig config = DefaultBoxConfig();
  config.Targets[1].BytesPerPacket = 56;
  config.Targets[1].Family = 1;
  // The fifth region is there to exceed what a query reply lists; without it the cut-off at four
  // would go untested.
  config.Targets[1].Regions = {
      {1, 0x0000, 0x8000}, {3, 0x300000, 0x0E}, {2, 0xF00000, 0x100}, {1, 0x10000, 0x40}, {1, 0x20000, 0x40}};
  return config;
}

struct TargetCase {
  int Target;
  bool DataAt7;
};

// Runs each command test once per target. The box and its handles are built anew for every test,
// so memory contents and recorded reports never carry over from one to the next.
class BoxCommandTest : public ::testing::TestWithParam<TargetCase> {
 protected:
  BoxCommandTest() : box_(TwoTargetConfig()), link_(box_) {}
  int T() const { return GetParam().Target; }
  // Commands for target 1 are those of target 0 plus 0x20: the query 0x01 becomes 0x21, settings
  // data 0x10 becomes 0x30.
  uint8_t Code(uint8_t code) const { return static_cast<uint8_t>(code + 0x20 * T()); }
  const BoxConfig config_ = TwoTargetConfig();
  // Must stay declared before link_: members are built in this order and the link opens its
  // handles on the box. Destruction runs in reverse, so the handles close first.
  SimulatedBox box_;
  Link link_;
};

TEST_P(BoxCommandTest, QueryReplyListsPacketSizeFamilyAndRegions) {
  ASSERT_EQ(kOk, link_.Send(Command(Code(0x01))));
  Report reply;
  ASSERT_EQ(kOk, link_.Receive(reply));
  const TargetConfig& target = config_.Targets[T()];
  EXPECT_EQ(Code(0x01), reply[1]);
  EXPECT_EQ(target.BytesPerPacket, reply[2]);
  EXPECT_EQ(target.Family, reply[3]);
  // Each region takes 9 bytes from byte 4 on: type, 4-byte address, 4-byte size, both numbers low
  // byte first. The 0xFF end mark follows the last one listed; for target 1, with four listed,
  // that is byte 4 + 4 * 9 = 40.
  size_t at = 4;
  for (size_t i = 0; i < std::min<size_t>(target.Regions.size(), 4); ++i) {
    const BoxRegion& r = target.Regions[i];
    EXPECT_EQ(r.Type, reply[at]);
    EXPECT_EQ(r.Address, Le32(&reply[at + 1]));
    EXPECT_EQ(r.Size, Le32(&reply[at + 5]));
    at += 9;
  }
  EXPECT_EQ(0xFF, reply[at]);
  EXPECT_EQ(kPending, link_.Receive(reply, 0)) << "exactly one reply";
}

TEST_P(BoxCommandTest, ProgramDataThenGetDataReturnsTheBytesEncryptedWithKeyA) {
  const bool dataAt7 = GetParam().DataAt7;
  const uint32_t base = box_.VersionBlock(T()) + 0x100;
  // A full packet, a short one (two whole groups and a remainder of 4 plain bytes), an empty one.
  for (const uint8_t n :
       {static_cast<uint8_t>(config_.Targets[T()].BytesPerPacket), uint8_t{36}, uint8_t{0}}) {
    // Seeding with the length gives each round different bytes at the same address, so data left
    // over from the previous round cannot pass for the new packet.
    const std::vector<uint8_t> data = Pattern(n, n);
    Report packet = Command(Code(0x03), base, n);
    // The right-justified layout ends the data at byte 64, the last of the report: 56 bytes start
    // at byte 9, 36 at byte 29, and an empty packet at 65, the end of the report.
    std::copy(data.begin(), data.end(), packet.begin() + (dataAt7 ? 7 : 65 - n));
    ASSERT_EQ(kOk, link_.Send(packet));
    ASSERT_EQ(kOk, link_.Send(Command(Code(0x04))));
    EXPECT_EQ(data, box_.ReadMemory(T(), base, n));

    ASSERT_EQ(kOk, link_.Send(Command(Code(0x05), base, n)));
    Report reply;
    ASSERT_EQ(kOk, link_.Receive(reply));
    // Also shows that neither 0x03 nor 0x04 was answered, since such a reply would have been read
    // first.
    EXPECT_EQ(Code(0x05), reply[1]);
    EXPECT_EQ(base, AddressOf(reply));
    EXPECT_EQ(n, reply[6]);
    const size_t first = dataAt7 ? 7 : 65 - n;
    // Whole groups are encrypted, the remainder is plain.
    const size_t plainAt = dataAt7 ? first + 16 * (n / 16) : first;
    // An empty packet has no group to compare, and n - 16 would go below zero.
    if (n >= 16) {
      // The first group in the data-at-7 layout, the last one otherwise, is not sent plain.
      const size_t group = dataAt7 ? 0 : n - 16;
      EXPECT_NE(std::vector<uint8_t>(data.begin() + group, data.begin() + group + 16),
                std::vector<uint8_t>(reply.begin() + first + group, reply.begin() + first + group + 16));
    }
    for (size_t i = 0; i < n % 16; ++i)
      EXPECT_EQ(data[(plainAt - first) + i], reply[plainAt + i]) << "plain remainder byte " << i;
    // Does nothing in the data-at-7 layout, where first is 7. Right-justified, the unused bytes
    // ahead of the data must be zero; for an empty reply that is everything from byte 7 to 64.
    for (size_t i = 7; i < first; ++i) EXPECT_EQ(0, reply[i]) << "byte " << i << " before the data";
    EXPECT_EQ(data, DecryptReply(reply, dataAt7, config_.KeyA));
  }
}

// Every area gets its own fill value, so a failed check shows where the wrong bytes came from. The
// fill across the programming limit proves the exact edge: the 16 bytes below it are erased and
// the 16 from it on survive.
TEST_P(BoxCommandTest, EraseClearsProgramMemoryButKeepsProtectedAndConfigurationBytes) {
  const TargetConfig& target = config_.Targets[T()];
  const uint32_t start = target.Regions[0].Address;
  const uint32_t limit = box_.ProgramLimit(T());
  const uint32_t config = target.Regions[1].Address;
  box_.FillMemory(T(), start, 64, 0x11);
  box_.FillMemory(T(), limit - 16, 32, 0x22);  // straddles the programming limit
  box_.FillMemory(T(), box_.IdentityBlock(T()), 48, 0x33);
  box_.FillMemory(T(), box_.SettingsBlock(T()), 0x1000, 0x44);
  box_.FillMemory(T(), config, 8, 0x55);

  ASSERT_EQ(kOk, link_.Send(Command(Code(0x02))));
  EXPECT_EQ(std::vector<uint8_t>(64, 0xFF), box_.ReadMemory(T(), start, 64));
  EXPECT_EQ(std::vector<uint8_t>(16, 0xFF), box_.ReadMemory(T(), limit - 16, 16));
  EXPECT_EQ(std::vector<uint8_t>(16, 0x22), box_.ReadMemory(T(), limit, 16));
  EXPECT_EQ(std::vector<uint8_t>(48, 0x33), box_.ReadMemory(T(), box_.IdentityBlock(T()), 48));
  EXPECT_EQ(std::vector<uint8_t>(0x1000, 0x44), box_.ReadMemory(T(), box_.SettingsBlock(T()), 0x1000));
  EXPECT_EQ(std::vector<uint8_t>(8, 0x55), box_.ReadMemory(T(), config, 8));
  // The other target is untouched.
  EXPECT_EQ(std::vector<uint8_t>(48, 0xFF), box_.ReadMemory(1 - T(), box_.IdentityBlock(1 - T()), 48));
}

// The counterpart of the erase test above: 0x09 clears the very block that 0x02 keeps. The
// identity block is filled as well, to show that the neighbouring protected data stays.
TEST_P(BoxCommandTest, EraseUserDataClearsOnlyTheSettingsBlock) {
  box_.FillMemory(T(), box_.IdentityBlock(T()), 0x1000, 0x33);
  box_.FillMemory(T(), box_.SettingsBlock(T()), 0x1000, 0x44);
  ASSERT_EQ(kOk, link_.Send(Command(Code(0x09))));
  EXPECT_EQ(std::vector<uint8_t>(0x1000, 0xFF), box_.ReadMemory(T(), box_.SettingsBlock(T()), 0x1000));
  EXPECT_EQ(std::vector<uint8_t>(0x1000, 0x33), box_.ReadMemory(T(), box_.IdentityBlock(T()), 0x1000));
}

TEST_P(BoxCommandTest, SettingsDataIsDecryptedWithKeyBAndStoredAtItsAddress) {
  const uint32_t at = box_.SettingsBlock(T()) + 96;
  // Three whole groups; then two groups and an 8-byte plain remainder.
  for (const uint8_t n : {uint8_t{48}, uint8_t{40}}) {
    const std::vector<uint8_t> plain = Pattern(n, static_cast<uint8_t>(n + 1));
    Report packet = Command(Code(0x10), at, n);
    // Settings data starts at byte 7 on both targets; the right-justified layout of target 1 does
    // not apply to this command.
    std::copy(plain.begin(), plain.end(), packet.begin() + 7);
    // Only whole groups are encrypted, in place. With 40 bytes, 40 / 16 gives two groups, and the
    // last 8 bytes travel plain.
    for (size_t g = 0; g < n / 16u; ++g)
      boxlink::Aes128EncryptBlock(&packet[7 + 16 * g], &packet[7 + 16 * g], 16, config_.KeyB.data());
    ASSERT_EQ(kOk, link_.Send(packet));
    EXPECT_EQ(plain, box_.ReadMemory(T(), at, n));
  }
}

TEST_P(BoxCommandTest, RecordsEveryReportWithTargetAndCommand) {
  const Report getData = Command(Code(0x05), box_.VersionBlock(T()), 16);
  ASSERT_EQ(kOk, link_.Send(Command(Code(0x01))));
  ASSERT_EQ(kOk, link_.Send(getData));
  // Sent without Code() on purpose: 0x50 is a command of target 0 whichever target the test runs
  // for.
  ASSERT_EQ(kOk, link_.Send(Command(0x50)));
  const std::vector<ReceivedReport> got = box_.Received();
  ASSERT_EQ(3u, got.size());
  EXPECT_EQ(T(), got[0].Target);
  // The recorded command has the target's offset taken out, so 0x21 is recorded as target 1,
  // command 0x01. The raw bytes, checked below, keep the code as sent.
  EXPECT_EQ(0x01, got[0].Command);
  EXPECT_EQ(0x05, got[1].Command);
  EXPECT_EQ(getData, got[1].Bytes);
  EXPECT_EQ(0, got[2].Target);
  EXPECT_EQ(0x50, got[2].Command);
  EXPECT_LE(got[0].Time, got[2].Time);
  box_.ClearReceived();
  EXPECT_EQ(0u, box_.ReceivedCount());
}

INSTANTIATE_TEST_SUITE_P(BothTargets, BoxCommandTest,
                         ::testing::Values(TargetCase{0, true}, TargetCase{1, false}),
                         [](const auto& info) { return "Target" + std::to_string(info.param.Target); });

TEST(BoxMemoryTest, TwoBytesPerAddressOnThePic24Family) {
  BoxConfig config = DefaultBoxConfig();
  config.Targets[0].Family = 2;
  config.Targets[0].BytesPerPacket = 56;
  config.Targets[0].Regions = {{1, 0x400, 0x8000}};
  SimulatedBox box(config);
  Link link(box);
  EXPECT_EQ(2, box.BytesPerAddress(0));
  // Region 0 ends at 0x400 + 0x8000 = 0x8400, and the settings block is its last 0x1000 addresses,
  // so it starts at 0x7400. Region sizes count addresses here, not bytes.
  EXPECT_EQ(0x8400u - 0x1000u, box.SettingsBlock(0));
  const std::vector<uint8_t> data = Pattern(56, 3);
  Report packet = Command(0x03, 0x500, 56);
  // Right-justified layout: 65 - 56 = 9.
  std::copy(data.begin(), data.end(), packet.begin() + 9);
  ASSERT_EQ(kOk, link.Send(packet));
  // 56 bytes fill addresses 0x500 .. 0x51B; address 0x501 holds bytes 2 and 3.
  EXPECT_EQ(data, box.ReadMemory(0, 0x500, 56));
  // ReadMemory takes its start in addresses but its length in bytes, so moving on by one address
  // skips two bytes.
  EXPECT_EQ(std::vector<uint8_t>(data.begin() + 2, data.begin() + 4), box.ReadMemory(0, 0x501, 2));
  EXPECT_EQ(std::vector<uint8_t>(2, 0xFF), box.ReadMemory(0, 0x51C, 2));
  // The settings block spans 0x1000 addresses, 0x2000 bytes.
  box.FillMemory(0, box.SettingsBlock(0), 0x2000, 0);
  ASSERT_EQ(kOk, link.Send(Command(0x09)));
  EXPECT_EQ(std::vector<uint8_t>(0x2000, 0xFF), box.ReadMemory(0, box.SettingsBlock(0), 0x2000));
}

TEST(BoxMemoryTest, InitialMemoryAndBytesOutsideEveryRegion) {
  BoxConfig config = DefaultBoxConfig();
  // The second entry names target 5, which does not exist; the box must start up regardless.
  config.InitialMemory = {{1, 0x1D000010, {9, 8}}, {5, 0, {1}}};
  SimulatedBox box(config);
  // Starts one byte early and ends one byte late, to catch an entry placed off by one.
  EXPECT_EQ((std::vector<uint8_t>{0xFF, 9, 8, 0xFF}), box.ReadMemory(1, 0x1D00000F, 4));
  box.WriteMemory(0, 0x1D07FFFE, {1, 2, 3, 4});  // the last two bytes of region 0 and two beyond
  EXPECT_EQ((std::vector<uint8_t>{1, 2, 0xFF, 0xFF}), box.ReadMemory(0, 0x1D07FFFE, 4));
  EXPECT_EQ(std::vector<uint8_t>(3, 0xFF), box.ReadMemory(2, 0, 3)) << "no such target";
}

TEST(BoxEnumerationTest, ListsTheBoxUnderTheIdsOfItsMode) {
  BoxConfig config = DefaultBoxConfig();
  // Other devices are listed ahead of the box, which is why the box is looked up at index 1 from
  // here on.
  config.OtherInterfaces = {{"HID\\VID_046D&PID_C52B", "other:0"}};
  config.ApplicationPid = 0xE6A8;
  SimulatedBox box(config);
  auto list = box.Enumerate();
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ("other:0", list[0].Path);
  EXPECT_EQ("HID\\VID_1598&PID_0001", list[1].HardwareId);
  EXPECT_EQ(box.Path(), list[1].Path);

  box.SetMode(BoxMode::Application);
  EXPECT_EQ("HID\\VID_04D8&PID_E6A8", box.Enumerate().at(1).HardwareId);

  box.SetEnumerationAvailable(false);
  EXPECT_FALSE(box.EnumerationAvailable());
  // An unavailable enumeration hides the other interface as well, not just the box.
  EXPECT_TRUE(box.Enumerate().empty());
}

TEST(BoxEnumerationTest, OpeningFailsWithEnodevForAnUnknownPathOrAnAbsentBox) {
  BoxConfig config = DefaultBoxConfig();
  config.Present = false;
  SimulatedBox box(config);
  uint32_t error = 0;
  EXPECT_EQ(nullptr, box.Open(box.Path(), platform::hid::OpenMode::Read, &error));
  EXPECT_EQ(uint32_t{ENODEV}, error);
  EXPECT_TRUE(box.Enumerate().empty());
  box.SetPresent(true);
  // Preset to a non-zero value so that the check below proves a successful open writes 0 itself.
  error = 1;
  EXPECT_NE(nullptr, box.Open(box.Path(), platform::hid::OpenMode::Read, &error));
  EXPECT_EQ(0u, error);
  EXPECT_EQ(nullptr, box.Open("/dev/hidraw9", platform::hid::OpenMode::Write, &error));
  EXPECT_EQ(uint32_t{ENODEV}, error);
}

TEST(BoxEnumerationTest, ResetAndRestartReEnumerateInTheOtherMode) {
  BoxConfig config = DefaultBoxConfig();
  config.Mode = BoxMode::Application;
  SimulatedBox box(config);
  EXPECT_EQ(1, box.EnumerationCount());
  {
    Link link(box);
    ASSERT_EQ(kOk, link.Send(Command(0x26)));  // target 1 owns no USB link: nothing happens
    EXPECT_EQ(BoxMode::Application, box.Mode());
    // The command itself succeeds although it ends the connection; it is the next transfer on the
    // handle that fails.
    ASSERT_EQ(kOk, link.Send(Command(0x06)));
    EXPECT_EQ(BoxMode::Update, box.Mode());
    EXPECT_EQ(2, box.EnumerationCount());
    EXPECT_EQ(ENODEV, link.Send(Command(0x01))) << "handles of the old enumeration are gone";
    Report r;
    EXPECT_EQ(ENODEV, link.Receive(r, 0));
  }
  EXPECT_EQ("HID\\VID_1598&PID_0001", box.Enumerate().at(0).HardwareId);
  {
    Link link(box);
    ASSERT_EQ(kOk, link.Send(Command(0x06)));  // already in update mode: nothing happens
    EXPECT_EQ(2, box.EnumerationCount());
    // A restart of both targets: 0x32, then 0x12 on the same handle.
    ASSERT_EQ(kOk, link.Send(Command(0x32)));
    ASSERT_EQ(kOk, link.Send(Command(0x12)));
    EXPECT_EQ(BoxMode::Application, box.Mode());
    EXPECT_EQ(3, box.EnumerationCount());
  }
  EXPECT_EQ("HID\\VID_04D8&PID_0053", box.Enumerate().at(0).HardwareId);
}

TEST(BoxEnumerationTest, ReEnumerationGapKeepsTheBoxOffTheBusUntilItEnds) {
  // A gap no test run outlasts: every check below falls inside it, however slow the machine.
  BoxConfig config = DefaultBoxConfig();
  config.ReenumerateGap = std::chrono::hours(1);
  SimulatedBox box(config);
  // The temporary link is gone at the end of the statement, so no handle is held during the gap.
  ASSERT_EQ(kOk, Link(box).Send(Command(0x12)));
  EXPECT_FALSE(box.IsOnBus());
  EXPECT_TRUE(box.Enumerate().empty());
  uint32_t error = 0;
  EXPECT_EQ(nullptr, box.Open(box.Path(), platform::hid::OpenMode::Write, &error));
  EXPECT_EQ(uint32_t{ENODEV}, error);
  EXPECT_EQ(BoxMode::Application, box.Mode());

  // A short gap ends by itself: the box comes back in its new mode.
  config.ReenumerateGap = std::chrono::milliseconds(1);
  SimulatedBox quick(config);
  ASSERT_EQ(kOk, Link(quick).Send(Command(0x12)));
  // Polls for at least 20 seconds before giving up, but stops as soon as the box is back, so a
  // slow machine does not fail the test and a fast one does not wait.
  for (int i = 0; i < 20000 && !quick.IsOnBus(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(quick.IsOnBus());
  ASSERT_EQ(1u, quick.Enumerate().size());
  EXPECT_EQ("HID\\VID_04D8&PID_0053", quick.Enumerate()[0].HardwareId);
  EXPECT_NE(nullptr, quick.Open(quick.Path(), platform::hid::OpenMode::Write, &error));
}

}  // namespace
}  // namespace boxsim::test
