#include <QAbstractItemView>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <vector>

#include "catalogues/ParameterNames.h"
#include "settings/EcuUnitRules.h"
#include "settings/MainPanelRules.h"
#include "settings/panels/ControlText.h"
#include "settings/panels/EditableList.h"
#include "tests/settings/panels/EditorFixture.h"

namespace {

using catalogues::EcuUnit;

class MainPanelTest : public EditorTest {
 protected:
  MainSettingsPanel::Unit& U(EcuUnit unit) { return Main().UnitOf(unit); }
  QStringList ListItems(QComboBox* list) const {
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i));
    return items;
  }
  // The names the six parameter lists must offer for the record's control units.
  QStringList OfferedNames() const {
    QStringList names;
    std::string name;
    for (int n : ParameterListOffer(device_.ClusterSettings)) {
      catalogues::LookupParameterName(0, n, name, nullptr, "0");
      names.push_back(QString::fromLatin1(name.c_str()));
    }
    return names;
  }
  void ExpectParameterListsFollowTheRecord() {
    const QStringList expected = OfferedNames();
    for (QComboBox* list : editor_->Parameters().cbNF_MAPAS_PARAMETRO) ASSERT_EQ(ListItems(list), expected);
  }
};

TEST_F(MainPanelTest, ListsAtStartHoldTheCataloguesSortedWithoutSelection) {
  const struct {
    QComboBox* List;
    int Count;
  } lists[] = {{U(EcuUnit::Engine).Tp, 3393},   {U(EcuUnit::Engine).Uds, 6581},
               {U(EcuUnit::AutoTrans).Tp, 227}, {U(EcuUnit::AutoTrans).Uds, 42},
               {U(EcuUnit::CentElect).Tp, 85},  {U(EcuUnit::CentElect).Uds, 0}};
  for (const auto& l : lists) {
    ASSERT_EQ(l.List->count(), l.Count) << Text(l.List->objectName());
    EXPECT_EQ(l.List->currentIndex(), -1);
    EXPECT_EQ(l.List->currentText(), QString());
    const QStringList items = ListItems(l.List);
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const QString& a, const QString& b) {
      return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
  }
  for (const MainSettingsPanel::Unit& unit : Main().Units)
    EXPECT_EQ(unit.Caption->text(), "Spare part number");
  EXPECT_EQ(Main().UnitOf(EcuUnit::Engine).Caption->objectName(), "lbl_NF_ECU_ENGINE_SPARE_PART");
}

// Opened, each control-unit list is as wide as its widest item: no item is elided, although the
// data-sheet names are wider than their box ("EV_ECM00CN...N Ver. 006" could not be told apart).
TEST_F(MainPanelTest, EveryControlUnitListOpensAsWideAsItsWidestItem) {
  const struct {
    QComboBox* List;
    bool WiderThanTheBox;
  } lists[] = {{U(EcuUnit::Engine).Uds, true},
               {U(EcuUnit::AutoTrans).Uds, true},
               {U(EcuUnit::Engine).Tp, false},
               {U(EcuUnit::AutoTrans).Tp, false},
               {U(EcuUnit::CentElect).Tp, false}};
  editor_->btEditSettingsClick();
  for (const auto& l : lists) {
    SCOPED_TRACE(Text(l.List->objectName()));
    SetOffered(l.List, true);
    l.List->showPopup();
    QAbstractItemView* view = l.List->view();
    ASSERT_TRUE(view->isVisible());
    // The room an item's text has: the viewport less the delegate's text margins on both sides.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int room = view->viewport()->width() - 2 * margin;
    const QFontMetrics metrics(view->font());
    int widest = 0;
    for (int i = 0; i < l.List->count(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(l.List->itemText(i)));
    EXPECT_GE(room, widest);
    if (l.WiderThanTheBox) {
      EXPECT_GT(view->width(), l.List->width());
    }
    l.List->hidePopup();
  }
  // A list filled anew is measured anew when it opens.
  QComboBox* list = U(EcuUnit::Engine).Uds;
  const QString longer = QString(60, QLatin1Char('W'));
  SetListItems(list, QStringList{QStringLiteral("A"), longer});
  list->showPopup();
  EXPECT_GE(list->view()->viewport()->width(), QFontMetrics(list->view()->font()).horizontalAdvance(longer));
  list->hidePopup();
}

TEST_F(MainPanelTest, NoBoxOpensOnTheDefaultsWithoutSendAndWithoutLog) {
  Record().FisType = 5;
  Record().TorqueStock = 123;
  editor_->btEditSettingsClick();
  EXPECT_EQ(+Record().TorqueStock, 0);  // the defaults replaced the last box's settings
  EXPECT_EQ(Main().cbNF_TIPO_FIS->currentText(), "(NF04) Red Dot Cluster");
  EXPECT_EQ(Main().tbNF_DATA_VERSION_PIC->text(), "1.6.6b4");
  EXPECT_TRUE(editor_->btnNF_SEND->isHidden());
  EXPECT_FALSE(editor_->btnNF_SEND->isEnabled());
  EXPECT_FALSE(Main().btnNF_Comfort->isHidden());
  EXPECT_TRUE(LogLines().isEmpty());
  EXPECT_TRUE(host_.log.empty());
  EXPECT_EQ(host_.shown, std::vector<SettingsOverlay>{SettingsOverlay::Settings});
  for (const MainSettingsPanel::Unit& unit : Main().Units) {
    EXPECT_EQ(unit.Status->text(), "No data");
    EXPECT_TRUE(unit.Uds->isHidden());
    EXPECT_FALSE(unit.Tp->isHidden());
  }
  ExpectParameterListsFollowTheRecord();
}

TEST_F(MainPanelTest, ClusterTypeFillRules) {
  ClusterSettings rec{};
  ResetClusterSettings(rec);
  rec.FisType = 0;
  rec.SwVer = 0xFFFFFFFF;
  OpenOn(rec);
  EXPECT_EQ(Record().FisType, 1);
  EXPECT_EQ(+Record().SwVer, 3200u);
  EXPECT_EQ(Main().tbNF_DATA_VERSION_PIC->text(), "3.2.00");
  EXPECT_FALSE(Main().btnNF_Comfort->isHidden());

  Record().FisType = 4;
  editor_->SyncSettingsPanel(false);
  EXPECT_EQ(Main().cbNF_TIPO_FIS->currentText(), "(NF05) MQB FIS Cluster");
  EXPECT_TRUE(Main().btnNF_Comfort->isHidden());

  // A cluster type beyond the list: no selection, and every change handler does nothing.
  Record().FisType = 9;
  editor_->SyncSettingsPanel(false);
  EXPECT_EQ(Main().cbNF_TIPO_FIS->currentIndex(), -1);
  EXPECT_TRUE(Main().btnNF_Comfort->isHidden());
  const ClusterSettings before = Record();
  Pick(U(EcuUnit::Engine).Tp, 5);
  EXPECT_EQ(std::memcmp(&before, &Record(), sizeof(before)), 0);
}

TEST_F(MainPanelTest, PickingTheClusterTypeStoresIt) {
  editor_->btEditSettingsClick();
  Pick(Main().cbNF_TIPO_FIS, 3);
  EXPECT_EQ(Record().FisType, 4);
  EXPECT_TRUE(Main().btnNF_Comfort->isHidden());
  ExpectParameterListsFollowTheRecord();
}

TEST_F(MainPanelTest, EngineTpPickGivesTheEarlierGroup) {
  editor_->btEditSettingsClick();
  QComboBox* tp = U(EcuUnit::Engine).Tp;
  const int item = tp->findText("03H906032HB ");
  ASSERT_GE(item, 0);
  Pick(tp, item);
  const EcuSelection& engine = Record().Ecu[1];
  EXPECT_EQ(engine.Protocol, 1);
  EXPECT_EQ(std::string(engine.SparePartNo, 12), "03H906032HB ");
  EXPECT_EQ(+engine.Type, 0x0D);
  EXPECT_EQ(U(EcuUnit::Engine).Status->text(), "Engine Ecu supported");
  EXPECT_TRUE(U(EcuUnit::Engine).Status->styleSheet().contains("#008000"));
  EXPECT_EQ(tp->currentIndex(), item);
  ExpectParameterListsFollowTheRecord();
}

// A data-sheet pick stays matched through the fills that follow: the item's name is found again, its
// whole text stays in the edit, and the group is looked up again.
TEST_F(MainPanelTest, EngineUdsPickStaysMatched) {
  editor_->btEditSettingsClick();
  MainSettingsPanel::Unit& engine = U(EcuUnit::Engine);
  Pick(engine.Protocol, 1);
  EXPECT_FALSE(engine.Uds->isHidden());
  EXPECT_TRUE(engine.Tp->isHidden());
  EXPECT_EQ(engine.Caption->text(), "Asam Datasheet and Version");
  const QString item = "EV_ECM68TMP01107V907018A  Ver. 001";
  Pick(engine.Uds, engine.Uds->findText(item));
  EXPECT_EQ(Record().Ecu[1].Protocol, 3);
  EXPECT_EQ(std::string(Record().Ecu[1].Asam, 25), "EV_ECM68TMP01107V907018A ");
  EXPECT_EQ(+Record().Ecu[1].Type, 0x102);
  EXPECT_EQ(engine.Uds->currentText(), item);
  EXPECT_EQ(engine.Status->text(), "Engine Ecu supported");

  Record().Ecu[1].Type = 0;  // as a box read back could leave it
  editor_->SyncSettingsPanel(false);
  EXPECT_EQ(engine.Uds->currentText(), item);
  EXPECT_EQ(engine.Uds->currentIndex(), engine.Uds->findText(item));
  EXPECT_EQ(+Record().Ecu[1].Type, 0x102);
  EXPECT_EQ(engine.Status->text(), "Engine Ecu supported");
  ExpectParameterListsFollowTheRecord();
}

// With no engine found and a transmission found, each change rebuilds the lists to the same offer.
TEST_F(MainPanelTest, ParameterListsDoNotGrowWithRepeatedChanges) {
  editor_->btEditSettingsClick();
  MainSettingsPanel::Unit& trans = U(EcuUnit::AutoTrans);
  Pick(trans.Protocol, 1);
  Pick(trans.Uds, trans.Uds->findText("EV_TCMDQ500021            Ver. A01"));
  EXPECT_EQ(+Record().Ecu[3].Type, 266);
  const int count = editor_->Parameters().cbNF_MAPAS_PARAMETRO[0]->count();
  for (int i = 0; i < 3; ++i) Pick(Main().cbNF_TIPO_FIS, 0);
  Pick(U(EcuUnit::Engine).Tp, -1);
  EXPECT_EQ(editor_->Parameters().cbNF_MAPAS_PARAMETRO[0]->count(), count);
  ExpectParameterListsFollowTheRecord();
  EXPECT_EQ(editor_->Parameters().cbNF_MAPAS_PARAMETRO[5]->itemText(count - 1),
            "Auto Trans. Input speed shaft 2");
}

TEST_F(MainPanelTest, TransmissionNumberTakesItsListedVariantForm) {
  ClusterSettings rec{};
  ResetClusterSettings(rec);
  rec.Ecu[3].Protocol = 1;
  std::memcpy(rec.Ecu[3].SparePartNo, "0AM300053AB ", 12);
  rec.Ecu[4].Protocol = 1;
  std::memcpy(rec.Ecu[4].SparePartNo, "ZZZ999999AB ", 12);
  rec.Ecu[4].Type = 7;
  OpenOn(rec);
  EXPECT_EQ(std::string(Record().Ecu[3].SparePartNo, 12), "0AM300053xx ");
  EXPECT_EQ(U(EcuUnit::AutoTrans).Tp->currentText(), "0AM300053xx ");
  EXPECT_EQ(U(EcuUnit::AutoTrans).Tp->currentIndex(), U(EcuUnit::AutoTrans).Tp->findText("0AM300053xx "));
  EXPECT_EQ(+Record().Ecu[3].Type, 0x0A);
  EXPECT_EQ(U(EcuUnit::AutoTrans).Status->text(), "Auto Trans. Ecu supported");
  // Nothing listed: the stored number and its group stay.
  EXPECT_EQ(std::string(Record().Ecu[4].SparePartNo, 12), "ZZZ999999AB ");
  EXPECT_EQ(+Record().Ecu[4].Type, 7);
  EXPECT_EQ(U(EcuUnit::CentElect).Status->text(), "Cent. Elect. Ecu unsupported");
  EXPECT_TRUE(U(EcuUnit::CentElect).Status->styleSheet().contains("#FF0000"));
}

TEST_F(MainPanelTest, TypingIsLimitedAndKeptWhileTheListHasTheFocus) {
  editor_->btEditSettingsClick();
  QComboBox* tp = U(EcuUnit::AutoTrans).Tp;
  Focus(tp);
  QTest::keyClicks(tp->lineEdit(), "0am300053xx 0A");  // 11 characters at most are typed
  EXPECT_EQ(tp->currentText(), "0am300053xx");
  // The typed number is not listed, its "xx " form is: the record takes that form and its group, but
  // the text typed so far and the list's selection stay while the user types.
  EXPECT_EQ(std::string(Record().Ecu[3].SparePartNo, 12), "0am300053xx ");
  EXPECT_EQ(+Record().Ecu[3].Type, 0x0A);
  EXPECT_EQ(tp->currentIndex(), -1);
  QTest::keyClick(tp->lineEdit(), Qt::Key_Space);  // blocked by the limit
  EXPECT_EQ(tp->currentText(), "0am300053xx");
  // Leaving the list shows the record.
  Focus(Main().cbNF_TIPO_FIS);
  EXPECT_EQ(tp->currentText(), "0am300053xx ");
  EXPECT_EQ(tp->currentIndex(), tp->findText("0AM300053xx "));

  // A text set by the program is not cut: the 12-character item fits the 11-character edit.
  Pick(tp, tp->findText("0AM300053xx "));
  EXPECT_EQ(tp->currentText(), "0AM300053xx ");
  EXPECT_EQ(std::string(Record().Ecu[3].SparePartNo, 12), "0AM300053xx ");
  EXPECT_EQ(+Record().Ecu[3].Type, 0x0A);
}

TEST_F(MainPanelTest, EightBitTextsSurviveFillAndCopy) {
  ClusterSettings rec{};
  ResetClusterSettings(rec);
  rec.Ecu[1].Protocol = 1;
  std::memcpy(rec.Ecu[1].SparePartNo,
              "\xe9\xff"
              "ABCDEFGHIJ",
              12);
  OpenOn(rec);
  EXPECT_EQ(U(EcuUnit::Engine).Tp->currentText(), QString::fromLatin1("\xe9\xff"
                                                                      "ABCDEFGHIJ"));
  Pick(Main().cbNF_TIPO_FIS, 1);  // a copy of every unit
  EXPECT_EQ(std::string(Record().Ecu[1].SparePartNo, 12),
            "\xe9\xff"
            "ABCDEFGHIJ");
}

// While the tool is out of date, Send stays hidden after every fill and every copy.
TEST_F(MainPanelTest, OutOfDateHidesSendAfterEveryFillAndCopy) {
  host_.outOfDate = true;
  editor_->btnNF_SEND->setEnabled(true);
  editor_->btnNF_SEND->show();
  editor_->SyncSettingsPanel(false);
  EXPECT_TRUE(editor_->btnNF_SEND->isHidden());
  editor_->btnNF_SEND->show();
  editor_->btnNF_SEND->setEnabled(true);
  Main().cbNF_TIPO_FIS->setCurrentIndex(0);
  Main().Sync(true);
  EXPECT_TRUE(editor_->btnNF_SEND->isHidden());
  EXPECT_FALSE(editor_->btnNF_SEND->isEnabled());
}

}  // namespace
