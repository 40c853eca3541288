// The window from the keyboard: Return and Enter press the focused button, Escape closes an open
// popup first and else the overlay on top as its close box does; and the connection label, whole and
// readable in every state.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStringListModel>
#include <QTest>

#include "app/WindowPanelHost.h"
#include "app/workflow/WindowColors.h"
#include "app/workflow/WindowPort.h"
#include "platform/widgets/OverlayPanel.h"
#include "settings/panels/MainSettingsPanel.h"
#include "settings/panels/ParametersPanel.h"
#include "settings/panels/SettingsEditor.h"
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

// What a popup case opens: the overlay (null: none, the main panel itself) and, on it, the popup,
// whose widget it returns (null: no popup, the focus stays in the control it gives the focus).
struct PopupCase {
  const char* name;
  std::function<OverlayPanel*(TBLXF&)> openOverlay;
  std::function<QWidget*(TBLXF&)> openPopup;
};

class PopupEscapeTest : public KeysTest, public ::testing::WithParamInterface<PopupCase> {
 protected:
  // Escape as the keyboard gives it: to the window that has the focus, from where it is offered to
  // the shortcuts and then goes to an open popup.
  void PressEscapeOnWindow() { QTest::keyClick(form_->windowHandle(), Qt::Key_Escape); }
};

// One Escape closes only the innermost thing that is open: an open list, menu or completion first,
// then, with the next Escape, the overlay under it. No key filter sees the key as a character.
TEST_P(PopupEscapeTest, EscapeClosesAnOpenPopupBeforeTheOverlay) {
  TBLXF& form = *form_;
  OverlayPanel* overlay = GetParam().openOverlay(form);
  if (overlay != nullptr) {
    ASSERT_FALSE(overlay->isHidden());
  }
  QWidget* popup = GetParam().openPopup(form);
  if (popup != nullptr) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == popup->window(); }));
    ASSERT_TRUE(popup->isVisible());
    PressEscapeOnWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); })) << "the popup stayed open";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    if (overlay != nullptr) {
      EXPECT_FALSE(overlay->isHidden()) << "the first Escape closed the overlay too";
    }
    EXPECT_EQ(form.gPanel->isEnabled(), overlay == nullptr);
    // The offscreen platform makes a popup the active window and leaves it so when the popup closes;
    // a desktop keeps the window active meanwhile.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form; }));
  }
  if (overlay != nullptr) {
    PressEscapeOnWindow();
    EXPECT_TRUE(overlay->isHidden());
  }
  EXPECT_TRUE(dialogs_.asked().empty()) << "a key filter saw Escape";
}

SettingsEditor& EditorOf(TBLXF& form) {
  return form.SettingsHost().Editor();
}

OverlayPanel* OpenParameters(TBLXF& form) {
  form.btEditSettings->click();
  EditorOf(form).Main().btnNF_Parameters->click();
  return form.pParameters;
}

OverlayPanel* OpenSettings(TBLXF& form) {
  form.btEditSettings->click();
  return form.pSettings;
}

// Opens list's drop-down as a click on its arrow does.
QWidget* OpenList(QComboBox* list) {
  list->setFocus(Qt::MouseFocusReason);
  list->showPopup();
  return list->view();
}

INSTANTIATE_TEST_SUITE_P(
    Popups, PopupEscapeTest,
    ::testing::Values(
        PopupCase{"ValueTypeListOnParameters", OpenParameters,
                  [](TBLXF& form) { return OpenList(EditorOf(form).Parameters().cbNF_MAPAS_MEDIDA[0]); }},
        PopupCase{"ClusterTypeListOnSettings", OpenSettings,
                  [](TBLXF& form) { return OpenList(form.cbNF_TIPO_FIS); }},
        PopupCase{"UpdateModeListOnTheMainPanel", [](TBLXF&) -> OverlayPanel* { return nullptr; },
                  [](TBLXF& form) { return OpenList(form.cb_Update_Mode); }},
        PopupCase{"LogMenuOnSettings", OpenSettings,
                  [](TBLXF& form) -> QWidget* {
                    QPlainTextEdit* log = EditorOf(form).Main().LogSettings;
                    form.pmLog->popup(log->mapToGlobal(QPoint(10, 10)));
                    return form.pmLog;
                  }},
        // A completion on an edit whose key filter refuses Escape as a character.
        PopupCase{"CompletionOnTheRegistrationForm",
                  [](TBLXF& form) {
                    form.ShowPanel(form.pReg, form.gPanel);
                    return form.pReg;
                  },
                  [](TBLXF& form) -> QWidget* {
                    auto* completer = new QCompleter(QStringList{"Ann", "Anna", "Annette"}, form.edRegName);
                    completer->setCompletionMode(QCompleter::PopupCompletion);
                    form.edRegName->setCompleter(completer);
                    form.edRegName->setFocus(Qt::TabFocusReason);
                    completer->setCompletionPrefix(QStringLiteral("An"));
                    completer->complete();
                    return completer->popup();
                  }},
        // No popup: Escape in a spin box closes the overlay at once.
        PopupCase{"SpinBoxOnParameters", OpenParameters,
                  [](TBLXF& form) -> QWidget* {
                    EditorOf(form).Parameters().CSpinNF_NUM_ESCRITORIOS->setFocus(Qt::TabFocusReason);
                    return nullptr;
                  }}),
    [](const ::testing::TestParamInfo<PopupCase>& info) { return std::string(info.param.name); });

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
