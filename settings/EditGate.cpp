#include "settings/EditGate.h"

namespace {

bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool IsSettingsEditableBox(std::string_view productCode, int32_t versionNumber) {
  return (BeginsWith(productCode, "NF04") || BeginsWith(productCode, "NF05")) &&
         versionNumber >= kSettingsVersionNumber;
}

EditButtonGate EditSettingsButtonGate(std::string_view productCode, int32_t versionNumber) {
  if (IsSettingsEditableBox(productCode, versionNumber)) return EditButtonGate::EditableBox;
  return productCode.empty() ? EditButtonGate::NoBox : EditButtonGate::OtherBox;
}

bool IsEligibleBox(bool boxPresent, std::string_view productCode, int32_t versionNumber) {
  return boxPresent && IsSettingsEditableBox(productCode, versionNumber);
}

bool IsTwoTargetProduct(std::string_view productCode) {
  for (std::string_view code : {"NF02", "NF03", "NF90", "NR01"}) {
    if (BeginsWith(productCode, code)) return true;
  }
  return false;
}

bool IsLedSendAllowed(bool boxPresent, std::string_view productCode, bool updaterOutOfDate) {
  return boxPresent && BeginsWith(productCode, "QT02") && !updaterOutOfDate;
}
