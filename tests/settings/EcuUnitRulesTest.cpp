#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalogues/EcuLookup.h"
#include "settings/EcuUnitRules.h"
#include "settings/FieldText.h"

namespace {

using catalogues::EcuUnit;

// The unit's lists as the panel holds them: the catalogue texts, sorted.
struct UnitLists {
  explicit UnitLists(EcuUnit unit) : Tp(catalogues::TpListTexts(unit)), Uds(catalogues::UdsListTexts(unit)) {}
  EcuItemList Tp;
  EcuItemList Uds;
};

EcuSelection TpSlot(const char* number, int16_t type = 0) {
  EcuSelection slot{};
  slot.Protocol = 1;
  slot.Type = type;
  SetFixedFieldText(slot.SparePartNo, sizeof(slot.SparePartNo), number);
  return slot;
}

EcuSelection UdsSlot(std::string_view name, int16_t type = 0) {
  EcuSelection slot{};
  slot.Protocol = 3;
  slot.Type = type;
  SetFixedFieldText(slot.Asam, sizeof(slot.Asam), name);
  return slot;
}

std::string Number(const EcuSelection& slot) {
  return std::string(slot.SparePartNo, sizeof(slot.SparePartNo));
}

struct TpFillCase {
  const char* Name;
  EcuUnit Unit;
  const char* Stored;
  std::string RecordAfter;  // all 12 bytes
  std::string Shown;        // the TP list's text afterwards
  bool Supported;
  int16_t Type;  // Type afterwards (kept at 77 without a match)
  const char* Status;
};

class TpFillTest : public ::testing::TestWithParam<TpFillCase> {};

TEST_P(TpFillTest, ShowsAndCorrects) {
  const TpFillCase& c = GetParam();
  const UnitLists lists(c.Unit);
  EcuSelection slot = TpSlot(c.Stored, 77);
  const EcuUnitView view = FillEcuUnit(c.Unit, slot, lists.Tp, lists.Uds, EcuUnitControls{});
  EXPECT_EQ(view.ProtocolIndex, 0);
  EXPECT_EQ(view.Caption, "Spare part number");
  EXPECT_EQ(Number(slot), c.RecordAfter);
  ASSERT_TRUE(view.Text.has_value());
  EXPECT_EQ(*view.Text, c.Shown);
  ASSERT_TRUE(view.Selection.has_value());
  EXPECT_EQ(*view.Selection, lists.Tp.FindIgnoringCase(c.Shown));
  EXPECT_EQ(view.UnitIndex, *view.Selection);
  EXPECT_EQ(view.Supported, c.Supported);
  EXPECT_EQ(+slot.Type, c.Type);
  EXPECT_EQ(view.Status, c.Status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TpFillTest,
    ::testing::Values(
        TpFillCase{"EngineEarlierOfTwoGroups", EcuUnit::Engine, "03H906032HB ", "03H906032HB ",
                   "03H906032HB ", true, 0x0D, "Engine Ecu supported"},
        // The selection is found ignoring case; its group is that of the item.
        TpFillCase{"EngineOtherCase", EcuUnit::Engine, "09A906626FS ", "09A906626FS ", "09A906626FS ", true,
                   0x08, "Engine Ecu supported"},
        TpFillCase{"EngineAbsentIsNotRewritten", EcuUnit::Engine, "0AM300053AB ", "0AM300053AB ",
                   "0AM300053AB ", false, 77, "Engine Ecu unsupported"},
        TpFillCase{"AutoTransXxForm", EcuUnit::AutoTrans, "0AM300053AB ", "0AM300053xx ", "0AM300053xx ",
                   true, 0x0A, "Auto Trans. Ecu supported"},
        TpFillCase{"AutoTransXxxForm", EcuUnit::AutoTrans, "0AH927331AB ", "0AH92733xxx ", "0AH92733xxx ",
                   true, 0x04, "Auto Trans. Ecu supported"},
        // Neither form is an item: the stored number stays as it was.
        TpFillCase{"AutoTransNoFormKeepsNumber", EcuUnit::AutoTrans, "ZZZ999999AB ", "ZZZ999999AB ",
                   "ZZZ999999AB ", false, 77, "Auto Trans. Ecu unsupported"},
        TpFillCase{"CentElectNineCharactersNotRewritten", EcuUnit::CentElect, "1K0937999   ", "1K0937999   ",
                   "1K0937999   ", false, 77, "Cent. Elect. Ecu unsupported"},
        TpFillCase{"CentElectXxForm", EcuUnit::CentElect, "xxx937084AB", std::string("xxx937084xx ", 12),
                   "xxx937084xx ", true, 0x10, "Cent. Elect. Ecu supported"},
        TpFillCase{"EmptyIsNoData", EcuUnit::Engine, "", std::string(12, '\0'), "", false, 77, "No data"},
        // An unset slot read back from a box holds blanks: shown empty, "No data".
        TpFillCase{"BlanksAreNoData", EcuUnit::AutoTrans, "            ", std::string(12, ' '), "", false, 77,
                   "No data"}),
    [](const ::testing::TestParamInfo<TpFillCase>& info) { return std::string(info.param.Name); });

TEST(EcuUnitRules, FocusedTransmissionListKeepsTextAndRetrySelection) {
  const UnitLists lists(EcuUnit::AutoTrans);
  EcuSelection slot = TpSlot("0AM300053AB ");
  EcuUnitControls now;
  now.TpFocused = true;
  now.TpText = "0AM300053AB ";
  const EcuUnitView view = FillEcuUnit(EcuUnit::AutoTrans, slot, lists.Tp, lists.Uds, now);
  EXPECT_FALSE(view.Text.has_value());
  EXPECT_FALSE(view.Selection.has_value());
  EXPECT_EQ(Number(slot), "0AM300053xx ");  // the record is still corrected
  EXPECT_EQ(+slot.Type, 0x0A);

  // A stored number that is itself an item is selected also while the list has the focus.
  EcuSelection exact = TpSlot("0AM300053xx ");
  const EcuUnitView exactView = FillEcuUnit(EcuUnit::AutoTrans, exact, lists.Tp, lists.Uds, now);
  EXPECT_FALSE(exactView.Text.has_value());
  ASSERT_TRUE(exactView.Selection.has_value());
  EXPECT_EQ(*exactView.Selection, lists.Tp.FindIgnoringCase("0AM300053xx "));
}

TEST(EcuUnitRules, UdsNameIsMatchedToItsItem) {
  const UnitLists lists(EcuUnit::Engine);
  // What a copy of a picked item stores: the first 25 characters of the list text.
  const std::string item = "EV_ECM68TMP01107V907018A  Ver. 001";
  EcuSelection slot = UdsSlot(item.substr(0, 25));
  const EcuUnitView view = FillEcuUnit(EcuUnit::Engine, slot, lists.Tp, lists.Uds, EcuUnitControls{});
  EXPECT_EQ(view.ProtocolIndex, 1);
  EXPECT_EQ(view.Caption, "Asam Datasheet and Version");
  ASSERT_TRUE(view.Text.has_value());
  EXPECT_EQ(*view.Text, item);
  EXPECT_EQ(*view.Selection, lists.Uds.FindIgnoringCase(item));
  EXPECT_TRUE(view.Supported);
  EXPECT_EQ(view.Status, "Engine Ecu supported");
  EXPECT_EQ(+slot.Type, 0x102);  // the earlier of the two entries

  // A name read back from a box: blanks for NULs, other letter case.
  EcuSelection fromBox = UdsSlot("ev_ecm68tmp01107v907018a ");
  EXPECT_TRUE(FillEcuUnit(EcuUnit::Engine, fromBox, lists.Tp, lists.Uds, EcuUnitControls{}).Supported);
  EXPECT_EQ(+fromBox.Type, 0x102);
}

TEST(EcuUnitRules, UdsKeepsTheShownVersionOfTheName) {
  const UnitLists lists(EcuUnit::AutoTrans);
  const std::string second = "EV_TCMDL501               Ver. A02";
  EcuSelection slot = UdsSlot(second.substr(0, 25));
  EcuUnitControls now;
  now.ProtocolIndex = 1;
  now.UdsText = second;
  const EcuUnitView view = FillEcuUnit(EcuUnit::AutoTrans, slot, lists.Tp, lists.Uds, now);
  EXPECT_EQ(*view.Text, second);
  EXPECT_EQ(+slot.Type, 256);

  // Without that item shown, the first item of the name in list order.
  const EcuUnitView fresh = FillEcuUnit(EcuUnit::AutoTrans, slot, lists.Tp, lists.Uds, EcuUnitControls{});
  EXPECT_EQ(*fresh.Text, "EV_TCMDL501               Ver. 001");
}

TEST(EcuUnitRules, UdsWithoutMatch) {
  const UnitLists lists(EcuUnit::CentElect);  // no UDS catalogue at all
  EcuSelection slot = UdsSlot("EV_SOMETHING", 9);
  const EcuUnitView view = FillEcuUnit(EcuUnit::CentElect, slot, lists.Tp, lists.Uds, EcuUnitControls{});
  EXPECT_EQ(*view.Text, "EV_SOMETHING");
  EXPECT_EQ(*view.Selection, -1);
  EXPECT_EQ(view.Status, "Cent. Elect. Ecu unsupported");
  EXPECT_EQ(+slot.Type, 9);
  EcuSelection empty = UdsSlot("");
  EXPECT_EQ(FillEcuUnit(EcuUnit::Engine, empty, lists.Tp, lists.Uds, EcuUnitControls{}).Status, "No data");
}

TEST(EcuUnitRules, CopyStoresTextsProtocolAndGroup) {
  const UnitLists lists(EcuUnit::Engine);
  EcuSelection slot = UdsSlot("OLD NAME", 5);
  EcuUnitControls now;
  now.ProtocolIndex = 0;
  now.TpText = "03H906032HB ";
  now.TpSelection = lists.Tp.FindIgnoringCase(now.TpText);
  EXPECT_EQ(CopyEcuUnit(EcuUnit::Engine, slot, lists.Tp, lists.Uds, now), now.TpSelection);
  EXPECT_EQ(slot.Protocol, 1);
  EXPECT_EQ(Number(slot), "03H906032HB ");  // 12 characters, no NUL
  EXPECT_EQ(+slot.Type, 0x0D);
  EXPECT_EQ(FixedFieldText(slot.Asam, 25), "OLD NAME");  // the hidden list is not copied

  now.TpText = "03H906032HB";  // 11 characters: a NUL follows; no item equals it
  now.TpSelection = -1;
  EXPECT_EQ(CopyEcuUnit(EcuUnit::Engine, slot, lists.Tp, lists.Uds, now), -1);
  EXPECT_EQ(Number(slot), std::string("03H906032HB\0", 12));
  EXPECT_EQ(+slot.Type, 0x0D);  // kept without a selection

  now.ProtocolIndex = -1;  // no protocol selected: stored as UDS
  now.UdsText = "EV_ECM68TMP01107V907018A  Ver. 001";
  now.UdsSelection = lists.Uds.FindIgnoringCase(now.UdsText);
  CopyEcuUnit(EcuUnit::Engine, slot, lists.Tp, lists.Uds, now);
  EXPECT_EQ(slot.Protocol, 3);
  EXPECT_EQ(std::string(slot.Asam, 25), "EV_ECM68TMP01107V907018A ");
  EXPECT_EQ(+slot.Type, 0x102);

  now.UdsText = "AB";  // shorter: NUL-padded, no leftovers of the longer name
  now.UdsSelection = -1;
  CopyEcuUnit(EcuUnit::Engine, slot, lists.Tp, lists.Uds, now);
  EXPECT_EQ(std::string(slot.Asam, 25), std::string("AB") + std::string(23, '\0'));
}

TEST(EcuUnitRules, SlotsOfTheUnits) {
  EXPECT_EQ(EcuSlotOf(EcuUnit::Engine), 1);
  EXPECT_EQ(EcuSlotOf(EcuUnit::AutoTrans), 3);
  EXPECT_EQ(EcuSlotOf(EcuUnit::CentElect), 4);
}

}  // namespace
