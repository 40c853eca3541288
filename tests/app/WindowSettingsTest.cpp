// The settings editor in the window: the control-unit lists at start, "Edit Settings" and its gate,
// the overlays' close boxes, the device handling's gating that reaches the editor's controls, and a
// settings file cut short refused by "Load file".
#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstring>

#include "app/WindowPanelHost.h"
#include "platform/files/ReadWholeFile.h"
#include "platform/widgets/OverlayPanel.h"
#include "records/ClusterSettings.h"
#include "settings/panels/LedBoxPanel.h"
#include "settings/panels/SettingsEditor.h"
#include "tests/app/WindowFixture.h"
#include "tests/platform-io/ScratchDir.h"

namespace {

using catalogues::EcuUnit;

class WindowSettingsTest : public WindowTest {
 protected:
  SettingsEditor& Editor() { return form_->SettingsHost().Editor(); }
  QStringList SettingsLog() {
    return Editor().Main().LogSettings->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
};

TEST_F(WindowSettingsTest, CreationFillsTheFiveControlUnitListsWithNoneSelected) {
  TBLXF& form = Create();
  MainSettingsPanel& main = Editor().Main();
  const struct {
    QComboBox* List;
    int Count;
  } lists[] = {{main.UnitOf(EcuUnit::Engine).Tp, 3393},   {main.UnitOf(EcuUnit::Engine).Uds, 6581},
               {main.UnitOf(EcuUnit::AutoTrans).Tp, 227}, {main.UnitOf(EcuUnit::AutoTrans).Uds, 42},
               {main.UnitOf(EcuUnit::CentElect).Tp, 85},  {main.UnitOf(EcuUnit::CentElect).Uds, 0}};
  for (const auto& l : lists) {
    SCOPED_TRACE(l.List->objectName().toStdString());
    EXPECT_EQ(l.List->count(), l.Count);
    EXPECT_EQ(l.List->currentIndex(), -1);
    EXPECT_TRUE(l.List->currentText().isEmpty());
  }
  for (const MainSettingsPanel::Unit& unit : main.Units) {
    EXPECT_EQ(unit.Caption->text(), QStringLiteral("Spare part number"));
  }
  // The device handling's gating reaches the editor's own controls, which sit on pSettings.
  EXPECT_EQ(form.btnNF_SEND, Editor().btnNF_SEND);
  EXPECT_EQ(form.cbNF_TIPO_FIS, Editor().cbNF_TIPO_FIS);
  EXPECT_TRUE(form.pSettings->isAncestorOf(form.btnNF_SEND));
  EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("btnNF_SEND")), form.btnNF_SEND);
  EXPECT_TRUE(form.btnNF_SEND->isHidden());
}

TEST_F(WindowSettingsTest, EditSettingsWithoutABoxOpensTheDefaultsWithoutSend) {
  TBLXF& form = Create();
  ClusterSettings& record = NivexClient::DeviceInfo.ClusterSettings;
  record.TorqueStock = 321;
  record.FisType = 4;
  form.tmUpdateStatusTimer(form.tmUpdateStatus);
  EXPECT_TRUE(form.btEditSettings->isEnabled());
  EXPECT_TRUE(form.cbNF_TIPO_FIS->isEnabled()) << "no box: the cluster type is free";

  const QString mainLog = LogText();
  form.btEditSettings->click();
  EXPECT_FALSE(form.pSettings->isHidden());
  EXPECT_FALSE(form.gPanel->isEnabled());
  EXPECT_TRUE(form.btnNF_SEND->isHidden());
  EXPECT_TRUE(SettingsLog().isEmpty());
  ClusterSettings defaults{};
  ResetClusterSettings(defaults);
  EXPECT_EQ(std::memcmp(&record, &defaults, sizeof defaults), 0);
  EXPECT_EQ(form.cbNF_TIPO_FIS->currentIndex(), 0);
  EXPECT_EQ(Editor().Main().tbNF_DATA_VERSION_PIC->text(), QStringLiteral("1.6.6b4"));
  EXPECT_EQ(LogText(), mainLog) << "main log untouched";
}

// Every settings overlay closes by its "x", and the sub-panels come back to pSettings.
TEST_F(WindowSettingsTest, TheCloseBoxesOfTheSettingsOverlaysAreWired) {
  TBLXF& form = Create();
  form.btEditSettings->click();
  const std::pair<QPushButton*, OverlayPanel*> subPanels[] = {
      {Editor().Main().btnNF_Parameters, form.pParameters},
      {Editor().Main().btnNF_Configuration, form.pConfiguration},
      {Editor().Main().btnNF_Comfort, form.pComfort}};
  for (const auto& [button, panel] : subPanels) {
    SCOPED_TRACE(panel->objectName().toStdString());
    button->click();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_TRUE(form.pSettings->isHidden());
    panel->CloseBox()->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(form.pSettings->isHidden());
  }
  form.pSettings->CloseBox()->click();
  EXPECT_TRUE(form.pSettings->isHidden());
  EXPECT_TRUE(form.gPanel->isEnabled());

  form.ShowPanel(form.pLumoraine, form.gPanel);
  form.pLumoraine->CloseBox()->click();
  EXPECT_TRUE(form.pLumoraine->isHidden());
  EXPECT_TRUE(form.gPanel->isEnabled());
}

// No control opens the LED-box panel; shown over the main panel it shows the record, and without a
// box it offers no Send.
TEST_F(WindowSettingsTest, TheLedBoxPanelShownOverTheMainPanelShowsTheRecord) {
  TBLXF& form = Create();
  SetErasedBoxValues(NivexClient::DeviceInfo.LedBoxSettings);
  NivexClient::DeviceInfo.LedBoxSettings.TiraLed[0].CanId = 0xABC;
  form.ShowPanel(form.pLumoraine, form.gPanel);
  LedBoxPanel& led = form.SettingsHost().LedBox();
  EXPECT_EQ(form.pLumoraine->pos(), QPoint((670 - 528) / 2, (380 - 352) / 2));
  EXPECT_EQ(led.QT02_OUT_ID[0]->text(), QStringLiteral("00000ABC"));
  EXPECT_EQ(led.QT02_OUT_NUM_LEDS[5]->text(), QStringLiteral("150"));
  EXPECT_TRUE(led.QT02_SEND_TO_BOX->isHidden());
}

// A saved file that a copy broke off at byte 12000, in the middle of a line: "Load file" refuses it in
// the error box, the record keeps every value (none of the lines before the cut is applied), "File
// opened" is not logged and the panel is not refreshed. The whole file loads as before.
TEST_F(WindowSettingsTest, AFileCutShortIsRefusedAndTheRecordKeepsItsValues) {
  TBLXF& form = Create();
  ClusterSettings& record = NivexClient::DeviceInfo.ClusterSettings;
  form.btEditSettings->click();
  record.TorqueStock = 321;  // line 12 of the file, long before the cut
  dialogs_.AnswerFile(Path("customer").toStdString());
  Editor().Main().btnNF_Save_File->click();
  ASSERT_EQ(SettingsLog(), QStringList{"File created"});
  const std::string whole = platform::test::ReadFileBytes(Path("customer.nfs").toStdString());
  ASSERT_GT(whole.size(), 12000u);
  ASSERT_NE(whole[11999], '\n');
  platform::test::WriteFileBytes(Path("broken.nfs").toStdString(), whole.substr(0, 12000));

  record.TorqueStock = 5;
  record.SwVer = 33100;  // behind the panel's back: a refresh would show it
  const ClusterSettings before = record;
  dialogs_.AnswerFile(Path("broken.nfs").toStdString());
  Editor().Main().btnNF_Load_File->click();
  const auto& shown = dialogs_.asked().back();
  EXPECT_EQ(shown.kind, platform::dialogs::ScriptedDialogs::Kind::Message);
  EXPECT_EQ(shown.icon, platform::dialogs::Icon::Error);
  EXPECT_EQ(shown.text, "The file is incomplete: line 232 is cut off");
  EXPECT_EQ(std::memcmp(&record, &before, sizeof before), 0);
  EXPECT_EQ(+record.TorqueStock, 5);
  EXPECT_EQ(SettingsLog(), QStringList{"File created"});
  EXPECT_EQ(Editor().Main().tbNF_DATA_VERSION_PIC->text(), QStringLiteral("1.6.6b4"));
  EXPECT_FALSE(form.pSettings->isHidden()) << "the panel stays open for another try";

  dialogs_.AnswerFile(Path("customer.nfs").toStdString());
  Editor().Main().btnNF_Load_File->click();
  EXPECT_EQ(SettingsLog(), (QStringList{"File created", "File opened"}));
  EXPECT_EQ(+record.TorqueStock, 321);
  EXPECT_EQ(Editor().Main().tbNF_DATA_VERSION_PIC->text(), QStringLiteral("1.6.6b4"));
}

// "Load file" with a named pipe or a folder chosen (a careless user or a script can leave one where a
// settings file was): refused at once, without waiting for a writer (the test's TIMEOUT ends a read
// that would), with a line that says why; the record keeps every value and the panel is not refreshed.
class NotASettingsFileTest : public WindowSettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NotASettingsFileTest, LoadFileRefusesItAndTheRecordKeepsItsValues) {
  TBLXF& form = Create();
  ClusterSettings& record = NivexClient::DeviceInfo.ClusterSettings;
  form.btEditSettings->click();
  const std::string path = Path("customer.nfs").toStdString();
  if (std::string(GetParam()) == "NamedPipe") {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  } else {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  }
  record.TorqueStock = 5;
  record.SwVer = 33100;  // behind the panel's back: a refresh would show it
  const ClusterSettings before = record;
  dialogs_.AnswerFile(path);
  Editor().Main().btnNF_Load_File->click();
  EXPECT_EQ(SettingsLog(), (QStringList{"Error opening file",
                                        QString::fromStdString(platform::files::NotRegularFileLine(path))}));
  EXPECT_EQ(std::memcmp(&record, &before, sizeof before), 0);
  EXPECT_EQ(Editor().Main().tbNF_DATA_VERSION_PIC->text(), QStringLiteral("1.6.6b4"));
  ASSERT_EQ(dialogs_.asked().size(), 1u) << "no error box: the log says why";
  EXPECT_EQ(dialogs_.asked()[0].kind, platform::dialogs::ScriptedDialogs::Kind::Open);
  EXPECT_FALSE(form.pSettings->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotASettingsFileTest, ::testing::Values("NamedPipe", "Folder"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
