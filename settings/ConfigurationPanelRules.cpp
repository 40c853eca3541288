/*
 * Maps configuration fields of the record to what the panel shows and back, with no state of its
 * own; SetTitle alone writes to the record, the others return values.
 */
#include "settings/ConfigurationPanelRules.h"

#include "settings/FieldText.h"

ConfigurationVisibility ConfigurationVisibilityFor(int clusterTypeIndex) {
  ConfigurationVisibility v;
  v.AudioTitleBluetooth = clusterTypeIndex == 0;
  v.ScreenInfo = clusterTypeIndex == 1;
  v.UntickBluetooth = clusterTypeIndex != 0;
  return v;
}

std::string TitleText(const ClusterSettings& record) {
  return FixedFieldText(record.Title, sizeof(record.Title));
}

void SetTitle(ClusterSettings& record, std::string_view text) {
  SetFixedFieldText(record.Title, sizeof(record.Title), text.substr(0, kTitleMaxLength));
}

std::optional<int16_t> ParseTorque(std::string_view text) {
  // The 32767 limit makes the cast to int16_t lossless.
  const std::optional<uint32_t> value = ParseDecimal(text, 32767);
  if (!value) return std::nullopt;
  return static_cast<int16_t>(*value);
}

uint8_t BoostOptionsAfterCopy(uint8_t stored, int boostReadIndex, int measuredBoostIndex,
                              bool measuredBoostIsSender) {
  if (boostReadIndex >= 0) stored = static_cast<uint8_t>(boostReadIndex);
  // This step comes second so that it wins when its list raised the change: read index 2 and
  // measured index 4 store 4, otherwise 2.
  if (measuredBoostIsSender && measuredBoostIndex >= 0) stored = static_cast<uint8_t>(measuredBoostIndex);
  return stored;
}
