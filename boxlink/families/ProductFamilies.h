#pragma once

#include <cstdint>
#include <string_view>

// The product families: which boxes keep settings, have a second boot-loader target, carry the
// cluster-display or the LED-box settings record, or hold activator data. A box belongs to a family
// when its product code begins with one of the family's codes. One table serves the box link (identity
// decoding, settings write), the window and the settings editor, so that they never disagree.
namespace boxlink {

enum class ProductFamily {
  SettingsBox,     // NF02, NF03, NF04, NF05, NF90, NR01, NR02, NR03: settings that "Reset Settings" restores
  TwoTargetBox,    // NF02, NF03, NF90, NR01: a second boot-loader target, read and written with the first
  ClusterDisplay,  // NF04, NF05: the cluster-display settings record
  LedBox,          // QT02: the LED-box settings record
  Activator,       // NA, NV: the activator data
};

// Whether productCode begins with one of family's codes: an exact, case-sensitive prefix test, so a
// longer code ("NF04X") belongs to the family of its first characters and "XNF04" or "nf04" to none.
bool IsInFamily(std::string_view productCode, ProductFamily family);

// The lowest VersionNumber of a cluster-display box whose firmware keeps its settings in the layout
// that the settings maps read and write (firmware 0.3.3).
inline constexpr int32_t kClusterSettingsVersion = 3300;

// The box link maps settings between the record and the box's settings block for a cluster-display
// box from kClusterSettingsVersion on, and for the LED box; any other box has no settings map.
bool HasClusterSettingsMap(std::string_view productCode, int32_t versionNumber);
bool HasSettingsMap(std::string_view productCode, int32_t versionNumber);

}  // namespace boxlink
