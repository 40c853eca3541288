// The window from the keyboard: Return and Enter press the focused button, Escape closes the overlay
// on top as its close box does; and the connection label, whole and readable in every state.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/workflow/WindowColors.h"
#include "app/workflow/WindowPort.h"
#include "platform/widgets/OverlayPanel.h"
#include "tests/app/WindowFixture.h"

namespace {

class KeysTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Create();
    ShowActive();
  }

  // Shows overlay over the main panel and gives focus the input focus, as a click or Tab would.
  void Open(OverlayPanel* overlay, QWidget* focus) {
    form_->ShowPanel(overlay, form_->gPanel);
    if (focus != nullptr) {
      focus->setFocus(Qt::TabFocusReason);
      ASSERT_EQ(QApplication::focusWidget(), focus);
    }
  }
};

struct EnterCase {
  const char* name;
  OverlayPanel* TBLXF::*overlay;
  QPushButton* TBLXF::*button;
  Qt::Key key;
  OverlayPanel* TBLXF::*shownAfter;  // the overlay the button's handler leaves open, or none
};

class EnterKeyTest : public KeysTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterKeyTest, ReturnAndEnterPressTheFocusedButton) {
  TBLXF& form = *form_;
  const EnterCase& c = GetParam();
  OverlayPanel* overlay = form.*c.overlay;
  QPushButton* button = form.*c.button;
  Open(overlay, button);
  QSignalSpy clicked(button, &QPushButton::clicked);
  PressKey(c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  EXPECT_EQ(clicked.count(), 1);
  EXPECT_TRUE(overlay->isHidden());
  if (c.shownAfter != nullptr) {
    EXPECT_FALSE((form.*c.shownAfter)->isHidden());
    EXPECT_FALSE(form.gPanel->isEnabled());
  } else {
    EXPECT_TRUE(form.gPanel->isEnabled());
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, EnterKeyTest,
                         ::testing::Values(EnterCase{"RegisterCancelReturn", &TBLXF::pReg,
                                                     &TBLXF::btRegCancel, Qt::Key_Return, nullptr},
                                           EnterCase{"RegisteredOkEnter", &TBLXF::pRegOK, &TBLXF::btRegOKOK,
                                                     Qt::Key_Enter, nullptr},
                                           EnterCase{"RegisterErrorOkReturn", &TBLXF::pRegFault,
                                                     &TBLXF::btRegFaultOK, Qt::Key_Return, &TBLXF::pReg},
                                           EnterCase{"BrowserCancelEnter", &TBLXF::pFirmUpdate,
                                                     &TBLXF::btFirmUpdateCancel, Qt::Key_Enter, nullptr}),
                         [](const ::testing::TestParamInfo<EnterCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(KeysTest, ReturnOnAControlThatIsNoButtonPressesNothing) {
  TBLXF& form = *form_;
  Open(form.pFirmUpdate, form.txBrowserPath);
  QSignalSpy select(form.btSelectFirmware, &QPushButton::clicked);
  QSignalSpy cancel(form.btFirmUpdateCancel, &QPushButton::clicked);
  PressKey(Qt::Key_Return);
  PressKey(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(select.count(), 0);
  EXPECT_EQ(cancel.count(), 0);
  EXPECT_FALSE(form.pFirmUpdate->isHidden());
}

TEST_F(KeysTest, AHeldReturnPressesTheButtonOnce) {
  TBLXF& form = *form_;
  form.btEditSettings->setFocus(Qt::TabFocusReason);
  QSignalSpy clicked(form.btEditSettings, &QPushButton::clicked);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
  QApplication::sendEvent(form.btEditSettings, &repeat);
  EXPECT_EQ(clicked.count(), 0);
  PressKey(Qt::Key_Return);
  EXPECT_EQ(clicked.count(), 1);
}

struct EscapeCase {
  const char* name;
  OverlayPanel* TBLXF::*overlay;
  OverlayPanel* TBLXF::*shownAfter;  // the overlay the close box's handler leaves open, or none
};

class EscapeKeyTest : public KeysTest, public ::testing::WithParamInterface<EscapeCase> {};

// Escape does what a click on the close box does, workflow steps included: the registration error's
// close box leads back to the form.
TEST_P(EscapeKeyTest, EscapeClosesTheOverlayAsItsCloseBoxDoes) {
  TBLXF& form = *form_;
  const EscapeCase& c = GetParam();
  OverlayPanel* overlay = form.*c.overlay;
  Open(overlay, nullptr);
  QSignalSpy closed(overlay->CloseBox(), &QPushButton::clicked);
  PressKey(Qt::Key_Escape);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_TRUE(overlay->isHidden());
  if (c.shownAfter != nullptr) {
    EXPECT_FALSE((form.*c.shownAfter)->isHidden());
  } else {
    EXPECT_TRUE(form.gPanel->isEnabled());
  }
}

INSTANTIATE_TEST_SUITE_P(Overlays, EscapeKeyTest,
                         ::testing::Values(EscapeCase{"Register", &TBLXF::pReg, nullptr},
                                           EscapeCase{"Registered", &TBLXF::pRegOK, nullptr},
                                           EscapeCase{"RegisterError", &TBLXF::pRegFault, &TBLXF::pReg},
                                           EscapeCase{"FileBrowser", &TBLXF::pFirmUpdate, nullptr},
                                           EscapeCase{"Settings", &TBLXF::pSettings, nullptr}),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(KeysTest, EscapeInAnEditClosesTheFormWithoutRefusingTheKey) {
  TBLXF& form = *form_;
  Open(form.pReg, form.edRegName);
  QTest::keyClicks(form.edRegName, "Ann");
  PressKey(Qt::Key_Escape);
  EXPECT_TRUE(form.pReg->isHidden());
  EXPECT_TRUE(form.gPanel->isEnabled());
  EXPECT_TRUE(dialogs_.asked().empty()) << "the edit's key filter saw Escape";
}

TEST_F(KeysTest, EscapeClosesOnlyTheOverlayOnTop) {
  TBLXF& form = *form_;
  // pComfort is one of the overlays that ShowPanel leaves open when it shows another one.
  Open(form.pComfort, nullptr);
  Open(form.pRegOK, nullptr);
  PressKey(Qt::Key_Escape);
  EXPECT_TRUE(form.pRegOK->isHidden());
  EXPECT_FALSE(form.pComfort->isHidden());
  // The comfort panel's close box returns to the main settings panel.
  PressKey(Qt::Key_Escape);
  EXPECT_TRUE(form.pComfort->isHidden());
  EXPECT_FALSE(form.pSettings->isHidden());
}

TEST_F(KeysTest, EscapeDoesNothingWhileTheCloseBoxIsDisabled) {
  TBLXF& form = *form_;
  // pUpdate cannot be closed while programming runs.
  Open(form.pUpdate, nullptr);
  PressKey(Qt::Key_Escape);
  EXPECT_FALSE(form.pUpdate->isHidden());
  EXPECT_FALSE(form.gPanel->isEnabled());

  // The file browser during a download: its cancel is off, and the overlay below stays too.
  Open(form.pComfort, nullptr);
  Open(form.pFirmUpdate, nullptr);
  form.Port().SetEnabled(workflow::Control::BrowserCancel, false);
  QSignalSpy cancel(form.btFirmUpdateCancel, &QPushButton::clicked);
  PressKey(Qt::Key_Escape);
  EXPECT_FALSE(form.pFirmUpdate->isHidden());
  EXPECT_FALSE(form.pComfort->isHidden());
  EXPECT_EQ(cancel.count(), 0);
  form.Port().SetEnabled(workflow::Control::BrowserCancel, true);
  PressKey(Qt::Key_Escape);
  EXPECT_TRUE(form.pFirmUpdate->isHidden());
}

struct LabelCase {
  const char* name;
  const char* text;
  int colour;
  bool panelEnabled;
};

class ConnectionLabelTest : public WindowTest, public ::testing::WithParamInterface<LabelCase> {};

// The connection label in each state the window puts it in; a blocked box disables the main panel
// under it, and the label must still say why.
TEST_P(ConnectionLabelTest, TheConnectionLabelIsWholeAndReadable) {
  TBLXF& form = Create();
  const LabelCase& c = GetParam();
  form.Port().SetConnectionLabel(c.text, c.colour);
  form.gPanel->setEnabled(c.panelEnabled);
  EXPECT_EQ(form.lConnected->text(), QString::fromLatin1(c.text));
  ExpectWholeAndReadable(form.lConnected);
}

INSTANTIATE_TEST_SUITE_P(
    States, ConnectionLabelTest,
    ::testing::Values(LabelCase{"Disconnected", "Disconnected", workflow::kDisconnectedColor, true},
                      LabelCase{"Connected", "Connected", workflow::kConnectedColor, true},
                      LabelCase{"Blocked", "Device blocked", workflow::kBlockedColor, false},
                      LabelCase{"DisconnectedWhileAnOverlayIsShown", "Disconnected",
                                workflow::kDisconnectedColor, false}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

}  // namespace
