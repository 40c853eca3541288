#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "records/LedStrip.h"

// The settings of the LED-lighting box (product code QT02): a plain packed record of 112 bytes in the
// global namespace (see ScreenLayout.h for the conventions). The tool has no reset of its own for
// it; the values of an erased box come from the settings-block decoding.

#pragma pack(push, 1)

struct LedBoxSettings {
  uint32_t CanVelocidad;  // CAN bus speed in kbit/s: 100 or 500
  uint8_t Can1Flag;       // box only
  uint8_t Can2Activo;     // 1 = CAN channel 2 enabled
  uint8_t Can3Activo;     // 1 = CAN channel 3 enabled
  uint8_t Can4Activo;     // 1 = CAN channel 4 enabled
  uint8_t Can1Rt;         // 1 = termination resistor of CAN channel 1 on
  uint8_t Spare[7];       // bytes 0..2 box only, 3..6 never used
  LedStrip TiraLed[6];    // the six LED-strip outputs
};

#pragma pack(pop)

static_assert(sizeof(LedBoxSettings) == 112);
static_assert(std::is_trivially_copyable_v<LedBoxSettings> && std::is_standard_layout_v<LedBoxSettings>);
static_assert(offsetof(LedBoxSettings, CanVelocidad) == 0);
static_assert(offsetof(LedBoxSettings, Can1Flag) == 4);
static_assert(offsetof(LedBoxSettings, Can2Activo) == 5);
static_assert(offsetof(LedBoxSettings, Can3Activo) == 6);
static_assert(offsetof(LedBoxSettings, Can4Activo) == 7);
static_assert(offsetof(LedBoxSettings, Can1Rt) == 8);
static_assert(offsetof(LedBoxSettings, Spare) == 9);
static_assert(offsetof(LedBoxSettings, TiraLed) == 16);

// The values of a box whose settings block is erased: CanVelocidad 500, Can1Flag to Can4Activo 1,
// every strip enabled with 150 LEDs on CAN identifier 2047; every other byte 0.
void SetErasedBoxValues(LedBoxSettings& record);
