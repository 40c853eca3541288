#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "boxlink/SettingsMaps.h"

namespace boxlink {
namespace {

using Block = std::array<uint8_t, SettingsBlockSize>;

// Fills every byte of a record with a varied pattern, so that no two neighbouring bytes are equal.
template <typename Record>
void FillPattern(Record& record, uint8_t seed) {
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  for (size_t i = 0; i < sizeof(Record); ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i + (i >> 8));
}

// The block bytes the cluster map writes, listed from the box's layout (block offset, width).
std::vector<bool> ClusterMappedBytes() {
  std::vector<bool> mapped(SettingsBlockSize, false);
  auto mark = [&](size_t offset, size_t width) {
    for (size_t i = 0; i < width; ++i) mapped[offset + i] = true;
  };
  mark(0, 5);    // SwVer, FisType
  mark(16, 45);  // ExtraText .. BackgroundReading
  mark(61, 12);  // Title, EmulBt
  mark(76, 2);   // ActiveDesktop, DesktopQty
  for (size_t s = 0; s < 30; ++s) {
    mark(80 + 32 * s, 12);  // parameters
    mark(96 + 32 * s, 7);   // value types, count
  }
  mark(1040, 2);
  mark(1044, 3);
  mark(1048, 3);
  mark(1052, 1);
  mark(1056, 26);  // mirrors
  mark(1088, 33);  // REVO
  for (size_t e = 0; e < 9; ++e) {
    mark(1136 + 48 * e, 38);
    mark(1136 + 48 * e + 39, 6);
  }
  return mapped;
}

TEST(MapClusterSettings, WritesExactlyTheMappedBytes) {
  BootLoaderField field;
  std::memset(&field.ClusterSettings, 0x5A, sizeof(ClusterSettings));
  Block block{};
  MapClusterSettings(field, block.data(), MapDirection::RecordToBlock);
  const std::vector<bool> mapped = ClusterMappedBytes();
  for (size_t i = 0; i < block.size(); ++i) {
    ASSERT_EQ(block[i], mapped[i] ? 0x5A : 0) << "block byte " << i;
  }
}

TEST(MapClusterSettings, PlacesFieldsAtTheBoxOffsets) {
  BootLoaderField field;
  ClusterSettings& cs = field.ClusterSettings;
  cs.SwVer = 0x04030201;
  cs.FisType = 5;
  std::memcpy(cs.Title, "ABCDEFGHIJ", 10);
  cs.TorqueStock = -2;
  cs.Desktop[29].Parameter[5] = 0x01C1;
  cs.Desktop[29].ParameterType[5] = 3;
  cs.Desktop[29].ParameterQty = 4;
  cs.MirrorsPosition[3].Val = -7;
  cs.RevoMaps[2].Fcv = 0x99;
  cs.Ecu[8].Protocol = 3;
  Block block{};
  MapClusterSettings(field, block.data(), MapDirection::RecordToBlock);
  EXPECT_EQ(block[0], 0x01);
  EXPECT_EQ(block[3], 0x04);
  EXPECT_EQ(block[4], 5);
  EXPECT_EQ(std::memcmp(&block[61], "ABCDEFGHIJ", 10), 0);
  EXPECT_EQ(block[54], 0xFE);
  EXPECT_EQ(block[55], 0xFF);
  EXPECT_EQ(block[80 + 32 * 29 + 10], 0xC1);
  EXPECT_EQ(block[80 + 32 * 29 + 11], 0x01);
  EXPECT_EQ(block[96 + 32 * 29 + 5], 3);
  EXPECT_EQ(block[102 + 32 * 29], 4);
  EXPECT_EQ(block[1062 + 5 * 3 + 4], 0xF9);
  EXPECT_EQ(block[1092 + 9 * 2 + 3], 0x99);
  EXPECT_EQ(block[1180 + 48 * 8], 3);
}

// Record -> block -> record: what comes back is the record, except where the box's layout loses or
// merges bytes.
TEST(MapClusterSettings, RoundTripKeepsEveryMappedValue) {
  BootLoaderField original;
  FillPattern(original.ClusterSettings, 3);
  ClusterSettings& in = original.ClusterSettings;
  in.SwVer = 1664;  // block byte 0 must not read as erased
  for (size_t s = 0; s < 30; ++s) {
    for (size_t j = 0; j < 6; ++j) in.Desktop[s].ParameterType[j] = static_cast<uint8_t>((s + j) % 4);
  }
  in.Ecu[2].Asam[4] = 0;  // zero bytes in texts come back as blanks
  in.Ecu[6].SparePartNo[11] = 0;

  Block block{};
  MapClusterSettings(original, block.data(), MapDirection::RecordToBlock);
  BootLoaderField readBack;
  MapClusterSettings(readBack, block.data(), MapDirection::BlockToRecord);

  ClusterSettings expected = in;
  expected.Spare1 = 0;  // not in the block
  expected.Spare2 = 0;
  for (EcuSelection& slot : expected.Ecu) {
    // Slot byte 13 holds Asam's first character, slot byte 44 Protocol.
    slot.Type = static_cast<int16_t>((slot.Type & 0xFF) | (static_cast<uint8_t>(slot.Asam[0]) << 8));
    slot.AsamVersion[5] = static_cast<char>(slot.Protocol);
    for (char& c : slot.SparePartNo) c = c ? c : ' ';
    for (char& c : slot.Asam) c = c ? c : ' ';
    for (char& c : slot.AsamVersion) c = c ? c : ' ';
  }
  const ClusterSettings& out = readBack.ClusterSettings;
  EXPECT_EQ(std::memcmp(&out, &expected, sizeof(expected)), 0);
  for (size_t s = 0; s < 30; ++s) {
    for (size_t j = 0; j < 6; ++j) {
      ASSERT_EQ(out.Desktop[s].ParameterType[j], (s + j) % 4) << "screen " << s;
      ASSERT_EQ(+out.Desktop[s].Parameter[j], +in.Desktop[s].Parameter[j]) << "screen " << s;
    }
  }
  EXPECT_EQ(std::memcmp(out.RevoMaps, in.RevoMaps, sizeof(in.RevoMaps)), 0);
  EXPECT_EQ(out.Ecu[2].Asam[4], ' ');
  EXPECT_EQ(out.Ecu[6].SparePartNo[11], ' ');
}

TEST(MapClusterSettings, TypeAndAsamShareASlotByte) {
  BootLoaderField field;
  field.ClusterSettings.SwVer = 1664;
  EcuSelection& slot = field.ClusterSettings.Ecu[1];
  slot.Type = 0x105;
  std::memcpy(slot.Asam, "AB", 2);
  std::memcpy(slot.AsamVersion, "V1.2", 4);
  slot.Protocol = 3;
  Block block{};
  MapClusterSettings(field, block.data(), MapDirection::RecordToBlock);
  const size_t at = 1136 + 48;
  EXPECT_EQ(block[at + 12], 0x05);
  EXPECT_EQ(block[at + 13], 'A');
  EXPECT_EQ(block[at + 44], 3);

  BootLoaderField readBack;
  MapClusterSettings(readBack, block.data(), MapDirection::BlockToRecord);
  const EcuSelection& back = readBack.ClusterSettings.Ecu[1];
  EXPECT_EQ(+back.Type, 0x4105);
  EXPECT_EQ(std::string(back.Asam, 25), "AB" + std::string(23, ' '));
  EXPECT_EQ(std::string(back.AsamVersion, 6), std::string("V1.2 \x03", 6));
  EXPECT_EQ(back.Protocol, 3);
}

TEST(MapClusterSettings, ErasedBlockGivesTheDefaults) {
  BootLoaderField field;
  FillPattern(field.ClusterSettings, 9);
  Block block;
  block.fill(0xFF);
  block[1] = 0;  // only byte 0 decides
  MapClusterSettings(field, block.data(), MapDirection::BlockToRecord);
  ClusterSettings defaults;
  ResetClusterSettings(defaults);
  EXPECT_EQ(std::memcmp(&field.ClusterSettings, &defaults, sizeof(defaults)), 0);
}

TEST(MapLedSettings, BlockHoldsCanIdBeforeNumLeds) {
  BootLoaderField field;
  LedBoxSettings& led = field.LedBoxSettings;
  led.CanVelocidad = 100;
  led.Can1Rt = 1;
  led.Spare[2] = 0x22;
  led.Spare[3] = 0x33;  // never mapped
  for (uint32_t n = 0; n < 6; ++n) {
    led.TiraLed[n] = LedStrip{n % 2, 100 + n, 0x700 + n, 0xDEAD};
  }
  Block block{};
  MapLedSettings(field, block.data(), MapDirection::RecordToBlock);
  EXPECT_EQ(block[0], 100);
  EXPECT_EQ(block[8], 1);
  EXPECT_EQ(block[11], 0x22);
  EXPECT_EQ(block[12], 0);
  for (size_t n = 0; n < 6; ++n) {
    const size_t at = 16 + 16 * n;
    EXPECT_EQ(block[at], n % 2);
    EXPECT_EQ(block[at + 4] | block[at + 5] << 8, 0x700 + static_cast<int>(n)) << "CanId of strip " << n;
    EXPECT_EQ(block[at + 8], 100 + n) << "NumLeds of strip " << n;
    EXPECT_EQ(block[at + 12], 0) << "Spare of strip " << n;
  }

  BootLoaderField readBack;
  MapLedSettings(readBack, block.data(), MapDirection::BlockToRecord);
  LedBoxSettings expected = led;
  expected.Spare[3] = 0;
  for (LedStrip& strip : expected.TiraLed) strip.Spare = 0;
  EXPECT_EQ(std::memcmp(&readBack.LedBoxSettings, &expected, sizeof(expected)), 0);
}

TEST(MapLedSettings, ErasedBlockGivesTheErasedBoxValues) {
  BootLoaderField field;
  FillPattern(field.LedBoxSettings, 1);
  Block block;
  block.fill(0xFF);
  MapLedSettings(field, block.data(), MapDirection::BlockToRecord);
  LedBoxSettings expected;
  SetErasedBoxValues(expected);
  EXPECT_EQ(std::memcmp(&field.LedBoxSettings, &expected, sizeof(expected)), 0);
  EXPECT_EQ(+field.LedBoxSettings.TiraLed[5].CanId, 2047u);
}

}  // namespace
}  // namespace boxlink
