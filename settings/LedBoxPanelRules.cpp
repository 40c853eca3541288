/*
 * Carries an LED-box record into control values and back. LedBoxControlsOf turns fields into
 * ticks, a list index and texts; CopyLedBoxControls parses them over an existing record. Fields
 * the panel does not show, and those whose text does not parse, keep what that record held, so it
 * must be filled beforehand.
 */
#include "settings/LedBoxPanelRules.h"

#include <cstdio>
#include <optional>

#include "settings/FieldText.h"

namespace {

constexpr uint32_t kSlowCanSpeed = 100;
constexpr uint32_t kFastCanSpeed = 500;

uint8_t Tick(bool ticked) {
  return ticked ? 1 : 0;
}

}  // namespace

std::string CanIdText(uint32_t canId) {
  // Eight digits and the terminating NUL; a 32-bit value never needs more.
  char text[9];
  std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(canId));
  return text;
}

LedBoxControls LedBoxControlsOf(const LedBoxSettings& record) {
  LedBoxControls c;
  // Showing and storing is not neutral for other speeds: 250 selects item 1 and is written back as
  // 500.
  c.SpeedIndex = record.CanVelocidad == kSlowCanSpeed ? 0 : 1;
  c.Can1Rt = record.Can1Rt != 0;
  c.Can2Activo = record.Can2Activo != 0;
  c.Can3Activo = record.Can3Activo != 0;
  c.Can4Activo = record.Can4Activo != 0;
  for (std::size_t n = 0; n < 6; ++n) {
    const LedStrip strip = record.TiraLed[n];  // a copy: the packed record's fields are unaligned
    c.StripActive[n] = strip.Activa != 0;
    c.CanIdText[n] = CanIdText(strip.CanId);
    c.LedCountText[n] = std::to_string(strip.NumLeds);
  }
  return c;
}

void CopyLedBoxControls(const LedBoxControls& controls, LedBoxSettings& record) {
  record.CanVelocidad = controls.SpeedIndex == 0 ? kSlowCanSpeed : kFastCanSpeed;
  record.Can1Rt = Tick(controls.Can1Rt);
  record.Can2Activo = Tick(controls.Can2Activo);
  record.Can3Activo = Tick(controls.Can3Activo);
  record.Can4Activo = Tick(controls.Can4Activo);
  for (std::size_t n = 0; n < 6; ++n) record.TiraLed[n].Activa = Tick(controls.StripActive[n]);
  for (std::size_t n = 0; n < 6; ++n) {
    // The number is stored whole or not at all: "7FF" stores 2047, while an empty text or "7FG"
    // leaves CanId alone.
    if (const std::optional<uint32_t> id = ParseHex32(controls.CanIdText[n])) record.TiraLed[n].CanId = *id;
  }
  for (std::size_t n = 0; n < 6; ++n) {
    // The limit is the largest value NumLeds can hold, so 4294967296 is refused instead of
    // wrapping to 0.
    if (const std::optional<uint32_t> count = ParseDecimal(controls.LedCountText[n], 0xFFFFFFFFu)) {
      record.TiraLed[n].NumLeds = *count;
    }
  }
}
