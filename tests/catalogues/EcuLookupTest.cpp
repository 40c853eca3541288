/*
 * Checks how the selection in the two ECU lists becomes a group number, and how those lists and
 * their label are filled. Each lookup case builds an EcuListState, usually through Tp or Uds,
 * hands it to LookupEcuGroup and compares the result, where 0 stands for no match. The remaining
 * tests hold the label to the protocol index and the list texts to the built catalogues, which
 * ties the texts a user can select to the texts the lookup compares.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "catalogues/Catalogues.h"
#include "catalogues/EcuLookup.h"

namespace catalogues {
namespace {

// These are protocol indexes. The cases with -1 show that having no protocol selected is treated
// like UDS, not like TP.
constexpr int kTp = 0;
constexpr int kUds = 1;

struct LookupCase {
  const char* Name;
  EcuUnit Unit;
  EcuListState Lists;
  int Expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
  *os << c.Name;
}

// Fills only the TP half and leaves the UDS half without a selection, so a match cannot come from
// there. The item number merely says that something is selected: the last-entry cases pass item 0
// too and still expect the last entry's group, because the text decides.
EcuListState Tp(std::string text, int item = 0) {
  return {kTp, item, std::move(text), -1, ""};
}
// The counterpart for the UDS half. The protocol can be overridden so that a case can combine a
// UDS selection with no protocol at all.
EcuListState Uds(std::string text, int item = 0, int protocol = kUds) {
  return {protocol, -1, "", item, std::move(text)};
}

class EcuLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(EcuLookupTest, GivesTheGroupOfTheSelection) {
  EXPECT_EQ(LookupEcuGroup(GetParam().Unit, GetParam().Lists), GetParam().Expected);
}

using enum EcuUnit;
// Expected is 0 wherever nothing matches. The automatic transmission's first UDS entry has stored
// group 0x000 and is expected as 256, which keeps it apart from that 0; the last, 0x00A, becomes
// 256 + 10 = 266.
const LookupCase kCases[] = {
    // Engine, TP: the first 12 characters of the edit text; the earlier of two equal texts wins.
    {"EngineTpDuplicateGivesEarlierGroup", Engine, Tp("03H906032HB "), 0x0D},
    {"EngineTpFirstEntry", Engine, Tp("022906032CA "), 0x01},
    {"EngineTpLastEntry", Engine, Tp("03H906032HM "), 0x38},
    {"EngineTpNineCharacterNumber", Engine, Tp("036906032   "), 0x02},
    {"EngineTpComparesOnlyTwelveCharacters", Engine, Tp("03H906032HM trailing"), 0x38},
    {"EngineTpWithoutTrailingBlank", Engine, Tp("03H906032HB"), 0},
    {"EngineTpLetterCaseCounts", Engine, Tp("03h906032HB "), 0},
    {"EngineTpUnknownNumber", Engine, Tp("ZZZ999999ZZ "), 0},
    {"EngineTpEmptyText", Engine, Tp(""), 0},
    // No TP selection: the UDS road, which needs a UDS selection.
    {"EngineTpWithoutSelection", Engine, Tp("03H906032HB ", -1), 0},
    {"EngineTpWithoutSelectionTakesUdsRoad",
     Engine,
     {kTp, -1, "03H906032HB ", 0, "EV_ECM00TDI011057907309B  Ver. 001"},
     0x100},
    // Engine, UDS: the first 34 characters of the edit text.
    {"EngineUdsDuplicateGivesEarlierGroup", Engine, Uds("EV_ECM68TMP01107V907018A  Ver. 001"), 0x102},
    {"EngineUdsFirstEntry", Engine, Uds("EV_ECM00TDI011057907309B  Ver. 001"), 0x100},
    {"EngineUdsLastEntry", Engine, Uds("EV_ECM16TDI02103L906023MS Ver. 002"), 0x2FA},
    {"EngineUdsWholeEntryComparesItsListText", Engine, Uds("EV_ECM68TMP01107V907018A  Ver. 001105"), 0x102},
    {"EngineUdsShortText", Engine, Uds("EV_ECM16TDI02103L906023MS Ver. 00"), 0},
    {"EngineUdsNameWithoutVersion", Engine, Uds("EV_ECM16TDI02103L906023MS"), 0},
    {"EngineUdsWithoutSelection", Engine, Uds("EV_ECM00TDI011057907309B  Ver. 001", -1), 0},
    {"EngineNoProtocolTakesUdsRoad", Engine, Uds("EV_ECM00TDI011057907309B  Ver. 001", 0, -1), 0x100},
    {"EngineUdsIgnoresTpSelection",
     Engine,
     {kUds, 0, "03H906032HB ", 0, "EV_ECM16TDI02103L906023MS Ver. 002"},
     0x2FA},
    // Automatic transmission: TP compares the whole item text; UDS groups are reported from 256.
    {"AutoTransTpFirstEntry", AutoTrans, Tp("4A0927156AB "), 0x02},
    {"AutoTransTpVariantForm", AutoTrans, Tp("0AM300053xx "), 0x0A},
    {"AutoTransTpLastEntry", AutoTrans, Tp("02E30006xxx "), 0x06},
    {"AutoTransTpVariantLetterCaseCounts", AutoTrans, Tp("0AM300053XX "), 0},
    {"AutoTransTpLongerTextDoesNotMatch", AutoTrans, Tp("0AM300053xx 0A"), 0},
    {"AutoTransTpShorterTextDoesNotMatch", AutoTrans, Tp("0AM300053xx"), 0},
    {"AutoTransTpWithoutSelection", AutoTrans, Tp("0AM300053xx ", -1), 0},
    {"AutoTransUdsFirstEntryIsGroup256", AutoTrans, Uds("EV_TCMDL501               Ver. A02"), 256},
    {"AutoTransUdsLastEntryIsGroup266", AutoTrans, Uds("EV_TCMDQ500021            Ver. A01"), 266},
    {"AutoTransUdsUnknown", AutoTrans, Uds("EV_TCMDL501               Ver. Z99"), 0},
    {"AutoTransUdsWithoutSelection", AutoTrans, Uds("EV_TCMDL501               Ver. A02", -1), 0},
    // Central electronics: TP only.
    {"CentElectTpFirstEntry", CentElect, Tp("1K0937049   "), 0x01},
    {"CentElectTpVariantForm", CentElect, Tp("xxx937084xx "), 0x10},
    {"CentElectTpLastEntry", CentElect, Tp("xxx907087xx "), 0x10},
    {"CentElectTpShorterText", CentElect, Tp("1K0937049"), 0},
    {"CentElectUdsIsAlwaysZero", CentElect, Uds("EV_ECM00TDI011057907309B  Ver. 001"), 0},
    {"CentElectTpWithoutSelection", CentElect, {kTp, -1, "1K0937049   ", 0, "1K0937049   "}, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, EcuLookupTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Any index but 0 tried here gives the UDS label, -1 included. The initial text differs from the
// TP label in the capital P of "Part", so the two cannot be swapped.
TEST(EcuLookupLabelTest, FollowsTheProtocolIndex) {
  EXPECT_EQ(EcuLabelText(0), "Spare part number");
  EXPECT_EQ(EcuLabelText(1), "Asam Datasheet and Version");
  EXPECT_EQ(EcuLabelText(-1), "Asam Datasheet and Version");
  EXPECT_EQ(kEcuLabelInitial, "Spare Part Number");
}

TEST(EcuLookupFillTest, ListsHoldOneItemPerEntryInCatalogueOrder) {
  const struct {
    EcuUnit Unit;
    std::size_t Tp, Uds;
    CatalogueId TpId;
  } cases[] = {{Engine, 3393, 6581, CatalogueId::EngineTp},
               {AutoTrans, 227, 42, CatalogueId::AutoTransTp},
               {CentElect, 85, 0, CatalogueId::CentElectTp}};
  for (const auto& c : cases) {
    // The second round asks for the same lists again and would expose items piling up from one
    // call to the next.
    for (int fill = 0; fill < 2; ++fill) {
      const auto tp = TpListTexts(c.Unit);
      EXPECT_EQ(tp.size(), c.Tp);
      EXPECT_EQ(UdsListTexts(c.Unit).size(), c.Uds);
      const Catalogue& table = BuiltCatalogue(c.TpId);
      // Item i of the list must be entry i of the catalogue, so a position in one can be used in
      // the other.
      for (std::size_t i = 0; i < tp.size(); ++i) ASSERT_EQ(tp[i], table.ListText(i));
    }
  }
  // The duplicate stands twice, and the list texts never show the group.
  const auto engineTp = TpListTexts(Engine);
  // The text keeps its closing blank: eleven columns of number plus the separator make the twelve
  // characters that the engine lookup compares. The same text without the blank finds nothing.
  EXPECT_EQ(std::count(engineTp.begin(), engineTp.end(), "03H906032HB "), 2);
  // 26 columns of name, 5 of "Ver. " and 3 of version make 34; the group digits would start right
  // after them.
  for (auto text : UdsListTexts(Engine)) ASSERT_EQ(text.size(), 34u);
}

}  // namespace
}  // namespace catalogues
