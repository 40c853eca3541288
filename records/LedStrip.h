#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Plain packed settings record in the global namespace; see ScreenLayout.h for the conventions.

#pragma pack(push, 1)

// One LED-strip output of the LED-lighting box. Note that the box's settings block stores CanId
// before NumLeds; the record keeps NumLeds first.
struct LedStrip {
  uint32_t Activa;   // non-zero = output enabled
  uint32_t NumLeds;  // number of LEDs on the strip
  uint32_t CanId;    // CAN identifier that drives the strip
  uint32_t Spare;    // never used
};

#pragma pack(pop)

static_assert(sizeof(LedStrip) == 16);
static_assert(std::is_trivially_copyable_v<LedStrip> && std::is_standard_layout_v<LedStrip>);
static_assert(offsetof(LedStrip, Activa) == 0);
static_assert(offsetof(LedStrip, NumLeds) == 4);
static_assert(offsetof(LedStrip, CanId) == 8);
static_assert(offsetof(LedStrip, Spare) == 12);
