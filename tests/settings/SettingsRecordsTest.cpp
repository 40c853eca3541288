#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "records/ClusterSettings.h"
#include "records/LedBoxSettings.h"

namespace {

// Expected images are built from literal offsets, independently of the record declarations.
template <size_t N>
void PutLe(std::array<uint8_t, N>& bytes, size_t offset, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

template <typename Record>
std::array<uint8_t, sizeof(Record)> BytesOf(const Record& record) {
  std::array<uint8_t, sizeof(Record)> bytes;
  std::memcpy(bytes.data(), &record, sizeof(Record));
  return bytes;
}

TEST(ResetClusterSettings, OverwritesEveryByteWithTheDefaults) {
  ClusterSettings record;
  std::memset(&record, 0xA5, sizeof(record));  // stale values everywhere, Ecu and REVO fields included
  ResetClusterSettings(record);

  std::array<uint8_t, 1124> expected{};
  PutLe(expected, 8, 1664, 4);  // SwVer
  expected[12] = 1;             // FisType
  expected[32] = 2;             // screen buttons: up "Screen +", down "Screen -", OK "Reset Values"
  expected[33] = 1;
  expected[34] = 3;
  expected[56] = 1;  // DesktopInfo
  std::memcpy(&expected[58], "NIVEX FIS+", 10);
  expected[640] = 5;  // DesktopQty
  const uint16_t firstScreen[6] = {0, 22, 19, 1, 2, 17};
  for (size_t s = 0; s < 30; ++s) {
    const size_t screen = 69 + 19 * s;
    for (size_t k = 0; k < 6; ++k) {
      const uint16_t parameter = s == 0 ? firstScreen[k] : (s % 2 == 1 ? 0 : 22);
      PutLe(expected, screen + 2 * k, parameter, 2);
    }
    expected[screen + 18] = 6;  // ParameterQty; the value types stay 0
  }
  EXPECT_EQ(BytesOf(record), expected);

  // Spot checks through the field names.
  EXPECT_EQ(std::string(record.Title, 10), "NIVEX FIS+");
  EXPECT_EQ(record.Title[10], 0);
  EXPECT_EQ(+record.Desktop[1].Parameter[5], 0);
  EXPECT_EQ(+record.Desktop[28].Parameter[0], 22);
  EXPECT_EQ(record.Ecu[4].Protocol, 0);
}

TEST(LedBoxSettings, ErasedBoxValues) {
  LedBoxSettings record;
  std::memset(&record, 0x5A, sizeof(record));
  SetErasedBoxValues(record);

  std::array<uint8_t, 112> expected{};
  PutLe(expected, 0, 500, 4);
  expected[4] = expected[5] = expected[6] = expected[7] = 1;  // Can1Flag .. Can4Activo; Can1Rt, Spare 0
  for (size_t n = 0; n < 6; ++n) {
    PutLe(expected, 16 + 16 * n, 1, 4);     // Activa
    PutLe(expected, 20 + 16 * n, 150, 4);   // NumLeds
    PutLe(expected, 24 + 16 * n, 2047, 4);  // CanId
  }
  EXPECT_EQ(BytesOf(record), expected);
}

}  // namespace
