#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "boxlink/IdentityDecoding.h"

namespace boxlink {
namespace {

// One target's blocks as a read leaves them in the image, filled like a healthy cluster box.
class DecodeDeviceBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Version.fill(0xFF);
    Identity.fill(0xFF);
    Settings.fill(0xFF);
    SetVersion("0.3.3b12", 3, 9, 2);
    SetIdentity(4711, "NF04", {0x23, 0x20, 0x04, 0x19}, 7);
    SetReseller("Workshop 1");
    Buffers.Clear();
  }

  void SetVersion(const std::string& text, uint8_t type, uint8_t language, uint8_t count) {
    Version.fill(0xFF);
    Version[0] = type;
    Version[1] = language;
    Version[2] = count;
    std::memset(&Version[8], 0, 8);
    std::memcpy(&Version[8], text.data(), text.size());
  }

  void SetIdentity(uint32_t serial, const char* product, std::array<uint8_t, 4> date, uint32_t hw) {
    for (int i = 0; i < 4; ++i) {
      Identity[i] = static_cast<uint8_t>(serial >> (8 * i));
      Identity[12 + i] = static_cast<uint8_t>(hw >> (8 * i));
    }
    std::memcpy(&Identity[4], product, 4);
    std::memcpy(&Identity[8], date.data(), 4);
  }

  void SetReseller(const std::string& text) {
    std::memset(&Identity[16], 0xFF, 32);
    std::memcpy(&Identity[16], text.data(), text.size());
  }

  void Decode() { DecodeDeviceBlocks(Version.data(), Identity.data(), Settings.data(), Buffers, Field); }

  std::array<uint8_t, VersionBlockSize> Version{};
  std::array<uint8_t, IdentityBlockSize> Identity{};
  std::array<uint8_t, SettingsBlockSize> Settings{};
  DecodingBuffers Buffers{};
  BootLoaderField Field;
};

TEST_F(DecodeDeviceBlocksTest, IdentityOfAClusterBox) {
  Decode();
  EXPECT_EQ(Field.Serial, "00004711");
  EXPECT_EQ(Field.ProductCode, "NF04");
  EXPECT_EQ(Field.ProgDate, "19-04-2023");
  EXPECT_EQ(Field.HwRevision, "7");
  EXPECT_EQ(Field.Reseller, "Workshop 1" + std::string(22, ' '));
  EXPECT_EQ(Field.FwVersion, "0.3.3b12");
  EXPECT_EQ(Field.VersionNumber, 3312);
  EXPECT_EQ(Field.ClusterDescription, "2 MQB FIS English");
  // The image keeps the date bytes reversed.
  EXPECT_EQ(Identity[8], 0x19);
  EXPECT_EQ(Identity[11], 0x23);
  EXPECT_EQ(Buffers.Serial, 4711u);
  EXPECT_STREQ(Buffers.ProductCode, "NF04");
}

TEST_F(DecodeDeviceBlocksTest, TextFieldEdges) {
  SetIdentity(0xFFFFFFFF, "QT\0\0", {0x99, 0x19, 0x12, 0x31}, 0xFFFFFFFF);
  Identity[16 + 3] = 0;  // a zero byte ends the reseller early
  SetVersion("0.3.2", 0, 0, 255);
  Decode();
  EXPECT_EQ(Field.Serial, "4294967295");
  EXPECT_EQ(Field.ProductCode, "QT");
  EXPECT_EQ(Field.ProgDate, "31-12-1999");
  EXPECT_EQ(Field.HwRevision, "");
  EXPECT_EQ(Field.Reseller, "Wor");
  EXPECT_EQ(Field.FwVersion, "0.3.2");
  EXPECT_EQ(Field.VersionNumber, 3200);
  EXPECT_EQ(Field.ClusterDescription, "");  // not a cluster box

  SetReseller(std::string(32, 'R'));  // a full reseller has no 0xFF terminator
  Decode();
  EXPECT_EQ(Field.Reseller, std::string(32, 'R'));
}

TEST_F(DecodeDeviceBlocksTest, ClusterDescriptionFromVersion3213) {
  SetVersion("0.3.2b12", 1, 7, 4);  // 3212
  Decode();
  EXPECT_EQ(Field.VersionNumber, 3212);
  EXPECT_EQ(Field.ClusterDescription, "");

  SetVersion("0.3.2b13", 1, 7, 4);
  std::memcpy(&Identity[4], "NF05", 4);
  Decode();
  EXPECT_EQ(Field.ClusterDescription, "4 White Dot French");
}

TEST_F(DecodeDeviceBlocksTest, ErasedBoxDecodesWithoutFault) {
  Version.fill(0xFF);
  Identity.fill(0xFF);
  Settings.fill(0xFF);
  Field.ClusterSettings.SwVer = 99;  // an unknown product keeps the settings records
  Field.LedBoxSettings.CanVelocidad = 100;
  Decode();
  EXPECT_EQ(Field.Serial, "4294967295");
  EXPECT_EQ(Field.ProductCode, "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(Field.ProgDate, "FF-FF-FFFF");
  EXPECT_EQ(Field.HwRevision, "");
  EXPECT_EQ(Field.Reseller, std::string(32, ' '));
  EXPECT_EQ(Field.FwVersion, "");
  EXPECT_LT(Field.VersionNumber, 0);
  EXPECT_EQ(Field.ClusterDescription, "");
  EXPECT_EQ(+Field.ClusterSettings.SwVer, 99u);
  EXPECT_EQ(+Field.LedBoxSettings.CanVelocidad, 100u);
}

TEST_F(DecodeDeviceBlocksTest, ErasedSettingsBlockGivesTheDefaults) {
  std::memset(&Field.ClusterSettings, 0x33, sizeof(ClusterSettings));
  Decode();  // NF04 with an erased settings block
  ClusterSettings defaults;
  ResetClusterSettings(defaults);
  EXPECT_EQ(std::memcmp(&Field.ClusterSettings, &defaults, sizeof(defaults)), 0);

  std::memcpy(&Identity[4], "QT02", 4);
  std::memset(&Field.LedBoxSettings, 0x33, sizeof(LedBoxSettings));
  Decode();
  LedBoxSettings led;
  SetErasedBoxValues(led);
  EXPECT_EQ(std::memcmp(&Field.LedBoxSettings, &led, sizeof(led)), 0);
}

TEST_F(DecodeDeviceBlocksTest, ClusterRecordIsClearedBeforeTheMap) {
  Settings.fill(0);
  Settings[0] = 0x80;  // SwVer 0x0680 = 1664
  Settings[1] = 0x06;
  Field.ClusterSettings.Spare1 = 0x12345678;  // not in the block: must not survive a new read
  Decode();
  EXPECT_EQ(+Field.ClusterSettings.SwVer, 1664u);
  EXPECT_EQ(+Field.ClusterSettings.Spare1, 0u);
  EXPECT_EQ(Field.ClusterSettings.Ecu[0].SparePartNo[0], ' ');
}

// Activator data: which settings-block bytes land where, depending on the marker bytes. Settings byte
// i holds i % 200 + 1, so the expected bytes below name the settings bytes they come from.
struct Run {
  size_t At;      // first activator byte
  uint8_t First;  // its value; the run counts up by one
  size_t Count;
};

struct ActivatorCase {
  const char* Name;
  const char* Product;
  bool Sb0Erased;
  bool Sb16Erased;
  bool Sb31Zero;
  bool Sb48Erased;
  std::vector<Run> Expected;  // every other byte is 0
};

std::array<uint8_t, 220> FromRuns(const std::vector<Run>& runs) {
  std::array<uint8_t, 220> bytes{};
  for (const Run& r : runs) {
    for (size_t k = 0; k < r.Count; ++k) bytes[r.At + k] = static_cast<uint8_t>(r.First + k);
  }
  return bytes;
}

class ActivatorDataTest : public DecodeDeviceBlocksTest,
                          public ::testing::WithParamInterface<ActivatorCase> {};

TEST_P(ActivatorDataTest, Mapping) {
  const ActivatorCase& c = GetParam();
  for (size_t i = 0; i < Settings.size(); ++i) Settings[i] = static_cast<uint8_t>(i % 200 + 1);
  if (c.Sb0Erased) Settings[0] = 0xFF;
  if (c.Sb16Erased) Settings[16] = 0xFF;
  Settings[31] = c.Sb31Zero ? 0 : 31;
  if (c.Sb48Erased) Settings[48] = 0xFF;
  std::memcpy(&Identity[4], c.Product, 4);
  Field.ActivatorData.fill(0xEE);
  Decode();
  EXPECT_EQ(Field.ActivatorData, FromRuns(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ActivatorDataTest,
    ::testing::Values(
        // Bytes 0..11 from SB 0..11; 45 and 46 from SB 15 and 14; 15 bytes from SB 16 (SB 31 is 0);
        // 70..77 from SB 48..55; 78..173 from SB 64..159.
        ActivatorCase{"AllMarkersSetShortText",
                      "NA01",
                      false,
                      false,
                      true,
                      false,
                      {{0, 1, 12}, {45, 16, 1}, {46, 15, 1}, {47, 17, 15}, {70, 49, 8}, {78, 65, 96}}},
        // SB 31 not 0: 23 bytes from SB 16, SB 31 (31 here) among them.
        ActivatorCase{"AllMarkersSetLongText",
                      "NV02",
                      false,
                      false,
                      false,
                      false,
                      {{0, 1, 12},
                       {45, 16, 1},
                       {46, 15, 1},
                       {47, 17, 15},
                       {62, 31, 1},
                       {63, 33, 7},
                       {70, 49, 8},
                       {78, 65, 96}}},
        // Every marker erased: only the two swapped bytes.
        ActivatorCase{"AllMarkersErased", "NAxx", true, true, false, true, {{45, 16, 1}, {46, 15, 1}}},
        ActivatorCase{"OnlyTextMarkerSet",
                      "NV00",
                      true,
                      false,
                      false,
                      true,
                      {{45, 16, 1}, {46, 15, 1}, {47, 17, 15}, {62, 31, 1}, {63, 33, 7}}}),
    [](const ::testing::TestParamInfo<ActivatorCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace boxlink
