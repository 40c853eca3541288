#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Plain packed settings record in the global namespace; see ScreenLayout.h for the conventions.

#pragma pack(push, 1)

// One mirror-lowering position. It counts as configured when Val > 0 and Time > 0.
struct MirrorPosition {
  int32_t Time;
  int8_t Val;
};

#pragma pack(pop)

static_assert(sizeof(MirrorPosition) == 5);
static_assert(std::is_trivially_copyable_v<MirrorPosition> && std::is_standard_layout_v<MirrorPosition>);
static_assert(offsetof(MirrorPosition, Time) == 0);
static_assert(offsetof(MirrorPosition, Val) == 4);
