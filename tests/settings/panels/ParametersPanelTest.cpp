/*
 * Drives the parameters panel through its controls and compares them with the record in both
 * directions. A test opens the panel with OpenParameters, then changes either a control or the
 * record itself; where the record is changed and the controls must follow, Sync(false) refills
 * them. Values go back to the record when a control changes or when the host closes the panel, and
 * both copy the screen shown. Controls without a valid selection are left out of that copy, which
 * several tests rely on.
 */
#include <QLabel>
#include <QSpinBox>
#include <ostream>

#include "tests/settings/panels/EditorFixture.h"

namespace {

class ParametersPanelTest : public EditorTest {
 protected:
  ParametersPanel& P() { return editor_->Parameters(); }

  // Opens the editor on the defaults with cluster type index cluster, then the parameters panel.
  void OpenParameters(int cluster, uint8_t activeDesktop = 0) {
    // FisType and ActiveDesktop are set after the reset so that the defaults cannot overwrite
    // them. The record numbers cluster types from one and the list from zero: index 2 is stored as
    // FisType 3.
    ClusterSettings rec{};
    ResetClusterSettings(rec);
    rec.FisType = static_cast<uint8_t>(cluster + 1);
    rec.ActiveDesktop = activeDesktop;
    OpenOn(rec);
    Main().btnNF_Parameters->click();
  }
  // Counts the visible parameter rows and checks on the way that the name list, the label and the
  // value type list of a row agree. It asks isHidden(), which reports a widget's own state, so the
  // result does not depend on whether a parent window is on screen.
  int RowsShown() {
    int rows = 0;
    for (int k = 0; k < 6; ++k) {
      const bool shown = !P().cbNF_MAPAS_PARAMETRO[k]->isHidden();
      EXPECT_EQ(shown, !P().lblNF_MAPAS_PARAMETRO[k]->isHidden());
      EXPECT_EQ(shown, !P().cbNF_MAPAS_MEDIDA[k]->isHidden());
      EXPECT_EQ(shown, P().cbNF_MAPAS_MEDIDA[k]->isEnabled());
      if (shown) {
        // At row k, rows still holds the number of rows shown before it, so the two match only
        // without a gap. With rows 0, 1 and 3 shown, k is 3 while rows is 2, and the check fails.
        EXPECT_EQ(rows, k) << "rows are shown from the first on";
      }
      rows += shown ? 1 : 0;
    }
    return rows;
  }
};

TEST_F(ParametersPanelTest, CountRulesByClusterType) {
  // Stored goes into the record and Count is what the sync must leave there. Cluster indexes 0 and
  // 2 have a count list: index 0 keeps 5 but turns 2 into 6, and index 2 turns 6 into 1. Indexes 1
  // and 3 end at 4, and 4 and 5 at 3, with the list hidden.
  const struct {
    int Cluster;
    uint8_t Stored;
    uint8_t Count;
    const char* Shown;  // null: the count list is hidden
  } cases[] = {{0, 2, 6, "6 Parameters"}, {0, 5, 5, "5 Parameters"}, {1, 6, 4, nullptr}, {3, 2, 4, nullptr},
               {2, 6, 1, "1 Parameters"}, {4, 6, 3, nullptr},        {5, 1, 3, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Cluster);
    OpenParameters(c.Cluster, 4);
    // Written after the panel is open, so the sync below is what turns this value into c.Count.
    // Screen 4 is used to show that the rule follows ActiveDesktop and is not tied to the first
    // screen.
    Record().Desktop[4].ParameterQty = c.Stored;
    P().Sync(false);
    EXPECT_EQ(Record().Desktop[4].ParameterQty, c.Count);
    EXPECT_EQ(RowsShown(), c.Count);
    if (c.Shown != nullptr) {
      EXPECT_FALSE(P().cbNF_MAPAS_NUM_PARAMETROS->isHidden());
      EXPECT_EQ(P().cbNF_MAPAS_NUM_PARAMETROS->currentText(), c.Shown);
    } else {
      EXPECT_TRUE(P().cbNF_MAPAS_NUM_PARAMETROS->isHidden());
      EXPECT_TRUE(P().lblNF_MAPAS_NUM_PARAMETROS->isHidden());
      EXPECT_EQ(P().cbNF_MAPAS_NUM_PARAMETROS->currentIndex(), -1);
    }
    host_.ClickClose(SettingsOverlay::Parameters);
  }
}

TEST_F(ParametersPanelTest, ChoosingACountStoresItAndShowsItsRows) {
  OpenParameters(0);
  Pick(P().cbNF_MAPAS_NUM_PARAMETROS, 1);
  EXPECT_EQ(Record().Desktop[0].ParameterQty, 5);
  EXPECT_EQ(RowsShown(), 5);
  host_.ClickClose(SettingsOverlay::Parameters);
  OpenParameters(2);
  // The same list position means another count here: entry 1 stored 5 for cluster index 0 and
  // stores 2 for cluster index 2.
  Pick(P().cbNF_MAPAS_NUM_PARAMETROS, 1);
  EXPECT_EQ(P().cbNF_MAPAS_NUM_PARAMETROS->currentText(), "2 Parameter");
  EXPECT_EQ(Record().Desktop[0].ParameterQty, 2);
  EXPECT_EQ(RowsShown(), 2);
}

// A picked screen is shown at once; ActiveDesktop and the screen's fields change at the next change.
TEST_F(ParametersPanelTest, PickedScreenIsShownAndStoredAtTheNextChange) {
  OpenParameters(0);
  // Goes straight into the record without a sync, so the text expected in row 2 can appear only if
  // picking the screen reads that screen's fields.
  Record().Desktop[6].ParameterType[2] = 3;
  Pick(P().cbNF_MAPA_ACTIVO, 6);
  EXPECT_EQ(P().cbNF_MAPA_ACTIVO->currentText(), "7");
  EXPECT_EQ(Record().ActiveDesktop, 0);
  EXPECT_EQ(P().cbNF_MAPAS_MEDIDA[2]->currentText(), "Maximum value");
  EXPECT_EQ(P().cbNF_MAPAS_PARAMETRO[0]->currentText(), "Coolant temperature");  // even screens: 22
  // This change copies the panel: index 6 becomes ActiveDesktop and the value type lands on screen
  // 6. Screen 0 must keep its 0, although ActiveDesktop still named it when the change came.
  Pick(P().cbNF_MAPAS_MEDIDA[1], 2);
  EXPECT_EQ(Record().ActiveDesktop, 6);
  EXPECT_EQ(Record().Desktop[6].ParameterType[1], 2);
  EXPECT_EQ(Record().Desktop[0].ParameterType[1], 0);
}

// The count rules act on the screen shown, also when the list showed another one before.
TEST_F(ParametersPanelTest, CountRulesApplyToTheScreenShown) {
  OpenParameters(0);
  // For cluster index 0 a count of 6 is valid and 1 is not. If the rule acted on the screen shown
  // before, screen 3 would keep its 1.
  Record().Desktop[0].ParameterQty = 6;
  Record().Desktop[3].ParameterQty = 1;
  Record().ActiveDesktop = 3;
  P().Sync(false);
  EXPECT_EQ(P().cbNF_MAPA_ACTIVO->currentIndex(), 3);
  EXPECT_EQ(Record().Desktop[3].ParameterQty, 6);
  EXPECT_EQ(Record().Desktop[0].ParameterQty, 6);
  EXPECT_EQ(RowsShown(), 6);
}

TEST_F(ParametersPanelTest, ScreenOutsideTheThirtyIsNeverReached) {
  // Screens run from 0 to 29, so 30 is the first index outside. The panel falls back to screen 0,
  // and the next change stores that index in place of 30.
  OpenParameters(0, 30);
  EXPECT_EQ(P().cbNF_MAPA_ACTIVO->currentIndex(), 0);
  EXPECT_FALSE(P().cbNF_MAPA_ACTIVO->isEditable());
  Pick(P().cbNF_MAPAS_MEDIDA[0], 1);
  EXPECT_EQ(Record().ActiveDesktop, 0);
  EXPECT_EQ(Record().Desktop[0].ParameterType[0], 1);
  Record().ActiveDesktop = 255;
  host_.ClickClose(SettingsOverlay::Parameters);  // copies the screen shown
  EXPECT_EQ(Record().ActiveDesktop, 0);
}

TEST_F(ParametersPanelTest, NamesAndValueTypesByTheirLists) {
  OpenParameters(0);
  QComboBox* names = P().cbNF_MAPAS_PARAMETRO[1];
  EXPECT_EQ(names->currentText(), "Coolant temperature");
  EXPECT_GE(names->currentIndex(), 0);
  Pick(names, names->findText("Oil temperature"));
  // The unary plus passes a promoted copy, so the macro binds no reference to the field inside the
  // record.
  EXPECT_EQ(+Record().Desktop[0].Parameter[1], 19);

  // A stored parameter the control units do not offer: its name without a selection, not copied.
  Record().Desktop[0].Parameter[2] = 150;
  Record().Desktop[0].ParameterType[3] = 5;
  P().Sync(false);
  EXPECT_EQ(P().cbNF_MAPAS_PARAMETRO[2]->currentText(), "D.P.F. Time driven since last regeneration");
  EXPECT_EQ(P().cbNF_MAPAS_PARAMETRO[2]->currentIndex(), -1);
  EXPECT_EQ(P().cbNF_MAPAS_MEDIDA[3]->currentIndex(), -1);
  // Picking in row 0 triggers a copy of the panel. Rows 2 and 3 have no selection, index -1, so
  // their stored 150 and 5 must survive it.
  Pick(P().cbNF_MAPAS_MEDIDA[0], 3);
  EXPECT_EQ(+Record().Desktop[0].Parameter[2], 150);
  EXPECT_EQ(Record().Desktop[0].ParameterType[3], 5);
  EXPECT_EQ(Record().Desktop[0].ParameterType[0], 3);

  // A typed name is matched ignoring case.
  QComboBox* first = P().cbNF_MAPAS_PARAMETRO[0];
  // Selecting the old text lets the typed name replace it. The match must reach the record with
  // the last key, without Enter or a loss of focus.
  Focus(first);
  first->lineEdit()->selectAll();
  QTest::keyClicks(first->lineEdit(), "engine rpm");
  EXPECT_EQ(first->currentIndex(), first->findText("Engine RPM"));
  EXPECT_EQ(+Record().Desktop[0].Parameter[0], 2);
}

TEST_F(ParametersPanelTest, ScreenCountFromTheSpin) {
  OpenParameters(0);
  EXPECT_EQ(P().CSpinNF_NUM_ESCRITORIOS->value(), 5);
  P().CSpinNF_NUM_ESCRITORIOS->setValue(12);
  EXPECT_EQ(Record().DesktopQty, 12);
  Record().DesktopQty = 0;  // a blank box: the spin shows its minimum and a copy stores it
  P().Sync(false);
  EXPECT_EQ(P().CSpinNF_NUM_ESCRITORIOS->value(), 1);
  host_.ClickClose(SettingsOverlay::Parameters);
  EXPECT_EQ(Record().DesktopQty, 1);
  // Closing the sub-panel brings the main settings panel back, so the host's last shown and last
  // closed overlays differ.
  EXPECT_EQ(host_.shown.back(), SettingsOverlay::Settings);
  EXPECT_EQ(host_.closed.back(), SettingsOverlay::Parameters);
}

// The screen count the record holds is shown by the spin (1..30) and stored back unchanged when the
// panel closes; counts the spin cannot show come back as its nearest bound.
struct ScreenCountCase {
  const char* Name;
  uint8_t Stored;
  int Shown;
  uint8_t AfterClose;
};

// Test output names the case, not its bytes.
void PrintTo(const ScreenCountCase& c, std::ostream* os) {
  *os << c.Name;
}

class ScreenCountTest : public ParametersPanelTest, public ::testing::WithParamInterface<ScreenCountCase> {};

TEST_P(ScreenCountTest, TheSpinShowsTheRecordsCountAndTheCloseKeepsIt) {
  const ScreenCountCase& c = GetParam();
  OpenParameters(0);
  // Set after opening, as the panel starts from the defaults with a count of 5; the sync then
  // brings the case's value into the spin.
  Record().DesktopQty = c.Stored;
  P().Sync(false);
  EXPECT_EQ(P().CSpinNF_NUM_ESCRITORIOS->value(), c.Shown);
  host_.ClickClose(SettingsOverlay::Parameters);
  EXPECT_EQ(Record().DesktopQty, c.AfterClose);
}

// The lambda supplies the last part of the test name. GoogleTest accepts letters, digits and
// underscores there and needs the names to be unique, which a new case must respect.
INSTANTIATE_TEST_SUITE_P(Counts, ScreenCountTest,
                         ::testing::Values(ScreenCountCase{"One", 1, 1, 1}, ScreenCountCase{"Five", 5, 5, 5},
                                           ScreenCountCase{"TwentyNine", 29, 29, 29},
                                           ScreenCountCase{"Thirty", 30, 30, 30},
                                           ScreenCountCase{"ZeroShowsTheLeast", 0, 1, 1},
                                           ScreenCountCase{"AboveThirtyShowsTheMost", 200, 30, 30}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
