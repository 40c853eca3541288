/*
 * Converts the comfort fields of a ClusterSettings record to list indexes, spin values and
 * hexadecimal texts, and back again. The functions keep no state between calls; StoreOffset alone
 * changes the record, the others return a result for the caller to show or store. Index -1 stands
 * for a list without a selection.
 */
#include "settings/ComfortPanelRules.h"

#include "settings/FieldText.h"

namespace {

constexpr int kBlinkerItems = 8;      // "Stock" and 4..10 blinks
constexpr int kMultiplierItems = 10;  // 1x .. 10x

}  // namespace

ComfortVisibility ComfortVisibilityFor(int clusterTypeIndex, int16_t centElectGroup) {
  ComfortVisibility v;
  v.ParktronicClimatronic = clusterTypeIndex == 0 || clusterTypeIndex == 1;
  v.WindowsBlinkers = centElectGroup >= 1 && centElectGroup <= 15;
  return v;
}

int BlinkersIndexOf(uint8_t blinkersMode) {
  if (blinkersMode == 0) return 0;
  // Modes 1 and 2 come out negative and 11 or more runs past the list, so both give -1; mode 10
  // gives item 7.
  const int index = blinkersMode - 3;
  return index >= 0 && index < kBlinkerItems ? index : -1;
}

std::optional<uint8_t> BlinkersModeOf(int listIndex) {
  if (listIndex == 0) return 0;
  if (listIndex >= 1 && listIndex < kBlinkerItems) return static_cast<uint8_t>(listIndex + 3);
  return std::nullopt;
}

int MultiplierIndexOf(uint8_t offsetMult) {
  if (offsetMult == 0) return 0;
  return offsetMult <= kMultiplierItems ? offsetMult - 1 : -1;
}

// A list without a selection (-1) stores 0, which MultiplierIndexOf shows as item 0; copying that
// item then stores 1.
uint8_t OffsetMultOf(int listIndex) {
  return static_cast<uint8_t>(listIndex + 1);
}

int OffsetSpinValue(uint8_t magnitude, uint8_t negative) {
  return negative != 0 ? -static_cast<int>(magnitude) : magnitude;
}

void StoreOffset(ClusterSettings& record, int spinValue) {
  record.MirrorsOffsetNegative = spinValue < 0 ? 1 : 0;
  record.MirrorsOffset = static_cast<uint8_t>(spinValue < 0 ? -spinValue : spinValue);
}

std::string MirrorValueText(int8_t value) {
  // The byte's own bits: widened as a signed number, 0xFF would show as FFFFFFFF in a two-digit edit.
  return HexText(static_cast<uint8_t>(value));
}

std::string MirrorTimeText(int32_t time) {
  return HexText(static_cast<uint32_t>(time));
}

std::optional<uint8_t> ParseHexByte(const std::string& text) {
  const std::optional<uint32_t> value = ParseHex32(text);
  if (!value) return std::nullopt;
  return static_cast<uint8_t>(*value & 0xFF);
}

uint8_t MirrorsConfiguredOf(const ClusterSettings& record) {
  for (const MirrorPosition& p : record.MirrorsPosition) {
    const int8_t value = p.Val;
    const int32_t time = p.Time;
    // The value is signed, so bytes 0x80 to 0xFF do not count here, while MirrorModeUsable accepts
    // them: 0xFF (-1) with time 5 can make the mode usable yet leaves this result at 0.
    if (value >= 1 && time > 0) return 1;
  }
  return 0;
}

bool MirrorModeUsable(const ClusterSettings& record) {
  if (record.MirrorsPosSw == 0) return false;
  for (const MirrorPosition& p : record.MirrorsPosition) {
    const int8_t value = p.Val;
    const int32_t time = p.Time;
    if (value != 0 && time > 0) return true;
  }
  return false;
}
