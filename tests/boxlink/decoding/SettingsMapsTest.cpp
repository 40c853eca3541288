/*
 * Checks the maps between the settings records and the settings block in both directions. Expected
 * blocks are built from tables of literal offsets, so a mistake that both directions of a map
 * share, and that a round trip would hide, still shows up. The round trips then pin down what the
 * block loses or merges, and the erased-block tests check that defaults replace the record.
 * Records are compared byte by byte with memcmp, so unmapped members count too.
 */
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
  // Without the i >> 8 term the pattern would repeat every 256 bytes, and a copy displaced by 256
  // would go unnoticed.
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  for (size_t i = 0; i < sizeof(Record); ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i + (i >> 8));
}

// One copy of the box's layout, with literal offsets: block offset, offset in the packed record, width.
struct Copy {
  size_t Block, Record, Width;
};

// Record bytes 0..7 appear in no row, and from 8 on the rows take each record byte once. The block
// has gaps where the record has none: record bytes 12 and 13 are neighbours but go to block bytes
// 4 and 16.
std::vector<Copy> ClusterLayout() {
  std::vector<Copy> rows = {
      {0, 8, 4},   {4, 12, 1},  {16, 13, 17}, {33, 30, 1},  {34, 31, 1},  {35, 32, 3},  {38, 35, 3},
      {41, 38, 1}, {42, 39, 1}, {43, 40, 5},  {48, 45, 1},  {49, 46, 5},  {54, 51, 2},  {56, 53, 2},
      {58, 55, 1}, {59, 56, 1}, {60, 57, 1},  {61, 58, 11}, {72, 641, 1}, {76, 639, 1}, {77, 640, 1},
  };
  // A screen takes 12 + 6 + 1 = 19 bytes in the record and a 32-byte slot in the block. Screen 1
  // therefore starts at record byte 88 and block byte 112.
  for (size_t s = 0; s < 30; ++s) {
    rows.push_back({80 + 32 * s, 69 + 19 * s, 12});       // six parameters
    rows.push_back({96 + 32 * s, 69 + 19 * s + 12, 6});   // six value types
    rows.push_back({102 + 32 * s, 69 + 19 * s + 18, 1});  // count
  }
  const std::vector<Copy> tail = {
      {1040, 642, 1},  {1041, 643, 1}, {1044, 644, 1},  {1045, 645, 1}, {1046, 646, 1},
      {1048, 647, 1},  {1049, 648, 1}, {1050, 649, 1},  {1052, 650, 1}, {1056, 651, 6},
      {1062, 657, 20}, {1088, 677, 4}, {1092, 681, 27}, {1119, 708, 1}, {1120, 709, 1},
  };
  rows.insert(rows.end(), tail.begin(), tail.end());
  for (size_t e = 0; e < 9; ++e) {
    // Later rows win the shared slot bytes 13 and 44.
    rows.push_back({1136 + 48 * e, 710 + 46 * e, 12});
    // Type fills slot bytes 12 and 13, and the next row puts Asam at 13..37, so Type's high byte
    // is lost.
    rows.push_back({1148 + 48 * e, 722 + 46 * e, 2});
    rows.push_back({1149 + 48 * e, 724 + 46 * e, 25});
    // AsamVersion fills slot bytes 39..44, and Protocol then replaces its sixth character at 44.
    // Changing the order of these rows changes the expected block.
    rows.push_back({1175 + 48 * e, 749 + 46 * e, 6});
    rows.push_back({1180 + 48 * e, 755 + 46 * e, 1});
  }
  return rows;
}

std::vector<Copy> LedLayout() {
  // Record bytes 12..15 have no row, so the fourth Spare byte must never reach the block.
  std::vector<Copy> rows = {{0, 0, 4}, {4, 4, 5}, {9, 9, 3}};
  for (size_t n = 0; n < 6; ++n) {
    rows.push_back({16 + 16 * n, 16 + 16 * n, 4});  // Activa
    rows.push_back({20 + 16 * n, 24 + 16 * n, 4});  // CanId, third in the record
    rows.push_back({24 + 16 * n, 20 + 16 * n, 4});  // NumLeds, second in the record
  }
  return rows;
}

// The block a record must give: zero, except for the copies of the layout.
template <typename Record>
Block ExpectedBlock(const Record& record, const std::vector<Copy>& layout) {
  // The gaps stay zero here, and the tests also hand the maps a zeroed block, so a stray non-zero
  // write into a gap fails the comparison.
  Block block{};
  const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
  for (const Copy& c : layout) std::memcpy(&block[c.Block], bytes + c.Record, c.Width);
  return block;
}

TEST(MapClusterSettings, BlockFollowsTheBoxLayout) {
  BootLoaderField field;
  FillPattern(field.ClusterSettings, 11);
  Block block{};
  MapClusterSettings(field, block.data(), MapDirection::RecordToBlock);
  const Block expected = ExpectedBlock(field.ClusterSettings, ClusterLayout());
  for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], expected[i]) << "block byte " << i;
}

TEST(MapLedSettings, BlockFollowsTheBoxLayout) {
  BootLoaderField field;
  FillPattern(field.LedBoxSettings, 5);
  Block block{};
  MapLedSettings(field, block.data(), MapDirection::RecordToBlock);
  const Block expected = ExpectedBlock(field.LedBoxSettings, LedLayout());
  for (size_t i = 0; i < block.size(); ++i) ASSERT_EQ(block[i], expected[i]) << "block byte " << i;
}

// Record -> block -> record: what comes back is the record, except where the box's layout loses or
// merges bytes.
TEST(MapClusterSettings, RoundTripKeepsEveryMappedValue) {
  BootLoaderField original;
  FillPattern(original.ClusterSettings, 3);
  ClusterSettings& in = original.ClusterSettings;
  in.SwVer = 1664;  // block byte 0 must not read as erased
  for (size_t s = 0; s < 30; ++s) {
    // The values stay within 0..3 and vary by screen and position: screen 5, parameter 4 gets 9 %
    // 4 = 1. The check after the round trip uses the same formula.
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
  // The expected record gets the same merges as the block. Type must take Asam's first character
  // before zeros become blanks, since the block holds the raw zero.
  for (EcuSelection& slot : expected.Ecu) {
    // Slot byte 13 holds Asam's first character, slot byte 44 Protocol.
    slot.Type = static_cast<int16_t>((slot.Type & 0xFF) | (static_cast<uint8_t>(slot.Asam[0]) << 8));
    // Must also come before the blank replacement: a Protocol of 0 lands in the text as a zero
    // byte and is read back as a blank.
    slot.AsamVersion[5] = static_cast<char>(slot.Protocol);
    for (char& c : slot.SparePartNo) c = c ? c : ' ';
    for (char& c : slot.Asam) c = c ? c : ' ';
    for (char& c : slot.AsamVersion) c = c ? c : ' ';
  }
  const ClusterSettings& out = readBack.ClusterSettings;
  EXPECT_EQ(std::memcmp(&out, &expected, sizeof(expected)), 0);
  // The memcmp above already covers these values; the loop names the screen when one differs.
  for (size_t s = 0; s < 30; ++s) {
    for (size_t j = 0; j < 6; ++j) {
      ASSERT_EQ(out.Desktop[s].ParameterType[j], (s + j) % 4) << "screen " << s;
      // The unary plus makes a temporary copy, because the macro binds its arguments to references
      // and a member of a packed record may not allow that.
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
  // Slot 1 starts at 1136 + 48 = 1184.
  const size_t at = 1136 + 48;
  EXPECT_EQ(block[at + 12], 0x05);
  EXPECT_EQ(block[at + 13], 'A');
  EXPECT_EQ(block[at + 44], 3);

  BootLoaderField readBack;
  MapClusterSettings(readBack, block.data(), MapDirection::BlockToRecord);
  const EcuSelection& back = readBack.ClusterSettings.Ecu[1];
  // Type was stored as 05 01, then 'A' (0x41) replaced the 01, so 0x0105 comes back as 0x4105.
  EXPECT_EQ(+back.Type, 0x4105);
  EXPECT_EQ(std::string(back.Asam, 25), "AB" + std::string(23, ' '));
  // The fifth character was never set and returns as a blank; the sixth is the Protocol byte,
  // which is read into both members.
  EXPECT_EQ(std::string(back.AsamVersion, 6), std::string("V1.2 \x03", 6));
  EXPECT_EQ(back.Protocol, 3);
}

TEST(MapClusterSettings, ErasedBlockGivesTheDefaults) {
  BootLoaderField field;
  // Fills the record with other values first, so any byte the defaults fail to overwrite is
  // noticed.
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
    // The initializer follows the record's order: Activa, NumLeds, CanId, Spare.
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
    // Joins the two low bytes, low byte first. Strip 5 starts at 96, so its 0x705 is at bytes 100
    // and 101.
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
  // A literal check that doesn't depend on SetErasedBoxValues, which supplies the expected record
  // above. Copying the erased bytes would give 0xFFFFFFFF.
  EXPECT_EQ(+field.LedBoxSettings.TiraLed[5].CanId, 2047u);
}

}  // namespace
}  // namespace boxlink
