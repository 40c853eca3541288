// Each table is built on its first use, only then, and released (mark cleared) at shut-down.
#include <gtest/gtest.h>

#include <string>

#include "catalogues/Catalogues.h"
#include "catalogues/EcuLookup.h"
#include "catalogues/ParameterNames.h"

namespace catalogues {
namespace {

// Starts and ends each test with no table built, so a mark seen in one test cannot be left over
// from another in the same process.
class TableLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { FreeCatalogueTables(); }
  void TearDown() override { FreeCatalogueTables(); }

  // Gives one digit per table, in the order EngineTp, EngineUds, AutoTransTp, AutoTransUds,
  // CentElectTp, then the parameter names: 001101 means both AutoTrans catalogues and the names
  // are built. Asking CatalogueTable for a mark builds nothing, so the check can be repeated at
  // will.
  static std::string BuiltMarks() {
    std::string marks;
    for (CatalogueId id : {CatalogueId::EngineTp, CatalogueId::EngineUds, CatalogueId::AutoTransTp,
                           CatalogueId::AutoTransUds, CatalogueId::CentElectTp}) {
      marks += CatalogueTable(id).IsBuilt() ? '1' : '0';
    }
    return marks + (ParameterNamesBuilt() ? '1' : '0');
  }
};

TEST_F(TableLifecycleTest, EachUnitBuildsOnlyItsOwnCatalogues) {
  EXPECT_EQ(BuiltMarks(), "000000");
  EXPECT_EQ(CatalogueTable(CatalogueId::EngineTp).Size(), 0u);
  LookupEcuGroup(EcuUnit::CentElect, {});
  EXPECT_EQ(BuiltMarks(), "000010");
  TpListTexts(EcuUnit::AutoTrans);
  // Marks add up: the CentElect table stays built, and asking only for TP texts has built the
  // unit's UDS catalogue as well.
  EXPECT_EQ(BuiltMarks(), "001110");
  BuildUnitCatalogues(EcuUnit::Engine);
  EXPECT_EQ(BuiltMarks(), "111110");
}

TEST_F(TableLifecycleTest, NamesAreBuiltByTheirFirstLookupInEitherMode) {
  std::string name;
  int16_t index = 0;
  LookupParameterName(1, 0, name, &index, "Engine RPM");
  EXPECT_EQ(BuiltMarks(), "000001");
  EXPECT_EQ(index, 2);
}

TEST_F(TableLifecycleTest, FreeReleasesWhatWasBuiltAndLeavesTheRestAlone) {
  BuildUnitCatalogues(EcuUnit::AutoTrans);
  std::string name;
  // The other mode, with first argument 0 and no index output, must build the names too.
  LookupParameterName(0, 2, name, nullptr, "0");
  ASSERT_EQ(BuiltMarks(), "001101");
  FreeCatalogueTables();
  EXPECT_EQ(BuiltMarks(), "000000");
  EXPECT_EQ(CatalogueTable(CatalogueId::AutoTransTp).Size(), 0u);
  FreeCatalogueTables();  // a second shut-down finds nothing to release
  EXPECT_EQ(BuiltMarks(), "000000");
  // Used again after a release, a table is built afresh, whole.
  EXPECT_EQ(AutoTransTpCatalogue().Size(), 227u);
  EXPECT_EQ(LookupEcuGroup(EcuUnit::AutoTrans, {1, -1, "", 0, "EV_TCMDQ500021            Ver. A01"}), 266);
}

}  // namespace
}  // namespace catalogues
