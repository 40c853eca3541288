/*
 * Zeroes the whole record first, so only the fields with a non-zero erased value need setting
 * afterwards.
 */
#include "records/LedBoxSettings.h"

void SetErasedBoxValues(LedBoxSettings& record) {
  record = LedBoxSettings{};
  record.CanVelocidad = 500;
  record.Can1Flag = 1;
  record.Can2Activo = 1;
  record.Can3Activo = 1;
  record.Can4Activo = 1;
  for (LedStrip& strip : record.TiraLed) {
    strip.Activa = 1;
    strip.NumLeds = 150;
    strip.CanId = 2047;
  }
}
