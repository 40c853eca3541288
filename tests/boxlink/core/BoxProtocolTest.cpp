#include <gtest/gtest.h>

#include <cstring>

#include "SimulatedBoxFixture.h"
#include "boxlink/BootCommands.h"
#include "boxlink/SettingsMaps.h"
#include "devtools/boxsim/DemoBox.h"

namespace boxlink {
namespace {

using test::SimulatedBoxFixture;

constexpr uint32_t kBase = 0x1D000000;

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
  const uint32_t e = kBase + 0x80000;
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(e - 0x4000, VersionBlock[t]);
    EXPECT_EQ(e - 0x3000, ProgramLimit[t]);
    EXPECT_EQ(e - 0x2000, IdentityBlock[t]);
    EXPECT_EQ(e - 0x1000, SettingsBlock[t]);
  }
  // One blank image per region.
  ASSERT_NE(nullptr, GetRegionImage(3));
  EXPECT_EQ((0x100u + 1) * c.BytesPerAddress, GetRegionImage(3)->size());
  EXPECT_EQ(nullptr, GetRegionImage(4));
}

INSTANTIATE_TEST_SUITE_P(Families, QueryFamilyTest,
                         ::testing::Values(FamilyCase{1, 1, "PIC18", kBase + 0x80000 - 0x4000},
                                           FamilyCase{2, 2, "PIC24", kBase + 0x80000 - 0x4000},
                                           FamilyCase{3, 1, "PIC32MX775F512H", kBase + 0x80000 - 0x4000},
                                           FamilyCase{4, 1, "PIC32MK1024GPE064", kBase + 0x80000 - 0x4000},
                                           FamilyCase{5, 1, "PIC32MK1024MCM064", kBase + 0x80000 - 0x4000},
                                           FamilyCase{6, 1, "LPC1768", 0x9000}));

TEST_F(SimulatedBoxFixture, QueryOfTarget1SendsItsCodeAndSetsBothTargetsBlocks) {
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[1] = Target(7, 32, 0x10000);  // a family code outside 1..6
  BootLoader& bl = Attach(config);
  EXPECT_EQ(2, RegionCount);  // two regions: entry 2 is filled but not used
  EXPECT_EQ(0x1D080000u - 0x4000, RegionTable[2].Address);
  box_->ClearReceived();
  ASSERT_EQ(0, bl.SetTarget(1));
  EXPECT_EQ(0, bl.StartOperation(OpQuery));
  ASSERT_EQ(1u, box_->Received().size());
  EXPECT_EQ(0x21, box_->Received()[0].Bytes[1]);
  EXPECT_EQ(1, bl.QueryStatus);
  EXPECT_EQ(32, BytesPerPacket);
  EXPECT_EQ(7, DeviceFamily[1]);
  EXPECT_EQ(3, DeviceFamily[0]);
  EXPECT_EQ(1, BytesPerAddress);  // unchanged by the unknown family
  EXPECT_EQ("", bl.DeviceFields[1].ProcessorModel);
  EXPECT_EQ("PIC32MX775F512H", bl.DeviceFields[0].ProcessorModel);
  for (int t = 0; t < 2; ++t) EXPECT_EQ(0x1D010000u - 0x1000, SettingsBlock[t]);
}

TEST_F(SimulatedBoxFixture, QueryOfAVanishedBoxFailsItsOpening) {
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->Vanish();
  EXPECT_EQ(1, QueryDevice(bl));
  EXPECT_EQ(2, bl.QueryStatus);
  EXPECT_EQ(100, bl.GetProgress());
  EXPECT_EQ(0, RegionCount);
}

TEST_F(SimulatedBoxFixture, QueryOfASilentBoxEndsWithAReadError) {
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->SetAnswering(false);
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
  EXPECT_EQ(std::string("Demo Workshop") + std::string(19, ' '), f.Reseller);
  EXPECT_EQ("0.3.3b12", f.FwVersion);
  EXPECT_EQ(3312, f.VersionNumber);
  EXPECT_EQ("2 MQB FIS English", f.ClusterDescription);
  EXPECT_EQ("PIC32MX775F512H", f.ProcessorModel);
}

// The settings record a block built from record decodes back to, with the block's overlaps and the
// bytes that are never sent.
::ClusterSettings ClusterRoundTrip(const BootLoaderField& record, size_t unsent) {
  std::vector<uint8_t> block(SettingsBlockSize, 0);
  BootLoaderField in = record;
  MapClusterSettings(in, block.data(), MapDirection::RecordToBlock);
  std::fill(block.end() - static_cast<std::ptrdiff_t>(unsent), block.end(), 0xFF);
  BootLoaderField out;
  MapClusterSettings(out, block.data(), MapDirection::BlockToRecord);
  return out.ClusterSettings;
}

struct SettingsCase {
  const char* Name;
  const char* Product;
  const char* Version;
  uint8_t BytesPerPacket;
  size_t Packets;
  bool Application;
  uint8_t Family = 0;  // 0: the default box's family
};

class SettingsWriteTest : public SimulatedBoxFixture, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(SettingsWriteTest, WrittenSettingsReadBackAsTheRecord) {
  const SettingsCase& c = GetParam();
  boxsim::BoxConfig config = boxsim::DefaultBoxConfig();
  config.Targets[0].BytesPerPacket = c.BytesPerPacket;
  config.Mode = c.Application ? boxsim::BoxMode::Application : boxsim::BoxMode::Update;
  if (c.Family != 0) config.Targets[0].Family = c.Family;
  BootLoader& bl = Attach(config);
  boxsim::BoxIdentity identity = boxsim::DemoBoxIdentity();
  identity.ProductCode = c.Product;
  identity.FirmwareVersion = c.Version;
  box_->WriteIdentity(0, identity);
  ASSERT_EQ(0, bl.StartOperation(OpReadMemory));
  ASSERT_EQ(c.Product, bl.DeviceFields[0].ProductCode);

  BootLoaderField record;
  ResetClusterSettings(record.ClusterSettings);
  std::memcpy(record.ClusterSettings.Title, "Workshop", 9);
  record.ClusterSettings.TorqueStock = 350;
  record.ClusterSettings.Desktop[29].Parameter[5] = 193;
  record.ClusterSettings.Desktop[29].ParameterType[5] = 4;
  std::memcpy(record.ClusterSettings.Ecu[8].SparePartNo, "03L906018JJ", 11);
  record.ClusterSettings.Ecu[8].Type = 0x105;
  std::memcpy(record.ClusterSettings.Ecu[8].Asam, "A EV_ECM20TDI01103L906018", 25);
  record.LedBoxSettings.CanVelocidad = 100;
  record.LedBoxSettings.Can3Activo = 1;
  for (int n = 0; n < 6; ++n) {
    record.LedBoxSettings.TiraLed[n].Activa = n % 2;
    record.LedBoxSettings.TiraLed[n].NumLeds = 10 + n;
    record.LedBoxSettings.TiraLed[n].CanId = 0x700 + n;
  }
  ASSERT_EQ(0, bl.SetField(SelectWriteFields, &record));
  box_->ClearReceived();
  ASSERT_EQ(0, bl.StartOperation(OpWriteSettings));
  EXPECT_EQ(1, bl.SettingsStatus);
  EXPECT_EQ(100, bl.GetProgress());

  const auto received = box_->Received();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(0x09, received.front().Command);
  const auto packets = Received(0x10);
  ASSERT_EQ(c.Packets, packets.size());
  for (size_t i = 0; i < packets.size(); ++i) {
    uint32_t address = 0;
    std::memcpy(&address, &packets[i].Bytes[2], 4);
    // Addresses count in device units: two bytes each on a PIC24 box.
    ASSERT_EQ(SettingsBlock[0] + i * c.BytesPerPacket / BytesPerAddress, address);
    ASSERT_EQ(c.BytesPerPacket, packets[i].Bytes[6]);
  }
  EXPECT_EQ(received.size(), c.Packets + 1 + (c.Application ? 1 : 0));
  if (c.Application) {
    EXPECT_EQ(0x12, received.back().Command);
    EXPECT_EQ(0, std::memcmp(&received.back().Bytes[2], &packets.back().Bytes[2], 63));
  }
  // What was never sent stays erased in the box.
  const size_t unsent = SettingsBlockSize - c.Packets * c.BytesPerPacket;
  const std::vector<uint8_t> tail =
      box_->ReadMemory(0, SettingsBlock[0] + (SettingsBlockSize - unsent) / BytesPerAddress, unsent);
  for (uint8_t b : tail) {
    EXPECT_EQ(0xFF, b);
  }

  // Reading back: a box in application mode restarted; attach again as the window would.
  if (c.Application) {
    ASSERT_EQ(0, bl.ConnectDevice());
  }
  ASSERT_EQ(0, bl.StartOperation(OpReadMemory));
  ASSERT_EQ(1, bl.ReadStatus);
  const std::string product = c.Product;
  if (product == "QT02") {
    EXPECT_EQ(
        0, std::memcmp(&record.LedBoxSettings, &bl.DeviceFields[0].LedBoxSettings, sizeof(::LedBoxSettings)));
  } else if (bl.DeviceFields[0].VersionNumber >= 3300) {
    const ::ClusterSettings expected = ClusterRoundTrip(record, unsent);
    EXPECT_EQ(0, std::memcmp(&expected, &bl.DeviceFields[0].ClusterSettings, sizeof expected));
    EXPECT_EQ(0x41, bl.DeviceFields[0].ClusterSettings.Ecu[8].Type >> 8);  // shares Asam's first byte
    const int torque = bl.DeviceFields[0].ClusterSettings.TorqueStock;  // packed field: copy first
    EXPECT_EQ(350, torque);
  } else {
    // Neither product nor version has a block layout: the block is sent all zero.
    const std::vector<uint8_t> sent = box_->ReadMemory(0, SettingsBlock[0], SettingsBlockSize - unsent);
    for (uint8_t b : sent) {
      ASSERT_EQ(0, b);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Products, SettingsWriteTest,
    ::testing::Values(SettingsCase{"ClusterAt48", "NF04", "0.3.3b12", 48, 85, false},
                      SettingsCase{"ClusterAt56Application", "NF05", "0.3.4", 56, 73, true},
                      SettingsCase{"LedBoxAt56", "QT02", "0.1.0", 56, 73, false},
                      SettingsCase{"OldClusterGetsZeroBlock", "NF04", "0.3.2b12", 48, 85, false},
                      SettingsCase{"ActivatorGetsZeroBlock", "NA01", "0.1.0", 32, 127, false},
                      SettingsCase{"ClusterOnPic24", "NF04", "0.3.4", 48, 85, false, 2},
                      SettingsCase{"LedBoxOnPic24", "QT02", "0.1.0", 56, 73, true, 2}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.Name); });

TEST_F(SimulatedBoxFixture, SettingsWriteToAVanishedBoxIsAFault) {
  BootLoader& bl = Attach(boxsim::DefaultBoxConfig());
  box_->Vanish();
  EXPECT_EQ(1, bl.StartOperation(OpWriteSettings));  // refused: no box
  EXPECT_EQ(kSettingsCannotOpen, WriteSettingsBlock(bl));
  EXPECT_EQ(2, bl.SettingsStatus);
  EXPECT_EQ(100, bl.GetProgress());
}

}  // namespace
}  // namespace boxlink
