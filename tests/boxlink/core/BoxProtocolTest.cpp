/*
 * Runs a BootLoader against a simulated box and checks both what it decodes and the exact reports
 * it sends. Attach brings the box up with a finished query, which fills the shared memory map
 * (RegionTable, BytesPerAddress, SettingsBlock and the other block addresses) that the later steps
 * and expectations use. The settings test then follows a fixed order: store an identity in the
 * box, read it, stage a record per target, write, and read back. The failure tests make the box
 * vanish or fall silent after Attach and check the status left behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SimulatedBoxFixture.h"
#include "boxlink/BootCommands.h"
#include "boxlink/SettingsMaps.h"
#include "boxsim/DemoBox.h"

namespace boxlink {
namespace {

using test::SimulatedBoxFixture;

constexpr uint32_t kBase = 0x1D000000;

// One family code with the address size and model name the query must derive from it.
// Entry2Address is where RegionTable[2] must end up, whatever the box reported there: E - 0x4000 =
// 0x1D07C000 for families 1 to 5, a fixed 0x9000 for family 6.
struct FamilyCase {
  uint8_t Family;
  uint8_t BytesPerAddress;
  const char* Model;
  uint32_t Entry2Address;  // with E = kBase + 0x80000
};

class QueryFamilyTest : public SimulatedBoxFixture, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(QueryFamilyTest, FourRegionsGiveTheMemoryMapAndTheReplacedThirdRegion) {
  const FamilyCase& c = GetParam();
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[0].Family = c.Family;
  config.Targets[0].BytesPerPacket = 56;
  // The third region is reported as 0x1D100000 with size 0x1000, which matches no expected value,
  // so a query that kept it would fail below. The fourth must come through unchanged, which shows
  // that only entry 2 is replaced.
  config.Targets[0].Regions = {
      {1, kBase, 0x80000}, {3, 0x1FC02FF0, 16}, {1, 0x1D100000, 0x1000}, {1, 0x1D200000, 0x100}};
  BootLoader& bl = Attach(config);
  EXPECT_EQ(1, bl.QueryStatus);
  EXPECT_EQ(100, bl.GetProgress());
  ASSERT_EQ(4, RegionCount);
  EXPECT_EQ(56, BytesPerPacket);
  EXPECT_EQ(c.BytesPerAddress, BytesPerAddress);
  EXPECT_EQ(c.Model, bl.DeviceFields[0].ProcessorModel);
  EXPECT_EQ(c.Family, DeviceFamily[0]);
  EXPECT_EQ(3, RegionTable[1].Type);
  EXPECT_EQ(1, RegionTable[2].Type);
  EXPECT_EQ(c.Entry2Address, RegionTable[2].Address);
  EXPECT_EQ(0x3000u, RegionTable[2].Size);
  EXPECT_EQ(0x1D200000u, RegionTable[3].Address);
  // The end of region 0, 0x1D080000. The four blocks lie 0x1000 apart below it: version
  // 0x1D07C000, program limit 0x1D07D000, identity 0x1D07E000, settings 0x1D07F000.
  const uint32_t e = kBase + 0x80000;
  // One answer fills the entries of both targets, although only target 0 was configured and asked
  // here.
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(e - 0x4000, VersionBlock[t]);
    EXPECT_EQ(e - 0x3000, ProgramLimit[t]);
    EXPECT_EQ(e - 0x2000, IdentityBlock[t]);
    EXPECT_EQ(e - 0x1000, SettingsBlock[t]);
  }
  // One blank image per region.
  ASSERT_NE(nullptr, GetRegionImage(3));
  // An image holds one address unit more than its region: 257 bytes at one byte per address, 514
  // for family 2.
  EXPECT_EQ((0x100u + 1) * c.BytesPerAddress, GetRegionImage(3)->size());
  // Index 4 equals RegionCount, the first index without an image, and gives null.
  EXPECT_EQ(nullptr, GetRegionImage(4));
}

INSTANTIATE_TEST_SUITE_P(Families, QueryFamilyTest,
                         ::testing::Values(FamilyCase{1, 1, "PIC18", kBase + 0x80000 - 0x4000},
                                           FamilyCase{2, 2, "PIC24", kBase + 0x80000 - 0x4000},
                                           FamilyCase{3, 1, "PIC32MX775F512H", kBase + 0x80000 - 0x4000},
                                           FamilyCase{4, 1, "PIC32MK1024GPE064", kBase + 0x80000 - 0x4000},
                                           FamilyCase{5, 1, "PIC32MK1024MCM064", kBase + 0x80000 - 0x4000},
                                           FamilyCase{6, 1, "LPC1768", 0x9000}),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                           // The model doubles as the test's name suffix, so it must be unique and
                           // made of letters, digits or underscores only, as GoogleTest requires.
                           return std::string(info.param.Model);
                         });

TEST_F(SimulatedBoxFixture, QueryOfTarget1SendsItsCodeAndSetsBothTargetsBlocks) {
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[1] = Target(7, 32, 0x10000);  // a family code outside 1..6
  BootLoader& bl = Attach(config);
  EXPECT_EQ(2, RegionCount);  // two regions: entry 2 is filled but not used
  EXPECT_EQ(0x1D080000u - 0x4000, RegionTable[2].Address);
  // Drops the reports of the attach, so that the count below covers this query alone.
  box_->ClearReceived();
  ASSERT_EQ(0, bl.SetTarget(1));
  // The window keeps BothTargets set; a query still asks only the current target.
  SetOptions(BothTargets);
  EXPECT_EQ(0, bl.StartOperation(OpQuery));
  ASSERT_EQ(1u, box_->Received().size());
  // Byte 1 of a report carries the command code, and target 1 has its own code for a query.
  EXPECT_EQ(0x21, box_->Received()[0].Bytes[1]);
  EXPECT_EQ(1, bl.Target);
  EXPECT_EQ(1, bl.QueryStatus);
  EXPECT_EQ(32, BytesPerPacket);
  EXPECT_EQ(7, DeviceFamily[1]);
  // Still the family found for target 0 during Attach: DeviceFamily is kept per target, while
  // RegionTable and BytesPerAddress are shared.
  EXPECT_EQ(3, DeviceFamily[0]);
  EXPECT_EQ(1, BytesPerAddress);  // unchanged by the unknown family
  EXPECT_EQ("", bl.DeviceFields[1].ProcessorModel);
  EXPECT_EQ("PIC32MX775F512H", bl.DeviceFields[0].ProcessorModel);
  // The newest answer moves the blocks of both targets. Region 0 of target 1 ends at 0x1D010000,
  // so both settings blocks now start at 0x1D00F000.
  for (int t = 0; t < 2; ++t) EXPECT_EQ(0x1D010000u - 0x1000, SettingsBlock[t]);
}

TEST_F(SimulatedBoxFixture, QueryOfAVanishedBoxFailsItsOpening) {
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->Vanish();
  // A failed opening returns 1 and leaves status 2. Progress still reaches 100, so it marks the
  // end of the operation and not its success.
  EXPECT_EQ(1, QueryDevice(bl));
  EXPECT_EQ(2, bl.QueryStatus);
  EXPECT_EQ(100, bl.GetProgress());
  // The map found by the query in Attach does not survive the failed one.
  EXPECT_EQ(0, RegionCount);
}

TEST_F(SimulatedBoxFixture, QueryOfASilentBoxEndsWithAReadError) {
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->SetAnswering(false);
  // The return value is 0 here because the box could be opened. That its answer never came shows
  // only in QueryStatus, so a caller has to look at both.
  EXPECT_EQ(0, QueryDevice(bl));
  EXPECT_EQ(3, bl.QueryStatus);
  EXPECT_EQ(100, bl.GetProgress());
}

// Identity of a cluster-display box as the read decodes it.
TEST_F(SimulatedBoxFixture, ReadDecodesTheIdentityBlocks) {
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->WriteIdentity(0, boxsim::DemoBoxIdentity());
  ASSERT_EQ(0, bl.StartOperation(OpReadMemory));
  EXPECT_EQ(1, bl.ReadStatus);
  const BootLoaderField& f = bl.DeviceFields[0];
  EXPECT_EQ("00004711", f.Serial);
  EXPECT_EQ("NF04", f.ProductCode);
  EXPECT_EQ("15-03-2024", f.ProgDate);
  EXPECT_EQ("2", f.HwRevision);
  // The reseller keeps its padding: 13 characters of text and 19 blanks make 32.
  EXPECT_EQ(std::string("Demo Workshop") + std::string(19, ' '), f.Reseller);
  EXPECT_EQ("0.3.3b12", f.FwVersion);
  // The numeric form of the version text: "0.3.3b12" becomes 3312.
  EXPECT_EQ(3312, f.VersionNumber);
  EXPECT_EQ("2 MQB FIS English", f.ClusterDescription);
  EXPECT_EQ("PIC32MX775F512H", f.ProcessorModel);
}

// What the settings block sent to the box holds.
enum class BlockLayout { Cluster, LedBox, Zero };
// The targets a settings write addresses: the current target 0 or 1, or both with BothTargets set.
enum class WrittenTargets { Target0, Target1, Both };

// One settings write. Product and Version go into the simulated identity and decide which Layout
// is expected. Packets times BytesPerPacket is the number of bytes sent, for example 85 * 48 =
// 4080 or 73 * 56 = 4088; the rest of the block must stay erased.
struct SettingsCase {
  const char* Name;
  const char* Product;
  const char* Version;
  uint8_t BytesPerPacket;
  size_t Packets;
  bool Application;
  BlockLayout Layout;
  uint8_t Family = 0;  // 0: the default box's family
  WrittenTargets Targets = WrittenTargets::Target0;
};

// The record staged for target t: a few telling values, different for each target.
BootLoaderField SettingsRecord(int t) {
  BootLoaderField record;
  // Comes before the assignments so that it cannot undo them.
  ResetClusterSettings(record.ClusterSettings);
  const std::string title = "Workshop" + std::to_string(t);
  // The extra byte copies the terminating zero, which the read-back needs because it takes Title
  // as a C string.
  std::memcpy(record.ClusterSettings.Title, title.c_str(), title.size() + 1);
  record.ClusterSettings.TorqueStock = static_cast<int16_t>(350 + t);
  record.ClusterSettings.Desktop[29].Parameter[5] = 193;
  record.ClusterSettings.Desktop[29].ParameterType[5] = 4;
  // Copies the 11 characters without a terminator; ExpectClusterBlock expects a zero in the
  // twelfth byte.
  std::memcpy(record.ClusterSettings.Ecu[8].SparePartNo, "03L906018JJ", 11);
  // Only the low byte 0x05 survives the trip. The box's layout puts Asam's first letter where the
  // high byte would be, so the value reads back as 0x4105, 'A' being 0x41.
  record.ClusterSettings.Ecu[8].Type = 0x105;
  std::memcpy(record.ClusterSettings.Ecu[8].Asam, "A EV_ECM20TDI01103L906018", 25);
  record.LedBoxSettings.CanVelocidad = 100 + t;
  record.LedBoxSettings.Can3Activo = 1;
  // Each strip gets its own LED count and CAN identifier, so strips or fields that change places
  // show up: strip 0 holds 0, 10, 0x700 and strip 5 holds 1, 15, 0x705.
  for (int n = 0; n < 6; ++n) {
    record.LedBoxSettings.TiraLed[n].Activa = n % 2;
    record.LedBoxSettings.TiraLed[n].NumLeds = 10 + n;
    record.LedBoxSettings.TiraLed[n].CanId = 0x700 + n;
  }
  return record;
}

using Bytes = std::vector<uint8_t>;

// Copies n bytes from offset at. There is no range check: at + n must not exceed the block's size.
Bytes Slice(const Bytes& block, size_t at, size_t n) {
  return Bytes(block.begin() + static_cast<std::ptrdiff_t>(at),
               block.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// The box's cluster layout, byte for byte, for the record of target t.
void ExpectClusterBlock(const Bytes& block, int t) {
  EXPECT_EQ((Bytes{0x80, 0x06, 0, 0, 1}), Slice(block, 0, 5));                    // SwVer 1664, FisType 1
  // 350 is 0x015E, stored low byte first; target 1 has 351, so its first byte is 0x5F.
  EXPECT_EQ((Bytes{static_cast<uint8_t>(0x5E + t), 0x01}), Slice(block, 54, 2));  // TorqueStock
  EXPECT_EQ((Bytes{'W', 'o', 'r', 'k', 's', 'h', 'o', 'p', static_cast<uint8_t>('0' + t), 0, 0}),
            Slice(block, 61, 11));                                    // Title
  // Screens take 32 bytes each from offset 80, so screen 29 starts at 1008. Its two-byte
  // parameters come first, with number 5 at 1018, and the one-byte value types start 16 bytes in,
  // with number 5 at 1029.
  EXPECT_EQ((Bytes{193, 0}), Slice(block, 80 + 32 * 29 + 2 * 5, 2));  // screen 29, parameter 5
  EXPECT_EQ(4, block[96 + 32 * 29 + 5]);                              // and its value type
  // Control unit 8: part number, then Type's low byte, whose high byte Asam's first letter covers.
  EXPECT_EQ((Bytes{'0', '3', 'L', '9', '0', '6', '0', '1', '8', 'J', 'J', 0, 0x05, 'A', ' ', 'E', 'V'}),
            Slice(block, 1136 + 48 * 8, 17));
  // Control unit 8 starts at 1136 + 384 = 1520 and its Asam at 1533. The 25 characters end at
  // 1557, so this slice from 1555 holds the last three and the zero after them.
  EXPECT_EQ((Bytes{'0', '1', '8', 0}), Slice(block, 1136 + 48 * 8 + 35, 4));  // end of Asam, AsamVersion
}

// The LED box's layout, byte for byte, for the record of target t.
void ExpectLedBlock(const Bytes& block, int t) {
  // CanVelocidad fills the first four bytes, low byte first; the 1 at offset 6 is Can3Activo.
  EXPECT_EQ((Bytes{static_cast<uint8_t>(100 + t), 0, 0, 0, 0, 0, 1, 0}), Slice(block, 0, 8));
  // Strip 5: Activa, then the CAN identifier before the LED count.
  EXPECT_EQ((Bytes{1, 0, 0, 0, 0x05, 0x07, 0, 0, 15, 0, 0, 0}), Slice(block, 16 + 16 * 5, 12));
  EXPECT_EQ((Bytes{0, 0, 0, 0, 0x00, 0x07, 0, 0, 10, 0, 0, 0}), Slice(block, 16, 12));  // strip 0
}

class SettingsWriteTest : public SimulatedBoxFixture, public ::testing::WithParamInterface<SettingsCase> {};

// Checks one write from three sides: the reports on the wire, the bytes in the box's memory, and
// the record decoded by a fresh read. An encoder and a decoder that share the same mistake would
// pass the last check, but not the byte-for-byte one.
TEST_P(SettingsWriteTest, WrittenSettingsReadBackAsTheRecord) {
  const SettingsCase& c = GetParam();
  const std::vector<int> targets = c.Targets == WrittenTargets::Target0   ? std::vector<int>{0}
                                   : c.Targets == WrittenTargets::Target1 ? std::vector<int>{1}
                                                                          : std::vector<int>{0, 1};
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  for (boxsim::TargetConfig& target : config.Targets) {
    target.BytesPerPacket = c.BytesPerPacket;
    if (c.Family != 0) target.Family = c.Family;
  }
  config.Mode = c.Application ? boxsim::BoxMode::Application : boxsim::BoxMode::Update;
  BootLoader& bl = Attach(config);
  for (int t : targets) {
    boxsim::BoxIdentity identity = boxsim::DemoBoxIdentity();
    identity.ProductCode = c.Product;
    identity.FirmwareVersion = c.Version;
    // Gives each target a serial of its own.
    identity.Serial += static_cast<uint32_t>(t);
    box_->WriteIdentity(t, identity);
  }
  // The window reads the box, then stages the records and writes, with the same options and target.
  SetOptions(c.Targets == WrittenTargets::Both ? BothTargets : 0);
  if (c.Targets == WrittenTargets::Target1) {
    ASSERT_EQ(0, bl.SetTarget(1));
  }
  ASSERT_EQ(0, bl.StartOperation(OpReadMemory));
  for (int t : targets) {
    ASSERT_EQ(c.Product, bl.DeviceFields[t].ProductCode) << "target " << t;
    const BootLoaderField record = SettingsRecord(t);
    // The record dies at the end of this pass, before the write starts, so SetField must take over
    // its contents during the call.
    ASSERT_EQ(0, bl.SetField(SelectWriteFields + t, &record));
  }
  // Drops the reports of the read, so that index 0 below is the erase command.
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpWriteSettings));
  EXPECT_EQ(1, bl.SettingsStatus);
  EXPECT_EQ(100, bl.GetProgress());

  // Each target in turn: EraseUserData, then the packets, all under that target's codes.
  const auto received = box_->Received();
  size_t at = 0;
  for (int t : targets) {
    ASSERT_LT(at, received.size());
    EXPECT_EQ(0x09, received[at].Command);
    EXPECT_EQ(t, received[at].Target);
    ++at;
    for (size_t i = 0; i < c.Packets; ++i, ++at) {
      ASSERT_LT(at, received.size()) << "target " << t << " packet " << i;
      const boxsim::ReceivedReport& packet = received[at];
      ASSERT_EQ(0x10, packet.Command) << "target " << t << " packet " << i;
      ASSERT_EQ(t, packet.Target) << "packet " << i;
      // Bytes 2 to 5 hold the address, low byte first, and byte 6 the data length. The second
      // 48-byte packet lies 48 units after the block's start at one byte per address, and 24 units
      // after it on a PIC24.
      uint32_t address = 0;
      std::memcpy(&address, &packet.Bytes[2], 4);
      // Addresses count in device units: two bytes each on a PIC24 box.
      ASSERT_EQ(SettingsBlock[t] + i * c.BytesPerPacket / BytesPerAddress, address);
      ASSERT_EQ(c.BytesPerPacket, packet.Bytes[6]);
    }
  }
  // In application mode one more report follows the last packet: the same 63 bytes from byte 2 on,
  // under another command code.
  if (c.Application) {
    ASSERT_LT(at, received.size());
    EXPECT_EQ(0x12, received[at].Command);
    EXPECT_EQ(0, std::memcmp(&received[at].Bytes[2], &received[at - 1].Bytes[2], 63));
    ++at;
  }
  // Nothing else may be sent. For 85 packets that makes 86 reports per target, the erase included.
  EXPECT_EQ(at, received.size());

  // What the box stores: the layout's bytes where packets went, erased bytes where none did.
  const size_t sent = c.Packets * c.BytesPerPacket;
  for (int t : targets) {
    SCOPED_TRACE("target " + std::to_string(t));
    const Bytes block = box_->ReadMemory(t, SettingsBlock[t], SettingsBlockSize);
    // The 0xFF tail shows that the erase covered the whole block and that no packet reached past
    // the bytes counted in sent.
    for (size_t k = sent; k < SettingsBlockSize; ++k) ASSERT_EQ(0xFF, block[k]) << "never sent: " << k;
    switch (c.Layout) {
      case BlockLayout::Cluster:
        ExpectClusterBlock(block, t);
        break;
      case BlockLayout::LedBox:
        ExpectLedBlock(block, t);
        break;
      case BlockLayout::Zero:
        // The zero layout is really transmitted: the bytes are 0, not the 0xFF that an erase alone
        // would leave.
        for (size_t k = 0; k < sent; ++k) ASSERT_EQ(0, block[k]) << k;
        break;
    }
  }

  // Reading back: a box in application mode restarted; attach again as the window would.
  if (c.Application) {
    ASSERT_EQ(0, bl.ConnectDevice());
  }
  ASSERT_EQ(0, bl.StartOperation(OpReadMemory));
  ASSERT_EQ(1, bl.ReadStatus);
  for (int t : targets) {
    SCOPED_TRACE("target " + std::to_string(t));
    const BootLoaderField& f = bl.DeviceFields[t];
    // A zero block has no record to compare with, so for that layout the successful ReadStatus is
    // the whole check.
    if (c.Layout == BlockLayout::LedBox) {
      const BootLoaderField record = SettingsRecord(t);
      EXPECT_EQ(0, std::memcmp(&record.LedBoxSettings, &f.LedBoxSettings, sizeof(::LedBoxSettings)));
    } else if (c.Layout == BlockLayout::Cluster) {
      const ::ClusterSettings& back = f.ClusterSettings;
      EXPECT_EQ("Workshop" + std::to_string(t), std::string(back.Title));
      const int torque = back.TorqueStock;  // packed field: copy first
      EXPECT_EQ(350 + t, torque);
      const int parameter = back.Desktop[29].Parameter[5];
      EXPECT_EQ(193, parameter);
      EXPECT_EQ(4, back.Desktop[29].ParameterType[5]);
      const int type = back.Ecu[8].Type;
      EXPECT_EQ(0x4105, type);  // the high byte is Asam's first letter
      EXPECT_EQ("03L906018JJ ", std::string(back.Ecu[8].SparePartNo, 12));  // a zero reads as a blank
      EXPECT_EQ("A EV_ECM20TDI01103L906018", std::string(back.Ecu[8].Asam, 25));
      // The unary plus makes a temporary, because EXPECT_EQ takes its arguments by reference and a
      // packed field cannot be bound to one.
      EXPECT_EQ(1664u, +back.SwVer);
    }
  }
}

// The NF04 rows pin the version limit: 0.3.3 gets the cluster layout, 0.3.2b12 a zero block. Rows
// that name WrittenTargets must also spell out Family as 0, since aggregate members are filled in
// order.
INSTANTIATE_TEST_SUITE_P(
    Products, SettingsWriteTest,
    ::testing::Values(
        SettingsCase{"ClusterAt48", "NF04", "0.3.3b12", 48, 85, false, BlockLayout::Cluster},
        SettingsCase{"ClusterAt56Application", "NF05", "0.3.4", 56, 73, true, BlockLayout::Cluster},
        SettingsCase{"ClusterAtVersion3300", "NF04", "0.3.3", 48, 85, false, BlockLayout::Cluster},
        SettingsCase{"LedBoxAt56", "QT02", "0.1.0", 56, 73, false, BlockLayout::LedBox},
        SettingsCase{"OldClusterGetsZeroBlock", "NF04", "0.3.2b12", 48, 85, false, BlockLayout::Zero},
        SettingsCase{"ActivatorGetsZeroBlock", "NA01", "0.1.0", 32, 127, false, BlockLayout::Zero},
        SettingsCase{"ClusterOnPic24", "NF04", "0.3.4", 48, 85, false, BlockLayout::Cluster, 2},
        SettingsCase{"LedBoxOnPic24", "QT02", "0.1.0", 56, 73, true, BlockLayout::LedBox, 2},
        SettingsCase{"ClusterOnTarget1", "NF05", "0.3.4", 56, 73, false, BlockLayout::Cluster, 0,
                     WrittenTargets::Target1},
        SettingsCase{"ClusterOnBothTargets", "NF04", "0.3.3b12", 48, 85, false, BlockLayout::Cluster, 0,
                     WrittenTargets::Both},
        SettingsCase{"LedBoxOnBothTargets", "QT02", "0.1.0", 56, 73, false, BlockLayout::LedBox, 0,
                     WrittenTargets::Both}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.Name); });

TEST_F(SimulatedBoxFixture, SettingsWriteToAVanishedBoxIsAFault) {
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->Vanish();
  EXPECT_EQ(1, bl.StartOperation(OpWriteSettings));  // refused: no box
  // Calling the write directly gets past the refusal above and reaches the failing open, which has
  // its own return code and sets the status.
  EXPECT_EQ(kSettingsCannotOpen, WriteSettingsBlock(bl));
  EXPECT_EQ(2, bl.SettingsStatus);
  EXPECT_EQ(100, bl.GetProgress());
}

}  // namespace
}  // namespace boxlink
