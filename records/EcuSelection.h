#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Plain packed settings record in the global namespace; see ScreenLayout.h for the conventions.

#pragma pack(push, 1)

// The choice of one control unit of the car.
struct EcuSelection {
  char SparePartNo[12];  // 11 characters and a blank or NUL; key into the TP catalogue
  int16_t Type;          // catalogue group number of the chosen unit; 0 = none
  char Asam[25];         // diagnostic data-sheet name; key into the UDS catalogue
  char AsamVersion[6];   // data-sheet version text (box only)
  uint8_t Protocol;      // 1 TP, 3 UDS, 0 none
};

#pragma pack(pop)

static_assert(sizeof(EcuSelection) == 46);
static_assert(std::is_trivially_copyable_v<EcuSelection> && std::is_standard_layout_v<EcuSelection>);
static_assert(offsetof(EcuSelection, SparePartNo) == 0);
static_assert(offsetof(EcuSelection, Type) == 12);
static_assert(offsetof(EcuSelection, Asam) == 14);
static_assert(offsetof(EcuSelection, AsamVersion) == 39);
static_assert(offsetof(EcuSelection, Protocol) == 45);
