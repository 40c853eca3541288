// The settings editor's roads through the whole window on the simulated box: read, "Edit Settings",
// edits on the four panels, Send, message 26, read again; the two-target box, the out-of-date tool, a
// box gone mid-write or while a panel is open; and the settings files saved, loaded and sent.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cstring>
#include <random>

#include "app/WindowPanelHost.h"
#include "app/workflow/WindowTiming.h"
#include "boxlink/BootLoader.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxsim/DemoBox.h"
#include "platform/widgets/OverlayPanel.h"
#include "settings/ClusterSettingsFile.h"
#include "settings/LedBoxSettingsFile.h"
#include "settings/panels/LedBoxPanel.h"
#include "settings/panels/SettingsEditor.h"
#include "tables/MessageTable.h"
#include "tests/app/WindowFixture.h"
#include "tests/platform-io/ScratchDir.h"
#include "tests/settings/panels/BoxMapEffects.h"

namespace {

using catalogues::EcuUnit;

constexpr int kTimeoutMs = 10000;

class SettingsScenarioTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ShortenWaits();
    box_.WriteIdentity(0, boxsim::DemoBoxIdentity());
  }

  // Another box in place of the fixture's, for the window's whole life.
  boxsim::SimulatedBox& PlugOther(const boxsim::BoxConfig& config) {
    other_ = std::make_unique<boxsim::SimulatedBox>(config);
    platform::hid::SetCurrentBackend(other_.get());
    return *other_;
  }

  // Builds the window on screen (the panels' edits need the input focus) and waits until the box
  // that is plugged in has been read.
  TBLXF& CreateWithBox(const char* productCode = "NF04") {
    TBLXF& form = Create();
    form.show();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.textBox_PID1->text() == productCode; }, kTimeoutMs));
    WaitIdle();
    return form;
  }
  void WaitIdle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->IsDeviceBusy(); }, kTimeoutMs));
  }
  // Reads the box again from the developer menu's Read, as the window reads a box it finds.
  void ReadAgain() {
    form_->Read1->trigger();
    WaitIdle();
  }
  // The record that the box holds now, as the box link decoded it at the last read.
  ClusterSettings BoxRecord() {
    BootLoaderField field;
    EXPECT_EQ(UnitBootLoader->GetField(boxlink::SelectDeviceFields + 0, &field), 0);
    return field.ClusterSettings;
  }

  SettingsEditor& Editor() { return form_->SettingsHost().Editor(); }
  MainSettingsPanel& Main() { return Editor().Main(); }
  ClusterSettings& Record() { return NivexClient::DeviceInfo.ClusterSettings; }
  QStringList SettingsLog() { return Main().LogSettings->toPlainText().split('\n', Qt::SkipEmptyParts); }
  bool LogHas(int message) const { return LogText().contains(QString::fromStdString(MessageText(message))); }

  std::unique_ptr<boxsim::SimulatedBox> other_;

  static void Pick(QComboBox* list, int index) {
    ASSERT_GE(index, 0);
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  static void Type(QLineEdit* edit, const char* text) {
    edit->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  // A user's edits on each of the four panels, through their controls (the cluster type is locked
  // for a box, as the status timer keeps it).
  void EditOnEveryPanel() {
    MainSettingsPanel::Unit& engine = Main().UnitOf(EcuUnit::Engine);
    Pick(engine.Protocol, 1);
    Pick(engine.Uds, engine.Uds->findText("EV_ECM68TMP01107V907018A  Ver. 001"));
    Pick(Main().UnitOf(EcuUnit::AutoTrans).Tp,
         Main().UnitOf(EcuUnit::AutoTrans).Tp->findText("0AM300053xx "));
    Pick(Main().UnitOf(EcuUnit::CentElect).Tp,
         Main().UnitOf(EcuUnit::CentElect).Tp->findText("1K0937049   "));

    Main().btnNF_Parameters->click();
    ParametersPanel& p = Editor().Parameters();
    p.CSpinNF_NUM_ESCRITORIOS->setValue(9);
    Pick(p.cbNF_MAPA_ACTIVO, 2);
    Pick(p.cbNF_MAPAS_PARAMETRO[0], p.cbNF_MAPAS_PARAMETRO[0]->findText("Battery Voltage"));
    Pick(p.cbNF_MAPAS_MEDIDA[1], 3);
    form_->pParameters->CloseBox()->click();

    Main().btnNF_Configuration->click();
    ConfigurationPanel& c = Editor().Configuration();
    Pick(c.cbNF_BOOST_MODE, 2);
    Type(c.tbNF_TORQUE_STOCK, "420");
    Type(c.tbNF_STR_TITULO, "MY CAR");
    c.cbNF_LECTURA_SEG_PLANO->click();
    form_->pConfiguration->CloseBox()->click();

    Main().btnNF_Comfort->click();
    ComfortPanel& k = Editor().Comfort();
    k.cbNF_PANT_PARK->click();
    Type(k.tbNF_EMUL_CLIMA_TIME, "12");
    k.cbNF_INTERMITENTES_MODO->setCurrentIndex(3);
    Type(k.tbNF_ESPEJOS_POS_SWITCH_R_MEM, "1");
    Type(k.tbNF_ESPEJOS_POSICIONES_VALOR[0], "7F");
    Type(k.tbNF_ESPEJOS_POSICIONES_TIME[0], "1F4");
    form_->pComfort->CloseBox()->click();
  }

  // Clicks Send and waits for the write's end in LogSettings.
  void SendAndWait() {
    ASSERT_FALSE(form_->btnNF_SEND->isHidden());
    form_->btnNF_SEND->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const QStringList log = SettingsLog();
          return !log.isEmpty() && log.back() != "Writing settings to box";
        },
        kTimeoutMs));
    WaitIdle();
  }
};

TEST_F(SettingsScenarioTest, EditedSettingsAreSentAndReadBackFromTheDemoBox) {
  box_.SetPresent(true);
  TBLXF& form = CreateWithBox();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.btEditSettings->isEnabled(); }, kTimeoutMs));
  EXPECT_FALSE(form.cbNF_TIPO_FIS->isEnabled()) << "the box's cluster type is locked";
  form.btEditSettings->click();
  EXPECT_EQ(SettingsLog(), QStringList{"Data read from box"});
  EditOnEveryPanel();
  EXPECT_FALSE(form.pSettings->isHidden());
  const ClusterSettings sent = Record();
  EXPECT_EQ(+sent.Ecu[1].Type, 0x102);
  EXPECT_EQ(+sent.Ecu[3].Type, 0x0A);
  EXPECT_EQ(sent.DesktopQty, 9);
  EXPECT_EQ(+sent.Desktop[2].Parameter[0], 17);
  EXPECT_EQ(+sent.TorqueStock, 420);
  EXPECT_EQ(std::string(sent.Title, 7), std::string("MY CAR\0", 7));
  EXPECT_EQ(sent.BlinkersMode, 6);
  EXPECT_EQ(sent.MirrorsConfigured, 1);

  SendAndWait();
  EXPECT_EQ(SettingsLog(),
            (QStringList{"Data read from box", "Writing settings to box", "Settings written successfully"}));
  EXPECT_TRUE(LogHas(26));

  ReadAgain();
  const ClusterSettings expected = AfterTheBox(sent);
  const ClusterSettings onTheBox = BoxRecord();
  EXPECT_EQ(std::memcmp(&onTheBox, &expected, sizeof expected), 0);
  // The read refilled the open panel: the data sheet found again, its group looked up again.
  EXPECT_EQ(+Record().Ecu[1].Type, 0x102);
  EXPECT_EQ(Main().UnitOf(EcuUnit::Engine).Status->text(), "Engine Ecu supported");
}

// The box link has no settings map for the two-target family: the editor opens on the defaults and
// nothing can be sent, so the box's settings are never overwritten with zeros.
TEST_F(SettingsScenarioTest, TheTwoTargetBoxOpensOnTheDefaultsAndIsNeverWritten) {
  boxsim::SimulatedBox& box = PlugOther(boxsim::DemoTwoTargetBoxConfig());
  for (int t : {0, 1}) box.WriteIdentity(t, boxsim::DemoTwoTargetBoxIdentity(t));
  TBLXF& form = CreateWithBox("NF03");
  EXPECT_EQ(form.textBox_fwversion2->text(), "2.0.1") << "both targets were read";
  EXPECT_TRUE(form.btnNF_SEND->isHidden()) << "no settings map: no Send after the read";
  form.tmUpdateStatusTimer(nullptr);
  EXPECT_FALSE(form.btEditSettings->isEnabled());
  // The editor's own gate agrees, also when its handler is reached another way.
  Record().TorqueStock = 55;
  form.btEditSettingsClick(nullptr);
  EXPECT_TRUE(SettingsLog().isEmpty());
  EXPECT_TRUE(form.btnNF_SEND->isHidden());
  EXPECT_EQ(+Record().TorqueStock, 0) << "the defaults";
}

TEST_F(SettingsScenarioTest, TheOutOfDateToolShowsTheBoxButNeverOffersSend) {
  box_.SetPresent(true);
  TBLXF& form = CreateWithBox();
  form.State.UpdaterOutOfDate = 1;
  Record().TorqueStock = 77;
  form.btEditSettingsClick(nullptr);
  EXPECT_EQ(SettingsLog(), (QStringList{"Data read from box", "Could not write settings to box",
                                        "Outdated updater software version"}));
  EXPECT_TRUE(form.btnNF_SEND->isHidden());
  EXPECT_EQ(+Record().TorqueStock, 77) << "the box's own settings";
  MainSettingsPanel::Unit& trans = Main().UnitOf(EcuUnit::AutoTrans);
  Pick(trans.Tp, trans.Tp->findText("0AM300053xx "));
  EXPECT_TRUE(form.btnNF_SEND->isHidden()) << "after a copy and a fill too";
}

// A write the box broke off is reported in LogSettings, where the write was announced (the window's
// log has message 10, and the box's departure empties it soon after).
TEST_F(SettingsScenarioTest, AWriteTheBoxBreaksOffIsReported) {
  box_.SetPresent(true);
  TBLXF& form = CreateWithBox();
  form.btEditSettingsClick(nullptr);
  box_.ScheduleFault(boxsim::BoxFault::Vanish, 3);
  SendAndWait();
  EXPECT_EQ(SettingsLog(), (QStringList{"Data read from box", "Writing settings to box",
                                        "Could not write settings to box"}));
}

// A box that goes while a sub-panel is open: every settings overlay closes without copying, and the
// main panel is usable again.
TEST_F(SettingsScenarioTest, AnUnpluggedBoxClosesTheSettingsOverlaysWithoutCopying) {
  box_.SetPresent(true);
  TBLXF& form = CreateWithBox();
  form.btEditSettingsClick(nullptr);
  Main().btnNF_Configuration->click();
  Editor().Configuration().tbNF_TORQUE_STOCK->setText("999");
  form.ShowPanel(form.pLumoraine, form.gPanel);
  box_.Vanish();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.lConnected->text() == "Disconnected"; }, kTimeoutMs));
  for (OverlayPanel* panel :
       {form.pSettings, form.pParameters, form.pConfiguration, form.pComfort, form.pLumoraine}) {
    EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
  }
  EXPECT_TRUE(form.gPanel->isEnabled());
  EXPECT_EQ(+Record().TorqueStock, 0);
}

// Saving from the settings panel and loading back; the same for the LED-box panel's file.
TEST_F(SettingsScenarioTest, SettingsFilesAreSavedAndLoadedFromTheirPanels) {
  box_.SetPresent(true);
  TBLXF& form = CreateWithBox();
  form.btEditSettings->click();
  Main().btnNF_Configuration->click();
  Type(Editor().Configuration().tbNF_TORQUE_STOCK, "321");
  form.pConfiguration->CloseBox()->click();
  ASSERT_EQ(+Record().TorqueStock, 321);
  const std::string bytes = settings::ClusterSettingsFile::Write(Record());

  dialogs_.AnswerFile(Path("customer").toStdString());
  Main().btnNF_Save_File->click();
  EXPECT_EQ(dialogs_.asked().back().filter, "Nivex FIS Settings (*.nfs)|*.nfs");
  EXPECT_EQ(SettingsLog().back(), "File created");
  EXPECT_EQ(platform::test::ReadFileBytes(Path("customer.nfs").toStdString()), bytes);

  Record().TorqueStock = 5;
  Record().SwVer = 33100;
  dialogs_.AnswerFile(Path("customer.nfs").toStdString());
  Main().btnNF_Load_File->click();
  EXPECT_EQ(SettingsLog().back(), "File opened");
  EXPECT_EQ(+Record().TorqueStock, 321);
  EXPECT_EQ(Main().tbNF_DATA_VERSION_PIC->text(), "1.6.6b4") << "the panel shows the loaded record";
  EXPECT_EQ(form.SaveDialog.Filter, "Nivex FIS Settings (*.nfs)|*.nfs") << "the window's own dialogs";

  LedBoxPanel& led = form.SettingsHost().LedBox();
  SetErasedBoxValues(NivexClient::DeviceInfo.LedBoxSettings);
  form.ShowPanel(form.pLumoraine, form.gPanel);
  dialogs_.AnswerFile(Path("strips").toStdString());
  led.QT02_SAVE_FILE->click();
  EXPECT_EQ(SettingsLog().back(), "File created");
  NivexClient::DeviceInfo.LedBoxSettings.TiraLed[0].CanId = 1;
  led.Sync(false);
  dialogs_.AnswerFile(Path("strips.qlc").toStdString());
  led.QT02_LOAD_FILE->click();
  EXPECT_EQ(SettingsLog().back(), "File opened");
  EXPECT_EQ(+NivexClient::DeviceInfo.LedBoxSettings.TiraLed[0].CanId, 2047u);
  EXPECT_EQ(led.QT02_OUT_ID[0]->text(), "000007FF");
}

// A customer's settings kept as a file, loaded over whatever the record held and sent: the box holds
// the saved settings.
TEST_F(SettingsScenarioTest, ASavedFileLoadedIntoAScrambledRecordAndSentReadsBackEqual) {
  box_.SetPresent(true);
  TBLXF& form = CreateWithBox();
  form.btEditSettings->click();
  EditOnEveryPanel();
  const ClusterSettings saved = Record();
  dialogs_.AnswerFile(Path("kept.nfs").toStdString());
  Main().btnNF_Save_File->click();
  ASSERT_EQ(SettingsLog().back(), "File created");

  std::mt19937 random(20240315);
  auto* bytes = reinterpret_cast<unsigned char*>(&Record());
  for (std::size_t i = 0; i < sizeof(ClusterSettings); ++i) bytes[i] = static_cast<unsigned char>(random());
  dialogs_.AnswerFile(Path("kept.nfs").toStdString());
  Main().btnNF_Load_File->click();
  ASSERT_EQ(SettingsLog().back(), "File opened");
  const ClusterSettings sent = Record();
  SendAndWait();
  EXPECT_EQ(SettingsLog().back(), "Settings written successfully");

  ReadAgain();
  const ClusterSettings onTheBox = BoxRecord();
  // Every field the file carries is the saved one; the rest went through the box as sent.
  EXPECT_EQ(settings::ClusterSettingsFile::Write(onTheBox),
            settings::ClusterSettingsFile::Write(AfterTheBox(saved)));
  const ClusterSettings expected = AfterTheBox(sent);
  EXPECT_EQ(std::memcmp(&onTheBox, &expected, sizeof expected), 0);
}

}  // namespace
