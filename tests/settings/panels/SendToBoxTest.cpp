/*
 * Takes settings from edits in the panels to a simulated box and back. Attach connects a box by
 * product code and firmware text, and btEditSettingsClick then decides whether the editor keeps
 * the box's settings or opens on the defaults, and whether Send is offered. Send starts the write;
 * its success message comes later, from SettingsWritten. Messages go to two places, the settings
 * log read by LogLines and the host's log with a level and code, and the tests check both.
 */
#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <vector>

#include "tests/settings/panels/BoxFixture.h"
#include "tests/settings/panels/BoxMapEffects.h"

namespace {

using catalogues::EcuUnit;

class SendToBoxTest : public BoxEditorTest {
 protected:
  // A user's edits on each of the four panels, through their controls.
  void EditOnEveryPanel() {
    MainSettingsPanel::Unit& engine = Main().UnitOf(EcuUnit::Engine);
    MainSettingsPanel::Unit& trans = Main().UnitOf(EcuUnit::AutoTrans);
    MainSettingsPanel::Unit& cent = Main().UnitOf(EcuUnit::CentElect);
    Pick(Main().cbNF_TIPO_FIS, 1);
    Pick(engine.Protocol, 1);
    // The row is looked up after the protocol is picked, so the index belongs to the list as it
    // stands then. findText matches the whole text exactly by default, so the double blank here
    // and the trailing blanks below are part of the key; a miss would give -1.
    Pick(engine.Uds, engine.Uds->findText("EV_ECM68TMP01107V907018A  Ver. 001"));
    Pick(trans.Tp, trans.Tp->findText("0AM300053xx "));
    Pick(cent.Tp, cent.Tp->findText("1K0937049   "));

    Main().btnNF_Parameters->click();
    ParametersPanel& p = editor_->Parameters();
    p.CSpinNF_NUM_ESCRITORIOS->setValue(9);
    // Picked before the row edits, so that they land on screen 2; the first of them also stores
    // the new ActiveDesktop.
    Pick(p.cbNF_MAPA_ACTIVO, 2);
    Pick(p.cbNF_MAPAS_PARAMETRO[0], p.cbNF_MAPAS_PARAMETRO[0]->findText("Battery Voltage"));
    Pick(p.cbNF_MAPAS_MEDIDA[1], 3);
    host_.ClickClose(SettingsOverlay::Parameters);

    Main().btnNF_Configuration->click();
    ConfigurationPanel& c = editor_->Configuration();
    Pick(c.cbNF_BOOST_MODE, 2);
    Focus(c.tbNF_TORQUE_STOCK);
    c.tbNF_TORQUE_STOCK->selectAll();
    QTest::keyClicks(c.tbNF_TORQUE_STOCK, "420");
    c.cbNF_INFO_CAMBIO_MAPA->click();
    host_.ClickClose(SettingsOverlay::Configuration);

    Main().btnNF_Comfort->click();
    ComfortPanel& k = editor_->Comfort();
    k.cbNF_PANT_PARK->click();
    k.tbNF_EMUL_CLIMA_TIME->setText("12");
    // The list position is not the stored value: index 3 is expected in the record as BlinkersMode
    // 6.
    k.cbNF_INTERMITENTES_MODO->setCurrentIndex(3);
    k.tbNF_ESPEJOS_POS_SWITCH_R_MEM->setText("1");
    k.tbNF_ESPEJOS_POSICIONES_VALOR[0]->setText("7F");
    k.tbNF_ESPEJOS_POSICIONES_TIME[0]->setText("1F4");
    host_.ClickClose(SettingsOverlay::Comfort);
  }
};

TEST_F(SendToBoxTest, EditedSettingsReadBackFromTheBox) {
  Attach("NF04", "0.3.3b12");
  editor_->btEditSettingsClick();
  EXPECT_EQ(LogLines(), QStringList{"Data read from box"});
  ASSERT_FALSE(editor_->btnNF_SEND->isHidden());
  EditOnEveryPanel();
  // A copy, because the record is wiped further down, before the box is read back.
  const ClusterSettings sent = Record();
  // The edits reached the record.
  EXPECT_EQ(sent.FisType, 2);
  EXPECT_EQ(+sent.Ecu[1].Type, 0x102);
  EXPECT_EQ(+sent.Ecu[3].Type, 0x0A);
  EXPECT_EQ(+sent.Ecu[4].Type, 0x01);
  EXPECT_EQ(sent.DesktopQty, 9);
  EXPECT_EQ(sent.ActiveDesktop, 2);
  EXPECT_EQ(+sent.Desktop[2].Parameter[0], 17);
  EXPECT_EQ(sent.Desktop[2].ParameterType[1], 3);
  EXPECT_EQ(sent.BoostOptions, 2);
  EXPECT_EQ(+sent.TorqueStock, 420);
  EXPECT_EQ(sent.DesktopInfo, 0);
  EXPECT_EQ(sent.ParktronicFis, 1);
  EXPECT_EQ(sent.ClimatronicOpsEmulationTime, 12);
  EXPECT_EQ(sent.BlinkersMode, 6);
  EXPECT_EQ(sent.MirrorsConfigured, 1);

  editor_->btnNF_SEND->click();
  EXPECT_EQ(host_.started, std::vector<int>{boxlink::OpWriteSettings});
  EXPECT_EQ(LogLines().back(), "Writing settings to box");
  // The click alone must not report success; that message is due only once the write has ended.
  EXPECT_TRUE(host_.log.empty());
  // Starts with all bits set, so the check for cleared target bits cannot pass on a value
  // GetOptions never wrote. The two-target test starts from 0 for the same reason.
  uint8_t options = 0xFF;
  ASSERT_EQ(0, bl_->GetOptions(&options));
  EXPECT_EQ(options & boxlink::BothTargets, 0);
  editor_->SettingsWritten();  // the window's callback on the write's end
  ASSERT_EQ(host_.log.size(), 1u);
  EXPECT_EQ(host_.log[0].Text, "Settings written successfully");
  EXPECT_EQ(host_.log[0].Level, 3);

  // Emptying the record first makes sure that what is compared came from the box. The comparison
  // covers the whole struct bytewise, against the record as AfterTheBox says it returns, not
  // against sent itself.
  Record() = ClusterSettings{};
  ReadBox();
  const ClusterSettings expected = AfterTheBox(sent);
  EXPECT_EQ(std::memcmp(&Record(), &expected, sizeof(expected)), 0);
  // Shown again, the record is the one edited: the data sheet is found and its group looked up.
  editor_->SyncSettingsPanel(false);
  EXPECT_EQ(+Record().Ecu[1].Type, 0x102);
  EXPECT_EQ(Main().UnitOf(EcuUnit::Engine).Status->text(), "Engine Ecu supported");
}

// Send on a two-target box goes to both targets. What the box link writes into the blocks is its own
// map for the product; for this family it has none (see the box link's settings write).
TEST_F(SendToBoxTest, TwoTargetBoxGetsTheRecordOnBothTargets) {
  Attach("NF03", "1.3.2b1");
  editor_->btEditSettingsClick();  // not editable: the defaults, and no Send from here
  EXPECT_TRUE(editor_->btnNF_SEND->isHidden());
  // The window offers Send to a send-capable box after its read.
  editor_->btnNF_SEND->setEnabled(true);
  editor_->btnNF_SEND->show();
  // Drops the reports received while the editor opened, so the counts below belong to this Send.
  box_->ClearReceived();
  editor_->btnNF_SEND->click();
  EXPECT_TRUE(host_.log.empty());
  EXPECT_EQ(bl_->SettingsStatus, 1);
  uint8_t options = 0;
  ASSERT_EQ(0, bl_->GetOptions(&options));
  EXPECT_NE(options & boxlink::BothTargets, 0);
  // Indexed by the report's target. Both targets must see one erase and the same number of
  // packets, and the first count must be above zero, since two empty transfers would also be
  // equal.
  int erased[2] = {0, 0};
  int packets[2] = {0, 0};
  for (const boxsim::ReceivedReport& r : box_->Received()) {
    if (r.Command == 0x09) ++erased[r.Target];
    if (r.Command == 0x10) ++packets[r.Target];
  }
  EXPECT_EQ(erased[0], 1);
  EXPECT_EQ(erased[1], 1);
  EXPECT_GT(packets[0], 0);
  EXPECT_EQ(packets[0], packets[1]);
  for (int target : {0, 1}) {
    BootLoaderField written;
    // The target number is added to the selector, so the fields are read back once for target 0
    // and once for target 1.
    ASSERT_EQ(0, bl_->GetField(boxlink::SelectWriteFields + target, &written));
    EXPECT_EQ(std::memcmp(&written.ClusterSettings, &Record(), sizeof(ClusterSettings)), 0) << target;
    EXPECT_EQ(written.ProductCode, "NF03");
  }
}

TEST_F(SendToBoxTest, BoxGoneAtSendIsReported) {
  Attach("NF04", "0.3.3b12");
  editor_->btEditSettingsClick();
  // The box goes after the editor has opened, so Send is still on offer and the failure shows up
  // in the write itself. It is logged with level 1 and a nonzero code, where a success has level
  // 3.
  box_->Vanish();
  editor_->btnNF_SEND->click();
  ASSERT_EQ(host_.log.size(), 1u);
  EXPECT_EQ(host_.log[0].Level, 1);
  EXPECT_EQ(host_.log[0].Text, "Could not write settings to box");
  EXPECT_NE(host_.log[0].Code, 0u);
  EXPECT_TRUE(LogLines().back().startsWith("Could not write settings to box ["));
}

// "0.3.3" decodes to 3300: the box that gets the button also gets its settings and Send.
TEST_F(SendToBoxTest, ShortVersionTextAtTheLimitIsEditable) {
  Attach("NF05", "0.3.3");
  // A marker: 77 survives if the editor opens on the box's settings and becomes 0 if it opens on
  // the defaults.
  Record().TorqueStock = 77;
  editor_->btEditSettingsClick();
  EXPECT_EQ(LogLines(), QStringList{"Data read from box"});
  EXPECT_FALSE(editor_->btnNF_SEND->isHidden());
  EXPECT_EQ(+Record().TorqueStock, 77);
}

TEST_F(SendToBoxTest, OutOfDateToolShowsTheBoxWithoutSend) {
  Attach("NF04", "0.3.3b12");
  // An outdated tool takes away Send but not the view: the box's record stays, and the log gives
  // the reason below the read message.
  host_.outOfDate = true;
  Record().TorqueStock = 77;
  editor_->btEditSettingsClick();
  EXPECT_EQ(LogLines(), (QStringList{"Data read from box", "Could not write settings to box",
                                     "Outdated updater software version"}));
  EXPECT_TRUE(editor_->btnNF_SEND->isHidden());
  EXPECT_EQ(+Record().TorqueStock, 77);
}

TEST_F(SendToBoxTest, OlderFirmwareOpensOnTheDefaults) {
  // 3 thousands, 2 hundreds and 99 make 3299, one short of the 3300 that is still editable. The
  // editor then opens on the defaults and logs nothing.
  Attach("NF04", "0.3.2b99");
  Record().TorqueStock = 77;
  editor_->btEditSettingsClick();
  EXPECT_TRUE(LogLines().isEmpty());
  EXPECT_TRUE(editor_->btnNF_SEND->isHidden());
  EXPECT_EQ(+Record().TorqueStock, 0);
}

}  // namespace
