#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "records/LedBoxSettings.h"

// Rules of the LED-box panel (pLumoraine): what its controls show of LedBoxSettings and what they
// write back.

// What the panel's controls hold: the CAN speed list ("100 Kbps", "500 Kbps"; -1 none), the four
// CAN check boxes, and per strip its enable tick, CAN identifier edit and LED-count edit.
struct LedBoxControls {
  int SpeedIndex = -1;
  bool Can1Rt = false;
  bool Can2Activo = false;
  bool Can3Activo = false;
  bool Can4Activo = false;
  std::array<bool, 6> StripActive{};
  std::array<std::string, 6> CanIdText;
  std::array<std::string, 6> LedCountText;
};

// The fill: speed item 0 for CanVelocidad 100 and item 1 for any other value; ticks for non-zero
// fields; each CanId as 8 upper-case hexadecimal digits with leading zeros (2047 shows 000007FF);
// each NumLeds in decimal.
LedBoxControls LedBoxControlsOf(const LedBoxSettings& record);

// The read back: CanVelocidad 100 for speed item 0, else 500 (also without a selection); the ticks as
// 1 or 0 (a strip's Activa included); a CAN identifier of 1 to 8 hexadecimal digits and an LED count
// of decimal digits (at most 4294967295) are stored. An empty edit, or one whose text is no such
// number, leaves its field as it was.
void CopyLedBoxControls(const LedBoxControls& controls, LedBoxSettings& record);

// The CAN identifier text of the panel: 8 upper-case hexadecimal digits.
std::string CanIdText(uint32_t canId);
