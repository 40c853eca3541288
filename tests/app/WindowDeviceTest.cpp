// The window's wiring from a click to the box and back: device handling and the identity boxes,
// firmware from a file, the developer menu, and a close while a box operation runs.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowTiming.h"
#include "boxlink/BootLoader.h"
#include "boxlink/BoxLinkTiming.h"
#include "boxsim/DemoBox.h"
#include "platform/widgets/OverlayPanel.h"
#include "serverclient/ClientState.h"
#include "tables/MessageTable.h"
#include "tests/app/WindowFixture.h"
#include "tests/boxlink/core/HexText.h"

namespace {

class WindowDeviceTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ShortenWaits();
    box_.WriteIdentity(0, boxsim::DemoBoxIdentity());
  }

  // Plugs the box in, builds the window and waits until the box is shown.
  TBLXF& CreateWithBox() {
    box_.SetPresent(true);
    TBLXF& form = Create();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.textBox_PID1->text() == "NF04"; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.IsDeviceBusy(); }, 10000));
    return form;
  }

  // Whether the log holds message, whose CR LF line breaks the log shows as new lines.
  bool LogHas(int message) const {
    return LogText().contains(
        QString::fromStdString(MessageText(message)).replace(QStringLiteral("\r\n"), "\n"));
  }
};

TEST_F(WindowDeviceTest, ThePollingTimerFindsTheBoxAndTheWindowShowsIt) {
  TBLXF& form = CreateWithBox();
  EXPECT_EQ(form.textBox_Serial1->text(), QStringLiteral("00004711"));
  EXPECT_EQ(form.textBox_fwversion1->text(), QStringLiteral("0.3.3b12"));
  EXPECT_EQ(form.lConnected->text(), QStringLiteral("Connected"));
  EXPECT_EQ(form.lbProducts->currentRow(), 10);
  EXPECT_TRUE(LogHas(5));
  EXPECT_TRUE(form.btFactory->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.btEditSettings->isEnabled(); }, 2000));

  // Reset Settings: the box's settings block is erased.
  box_.FillMemory(0, box_.SettingsBlock(0), 0x1000, 0x5A);
  QTest::mouseClick(form.btFactory, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas(30); }, 10000));
  EXPECT_EQ(box_.ReadMemory(0, box_.SettingsBlock(0), 0x1000), std::vector<uint8_t>(0x1000, 0xFF));

  // Unplugged: the window empties; plugged in again: read again.
  box_.Vanish();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return form.lConnected->text() == QStringLiteral("Disconnected"); }, 10000));
  EXPECT_TRUE(form.textBox_PID1->text().isEmpty());
  EXPECT_EQ(LogText(), QStringLiteral("\nWelcome to ONLINE UPDATER v2.2.1\n"));
  box_.SetPresent(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.textBox_PID1->text() == "NF04"; }, 10000));

  // Reconnect reads the box again.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsDeviceBusy(); }, 10000));
  form.textBox_PID1->clear();
  QTest::mouseClick(form.btConnect, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.textBox_PID1->text() == "NF04"; }, 10000));
}

// The identity boxes show the start of each value, also after Tab has passed through them (Tab
// selects a whole value as in an edit, with its start in view); a value wider than its box is whole in
// the box's tooltip, which follows the box's width. The two-target box's versions are whole in the two
// boxes of the pair.
TEST_F(WindowDeviceTest, IdentityBoxesShowTheStartOfEachValueAndTheWholeValueInTheTooltip) {
  boxsim::SimulatedBox twoTarget(boxsim::DemoTwoTargetBoxConfig());
  boxsim::BoxIdentity first = boxsim::DemoTwoTargetBoxIdentity(0);
  first.Reseller = "Autoelectricidad Hermanos Garcia";  // 32 characters, the most a box holds
  twoTarget.WriteIdentity(0, first);
  twoTarget.WriteIdentity(1, boxsim::DemoTwoTargetBoxIdentity(1));
  platform::hid::SetCurrentBackend(&twoTarget);
  TBLXF& form = Create();
  ShowActive();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.textBox_fwversion2->text() == "2.0.1"; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsDeviceBusy(); }, 10000));
  QLineEdit* const boxes[] = {form.textBox_PID1,       form.textBox_Serial1,    form.textBox_Date1,
                              form.textBox_Reseller1,  form.textBox_hwversion1, form.textBox_fwversion1,
                              form.textBox_hwversion2, form.textBox_fwversion2, form.textBox_fwtype};
  const auto expectStartShown = [&](const char* when) {
    for (QLineEdit* box : boxes) {
      SCOPED_TRACE(box->objectName().toStdString() + " " + when);
      EXPECT_EQ(box->cursorPosition(), 0);
      EXPECT_FALSE(box->hasSelectedText());
    }
  };

  EXPECT_EQ(form.textBox_Reseller1->text(), QStringLiteral("Autoelectricidad Hermanos Garcia"));
  EXPECT_EQ(form.textBox_Reseller1->toolTip(), form.textBox_Reseller1->text());
  // The first version, "1.3.2b05", is whole in its box, with the frame and the margins to spare.
  EXPECT_EQ(form.textBox_fwversion1->text(), QStringLiteral("1.3.2b05"));
  EXPECT_LE(form.textBox_fwversion1->fontMetrics().horizontalAdvance(form.textBox_fwversion1->text()) + 12,
            form.textBox_fwversion1->width());
  for (QLineEdit* box : {form.textBox_PID1, form.textBox_fwversion1, form.textBox_fwversion2}) {
    EXPECT_TRUE(box->toolTip().isEmpty()) << box->objectName().toStdString() << " needs no tooltip";
  }
  expectStartShown("after the read");

  // Tab through the identity boxes: the reseller's box, while it holds the focus, has its value
  // selected with the start in view; once Tab has passed, every box shows its start again.
  form.textBox_PID1->setFocus(Qt::TabFocusReason);
  bool resellerVisited = false;
  for (int i = 0; i < 20 && std::find(std::begin(boxes), std::end(boxes), QApplication::focusWidget()) !=
                                std::end(boxes);
       ++i) {
    if (QApplication::focusWidget() == form.textBox_Reseller1) {
      resellerVisited = true;
      EXPECT_EQ(form.textBox_Reseller1->selectedText(), form.textBox_Reseller1->text());
      EXPECT_EQ(form.textBox_Reseller1->cursorPosition(), 0);
    }
    PressKey(Qt::Key_Tab);
  }
  EXPECT_TRUE(resellerVisited);
  expectStartShown("after Tab passed");
  EXPECT_EQ(form.textBox_Reseller1->toolTip(), form.textBox_Reseller1->text());

  // The tooltip follows the box's width: a version too wide for the pair's box fits target 0's box
  // alone.
  const QString wide = QStringLiteral("1.3.2b05 (123)");
  const int advance = form.textBox_fwversion1->fontMetrics().horizontalAdvance(wide);
  ASSERT_GT(advance, TBLXF::kPairedVersionWidth);
  ASSERT_LT(advance + 12, TBLXF::kSingleVersionWidth);
  form.Port().SetIdentityText(workflow::IdentityBox::FwVersion1, wide.toStdString());
  EXPECT_EQ(form.textBox_fwversion1->toolTip(), wide);
  EXPECT_EQ(form.textBox_fwversion1->cursorPosition(), 0);
  form.Port().ShowSecondTarget(false);
  EXPECT_TRUE(form.textBox_fwversion1->toolTip().isEmpty());
  form.Port().ShowSecondTarget(true);
  EXPECT_EQ(form.textBox_fwversion1->toolTip(), wide);
  // An emptied box has no tooltip.
  form.Port().SetIdentityText(workflow::IdentityBox::Reseller, "");
  EXPECT_TRUE(form.textBox_Reseller1->toolTip().isEmpty());
  form_.reset();
}

TEST_F(WindowDeviceTest, UpdateFromAFileProgramsTheBox) {
  TBLXF& form = CreateWithBox();
  form.cb_Update_Mode->setCurrentIndex(0);
  emit form.cb_Update_Mode->activated(0);
  ASSERT_TRUE(form.btUpdate->isEnabled());
  const std::vector<uint8_t> firmware(0x400, 0x24);
  const QString path = Path("firmware.hex");
  std::ofstream(path.toStdString(), std::ios::binary)
      << ":0000000aff\r\n" + boxlink::test::MakeHexText(0x1D000000, firmware);
  dialogs_.AnswerFile(path.toStdString());
  QTest::mouseClick(form.btUpdate, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return LogHas(29); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.IsDeviceBusy(); }, 10000));
  EXPECT_EQ(box_.ReadMemory(0, 0x1D000000, firmware.size()), firmware);
  EXPECT_TRUE(form.pUpdate->isHidden());
  EXPECT_TRUE(form.ProgressBar->isHidden());
  // After programming the window starts afresh and finds the box again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.textBox_PID1->text() == "NF04"; }, 10000));
}

TEST_F(WindowDeviceTest, TheDeveloperMenuReachesItsCommands) {
  TBLXF& form = Create();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), form.Panel8->mapToGlobal(QPointF(3, 3)),
                    Qt::RightButton, Qt::RightButton, Qt::ControlModifier);
  QApplication::sendEvent(form.Panel8, &press);
  EXPECT_FALSE(form.btOps->isHidden());
  QTest::mouseClick(form.btOps, Qt::LeftButton);  // does nothing
  EXPECT_FALSE(form.btOps->isHidden());

  form.Mododebug1->trigger();
  EXPECT_TRUE(form.Mododebug1->isChecked());
  EXPECT_EQ(form.State.LogLevel, 8);
  form.Log->clear();
  form.estcifrado1->trigger();
  EXPECT_EQ(LogText(), QStringLiteral("cadena 0"));

  form.ckCrypt1->trigger();
  EXPECT_FALSE(form.ckCrypt1->isChecked());
  EXPECT_EQ(NivexClient::ServerEndpoint.Path, "/support/api_support.php?nocrypt=1");
  form.Debug1->trigger();
  EXPECT_EQ(NivexClient::ServerEndpoint.Path, "/support/api_support.php?nocrypt=1&debugmode=1");

  form.ckVirtualDeviceMode->trigger();
  EXPECT_TRUE(form.ckVirtualDeviceMode->isChecked());
  EXPECT_EQ(NivexClient::DeviceInfo.ProductCode, "NF03");
  form.Real1->trigger();
  EXPECT_FALSE(form.ckVirtualDeviceMode->isChecked());

  box_.SetPresent(true);
  form.Read1->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.textBox_PID1->text() == "NF04"; }, 10000));
}

TEST_F(WindowDeviceTest, AClosePutOffWhileABoxOperationRunsHappensWhenItEnds) {
  TBLXF& form = CreateWithBox();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  box_.SetAnswering(false);  // the next read runs into the watchdog
  form.Read1->trigger();
  ASSERT_TRUE(form.IsDeviceBusy());
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(LogText().contains(QStringLiteral("closes when it has ended")));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 10000));
  EXPECT_FALSE(form.IsDeviceBusy());
}

TEST_F(WindowDeviceTest, AWindowDestroyedWhileABoxOperationRunsWaitsForItWithoutHangingTheWorker) {
  TBLXF& form = CreateWithBox();
  box_.SetAnswering(false);
  form.Read1->trigger();
  ASSERT_TRUE(form.IsDeviceBusy());
  form_.reset();  // the worker's hand-overs return at once from here on
  EXPECT_EQ(FormInstance, nullptr);
  EXPECT_FALSE(UnitBootLoader->IsWorkerRunning());
}

}  // namespace
