/*
 * Judges a box by presence, product code and version; both cluster gates go through
 * IsSettingsEditableBox, so they cannot disagree about the same box.
 */
#include "settings/EditGate.h"

#include "boxlink/families/ProductFamilies.h"

bool IsSettingsEditableBox(std::string_view productCode, int32_t versionNumber) {
  return boxlink::HasClusterSettingsMap(productCode, versionNumber);
}

EditButtonGate EditSettingsButtonGate(std::string_view productCode, int32_t versionNumber) {
  if (IsSettingsEditableBox(productCode, versionNumber)) return EditButtonGate::EditableBox;
  // An editable box has already returned, so the empty code merely tells no box from one that is
  // not editable.
  return productCode.empty() ? EditButtonGate::NoBox : EditButtonGate::OtherBox;
}

bool IsEligibleBox(bool boxPresent, std::string_view productCode, int32_t versionNumber) {
  return boxPresent && IsSettingsEditableBox(productCode, versionNumber);
}

bool IsLedSendAllowed(bool boxPresent, std::string_view productCode, bool updaterOutOfDate) {
  return boxPresent && boxlink::IsInFamily(productCode, boxlink::ProductFamily::LedBox) && !updaterOutOfDate;
}
