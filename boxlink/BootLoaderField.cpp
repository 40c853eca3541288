/*
 * Empties a record's four identity texts and leaves its settings standing.
 */
#include "boxlink/BootLoaderField.h"

void ClearIdentityTexts(BootLoaderField& field) {
  field.ProductCode.clear();
  field.Serial.clear();
  field.ProgDate.clear();
  field.Reseller.clear();
}
