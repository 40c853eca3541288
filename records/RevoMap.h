#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Plain packed settings record in the global namespace; see ScreenLayout.h for the conventions.

#pragma pack(push, 1)

// One map of a tuning option kept by the box. Nothing edits it; the tool only carries it.
struct RevoMap {
  uint8_t Spare0;
  uint8_t Pcv;
  uint8_t Tcv;
  uint8_t Fcv;
  uint8_t Spare4[5];
};

#pragma pack(pop)

static_assert(sizeof(RevoMap) == 9);
static_assert(std::is_trivially_copyable_v<RevoMap> && std::is_standard_layout_v<RevoMap>);
static_assert(offsetof(RevoMap, Spare0) == 0);
static_assert(offsetof(RevoMap, Pcv) == 1);
static_assert(offsetof(RevoMap, Tcv) == 2);
static_assert(offsetof(RevoMap, Fcv) == 3);
static_assert(offsetof(RevoMap, Spare4) == 4);
