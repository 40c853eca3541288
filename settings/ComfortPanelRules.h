#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "records/ClusterSettings.h"

// Rules of the comfort panel.

// Which groups of controls are offered.
struct ComfortVisibility {
  bool ParktronicClimatronic = false;  // cluster index 0 or 1 (Red Dot, White Dot/Color)
  bool WindowsBlinkers = false;        // central-electronics group (Ecu slot 4 Type) 1..15
};
ComfortVisibility ComfortVisibilityFor(int clusterTypeIndex, int16_t centElectGroup);

// Turn-signal list ("Stock", "4 Blinks" .. "10 Blinks") and BlinkersMode: 0 shows item 0, a value v
// item v - 3 (3 also shows "Stock"); values that give no item leave the list without a selection.
int BlinkersIndexOf(uint8_t blinkersMode);
// Item 0 stores 0, items 1..7 index + 3; no selection keeps the field (nothing).
std::optional<uint8_t> BlinkersModeOf(int listIndex);

// Multiplier list ("1x" .. "10x") and MirrorsOffsetMult: value v above 0 shows item v - 1 (none past
// the last), 0 shows item 0; the copy stores index + 1 (0 without a selection).
int MultiplierIndexOf(uint8_t offsetMult);
uint8_t OffsetMultOf(int listIndex);

// The offset spin (-10..10): the magnitude, negated when MirrorsOffsetNegative is set; a value v
// stores its sign and magnitude.
int OffsetSpinValue(uint8_t magnitude, uint8_t negative);
void StoreOffset(ClusterSettings& record, int spinValue);

// Hexadecimal texts of the mirror fields: the switch byte unsigned, a position's value as its byte
// (one or two digits, so -1 shows FF, as typed into its two-digit edit), a time as its 32-bit pattern.
std::string MirrorValueText(int8_t value);
std::string MirrorTimeText(int32_t time);

// Read back of a hexadecimal edit into a byte field: its low 8 bits; nothing for a text that is not
// 1 to 8 hexadecimal digits (the field keeps its value).
std::optional<uint8_t> ParseHexByte(const std::string& text);

// MirrorsConfigured: 1 when some position has a value 1..127 (signed byte) and a time above 0
// (signed), else 0.
uint8_t MirrorsConfiguredOf(const ClusterSettings& record);

// The mirror mode may be chosen only when some position is present (value not 0, time above 0) and
// MirrorsPosSw is not 0; otherwise the mode is forced to 0 ("Off") and its list disabled.
bool MirrorModeUsable(const ClusterSettings& record);
