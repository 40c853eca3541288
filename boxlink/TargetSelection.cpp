/*
 * Reads the box's option byte, changes it and writes it back, then selects a target only when one
 * alone is wanted; a settings write first stores its record per target and ends in that same
 * routine.
 */
#include "boxlink/TargetSelection.h"

#include "boxlink/BootLoader.h"
#include "boxlink/families/ProductFamilies.h"

namespace boxlink {

int32_t SelectTargets(BootLoader& box, OperationTargets targets, uint8_t clearOptions) {
  uint8_t options = 0;
  int32_t result = box.GetOptions(&options);
  if (result != 0) return result;
  if (targets == OperationTargets::Both) {
    options |= BothTargets;
  } else {
    options &= static_cast<uint8_t>(~BothTargets);
  }
  options &= static_cast<uint8_t>(~clearOptions);
  result = box.SetOptions(&options);
  if (result != 0 || targets == OperationTargets::Both) return result;
  return box.SetTarget(static_cast<int32_t>(targets));
}

int32_t StageSettingsWrite(BootLoader& box, const BootLoaderField& record) {
  // Records go in before the option byte changes, so a refused record returns before SelectTargets
  // touches anything.
  int32_t result = box.SetField(SelectWriteFields + 0, &record);
  if (result != 0) return result;
  const bool twoTargets = IsInFamily(record.ProductCode, ProductFamily::TwoTargetBox);
  if (twoTargets) {
    result = box.SetField(SelectWriteFields + 1, &record);
    if (result != 0) return result;
  }
  return SelectTargets(box, twoTargets ? OperationTargets::Both : OperationTargets::Target0);
}

}  // namespace boxlink
