/*
 * Answers whether a product code falls in a family by testing it against one constant table of
 * code prefixes, and builds the settings-map questions on that answer.
 */
#include "boxlink/families/ProductFamilies.h"

#include <span>

namespace boxlink {

namespace {

constexpr std::string_view kSettingsBoxes[] = {"NF02", "NF03", "NF04", "NF05",
                                               "NF90", "NR01", "NR02", "NR03"};
constexpr std::string_view kTwoTargetBoxes[] = {"NF02", "NF03", "NF90", "NR01"};
constexpr std::string_view kClusterDisplays[] = {"NF04", "NF05"};
constexpr std::string_view kLedBoxes[] = {"QT02"};
constexpr std::string_view kActivators[] = {"NA", "NV"};

// Codes only points at one of the arrays above, so those need static storage; each may have its
// own length.
struct FamilyRow {
  ProductFamily Family;
  std::span<const std::string_view> Codes;
};

constexpr FamilyRow kFamilies[] = {
    {ProductFamily::SettingsBox, kSettingsBoxes},      {ProductFamily::TwoTargetBox, kTwoTargetBoxes},
    {ProductFamily::ClusterDisplay, kClusterDisplays}, {ProductFamily::LedBox, kLedBoxes},
    {ProductFamily::Activator, kActivators},
};

}  // namespace

bool IsInFamily(std::string_view productCode, ProductFamily family) {
  for (const FamilyRow& row : kFamilies) {
    if (row.Family != family) continue;
    for (std::string_view code : row.Codes) {
      if (productCode.starts_with(code)) return true;
    }
  }
  return false;
}

bool HasClusterSettingsMap(std::string_view productCode, int32_t versionNumber) {
  return IsInFamily(productCode, ProductFamily::ClusterDisplay) && versionNumber >= kClusterSettingsVersion;
}

// The version limit binds cluster displays alone: "NF04" at 3299 gives false and at 3300 true,
// while "QT02" gives true at any version.
bool HasSettingsMap(std::string_view productCode, int32_t versionNumber) {
  return HasClusterSettingsMap(productCode, versionNumber) || IsInFamily(productCode, ProductFamily::LedBox);
}

}  // namespace boxlink
