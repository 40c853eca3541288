/*
 * Checks which product codes belong to which family and which boxes have a settings map. Both
 * suites are table-driven: a row holds the input and the expected answer, the test body runs once
 * per row, and the row's name becomes part of the test name. Rows share no state, so they pass or
 * fail independently. A new product code or version limit is covered by extending the tables, not
 * the test bodies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxlink/families/ProductFamilies.h"

namespace boxlink {
namespace {

struct FamilyCase {
  const char* Name;
  ProductFamily Family;
  std::vector<std::string> Members;  // every code of the family, and longer codes that begin with one
  std::vector<std::string> Others;   // neighbouring codes, codes not at the start, other case, empty
};

class ProductFamilyTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(ProductFamilyTest, MatchesExactlyTheFamilysPrefixes) {
  const FamilyCase& c = GetParam();
  // EXPECT, not ASSERT, lets the loop go on after a mismatch, and the streamed code tells which
  // entry of the list failed.
  for (const std::string& code : c.Members) EXPECT_TRUE(IsInFamily(code, c.Family)) << code;
  for (const std::string& code : c.Others) EXPECT_FALSE(IsInFamily(code, c.Family)) << code;
}

// Families overlap, so a code may be a member in several rows: NF02 is both a SettingsBox and a
// TwoTargetBox, NF04 both a SettingsBox and a ClusterDisplay. Prefix length differs too: Activator
// matches on two letters, so the bare "NA" counts, while "NF0" is too short for the four-character
// codes.
INSTANTIATE_TEST_SUITE_P(
    Families, ProductFamilyTest,
    ::testing::Values(FamilyCase{"SettingsBox",
                                 ProductFamily::SettingsBox,
                                 {"NF02", "NF03", "NF04", "NF05", "NF90", "NR01", "NR02", "NR03", "NF04X"},
                                 {"NF01", "QT02", "_FIX", "NF0", "", "nf04", "XNF02", "NR04", "NA01"}},
                      FamilyCase{"TwoTargetBox",
                                 ProductFamily::TwoTargetBox,
                                 {"NF02", "NF03", "NF90", "NR01", "NF03B"},
                                 {"NF04", "NF05", "NR02", "NR03", "QT02", "", "N", "NF0", "nf02", "XNF03"}},
                      FamilyCase{"ClusterDisplay",
                                 ProductFamily::ClusterDisplay,
                                 {"NF04", "NF05", "NF05X"},
                                 {"NF02", "NF03", "NF90", "NF06", "XNF04", "nf04", "NF0", ""}},
                      FamilyCase{"LedBox",
                                 ProductFamily::LedBox,
                                 {"QT02", "QT02X"},
                                 {"QT01", "QT0", "qt02", "XQT02", "NF04", ""}},
                      FamilyCase{"Activator",
                                 ProductFamily::Activator,
                                 {"NA", "NA01", "NA05", "NV01", "NV05"},
                                 {"N", "", "NB01", "NC01", "nA01", "XNA01", "QT02"}}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.Name); });

struct MapCase {
  const char* Name;
  const char* ProductCode;
  int32_t VersionNumber;
  bool ClusterMap;  // HasClusterSettingsMap: the settings editor's boxes
  bool AnyMap;      // HasSettingsMap: also the LED box
};

class SettingsMapTest : public ::testing::TestWithParam<MapCase> {};

// The limit is inclusive: NF04 has a map at 3300 but not at 3299. A high version alone is not
// enough, as NF03 at 5000 shows, and QT02 has one even at version 0, though not a cluster map.
TEST_P(SettingsMapTest, ClusterDisplaysFromFirmware033AndTheLedBox) {
  const MapCase& c = GetParam();
  EXPECT_EQ(HasClusterSettingsMap(c.ProductCode, c.VersionNumber), c.ClusterMap);
  EXPECT_EQ(HasSettingsMap(c.ProductCode, c.VersionNumber), c.AnyMap);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsMapTest,
                         ::testing::Values(MapCase{"Nf04At3300", "NF04", 3300, true, true},
                                           MapCase{"Nf05At3301", "NF05", 3301, true, true},
                                           MapCase{"Nf05At4000", "NF05", 4000, true, true},
                                           MapCase{"Nf04At3299", "NF04", 3299, false, false},
                                           MapCase{"LedBoxAtAnyVersion", "QT02", 0, false, true},
                                           MapCase{"Nf03", "NF03", 5000, false, false},
                                           MapCase{"Nf02", "NF02", 5000, false, false}),
                         [](const ::testing::TestParamInfo<MapCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must be unique within the suite.
                           return std::string(info.param.Name);
                         });

}  // namespace
}  // namespace boxlink
