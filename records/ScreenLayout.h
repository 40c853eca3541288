#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Settings records are plain data in the global namespace: packed (no gaps), little-endian integers,
// texts as 8-bit characters padded with NUL and without a terminator when they fill their field. They
// are copied byte for byte as a whole and zeroed by value-initialisation (`ScreenLayout s{};`).
// Fields of a packed record may sit on odd addresses: read and assign them by value, never bind a
// reference or a typed pointer to one (test macros such as EXPECT_EQ take references: pass `+field`).

#pragma pack(push, 1)

// One display screen of the cluster: up to six parameters, each with its value type.
struct ScreenLayout {
  int16_t Parameter[6];      // index 0..193 into the parameter names
  uint8_t ParameterType[6];  // 0 instant, 1 minimum, 2 mean, 3 maximum value
  uint8_t ParameterQty;      // parameters shown, 1..6
};

#pragma pack(pop)

static_assert(sizeof(ScreenLayout) == 19);
static_assert(std::is_trivially_copyable_v<ScreenLayout> && std::is_standard_layout_v<ScreenLayout>);
static_assert(offsetof(ScreenLayout, Parameter) == 0);
static_assert(offsetof(ScreenLayout, ParameterType) == 12);
static_assert(offsetof(ScreenLayout, ParameterQty) == 18);
