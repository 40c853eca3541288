// The registration overlay pReg and its two result overlays pRegOK and pRegFault.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/TBLXF.h"
#include "app/WindowPanelHost.h"
#include "platform/widgets/ControlBuilders.h"
#include "platform/widgets/OverlayPanel.h"
#include "settings/KeyFilters.h"
#include "settings/panels/KeyPressFilter.h"
#include "tables/MessageTable.h"

namespace {

using widgets::Button;
using widgets::Edit;
using widgets::Label;
using widgets::Memo;
using widgets::Q;

}  // namespace

// Builds the form and its two result overlays. In each, the close box runs the same handler as the
// button that dismisses it, so Escape behaves like that button. Send is not bound here but in
// ConnectServerHandlers, which therefore has to run later.
void TBLXF::BuildRegisterPanels() {
  pReg = AddOverlay("pReg", QStringLiteral("Register"), 380, 236);
  lbRegNote =
      Label(QStringLiteral("This is the first time with this product. Please fill data for register."), pReg,
            12, 28, 356, 34);
  lbRegNote->setObjectName(QStringLiteral("lbRegNote"));
  lbRegNote->setWordWrap(true);
  const char* captions[] = {"Name:", "e-Mail:", "Password:", "Country:"};
  // The captions stand at 70, 100, 130 and 160. The edits and the country list below repeat these
  // heights by hand, so moving a row means changing both.
  for (int i = 0; i < 4; ++i) Label(QString::fromLatin1(captions[i]), pReg, 12, 70 + i * 30, 80, 22);
  edRegName = Edit("edRegName", 64, pReg, 96, 70, 270);
  edRegeMail = Edit("edRegeMail", 64, pReg, 96, 100, 270);
  edRegPassword = Edit("edRegPassword", 32, pReg, 96, 130, 270);
  edRegPassword->setEchoMode(QLineEdit::Password);
  cbCountries = new QComboBox(pReg);
  cbCountries->setObjectName(QStringLiteral("cbCountries"));
  cbCountries->setEditable(false);
  cbCountries->setGeometry(96, 160, 270, 22);
  btSendReg = Button("btSendReg", QStringLiteral("Send"), pReg, 186, 198);
  btRegCancel = Button("btRegCancel", QStringLiteral("Cancel"), pReg, 280, 198);
  connect(btRegCancel, &QPushButton::clicked, this, [this] { btRegCancelClick(btRegCancel); });
  connect(pReg->CloseBox(), &QPushButton::clicked, this, [this] { btRegCancelClick(pReg->CloseBox()); });

  pRegOK = AddOverlay("pRegOK", QStringLiteral("Registered"), 300, 150);
  mmRegOkMsg = Memo("mmRegOkMsg", pRegOK, 12, 30, 276, 72);
  btRegOKOK = Button("btRegOKOK", QStringLiteral("Ok"), pRegOK, 107, 112);
  connect(btRegOKOK, &QPushButton::clicked, this, [this] { btRegOKOKClick(btRegOKOK); });
  connect(pRegOK->CloseBox(), &QPushButton::clicked, this, [this] { btRegOKOKClick(pRegOK->CloseBox()); });

  pRegFault = AddOverlay("pRegFault", QStringLiteral("Register error"), 300, 150);
  mmRegFaultMsg = Memo("mmRegFaultMsg", pRegFault, 12, 30, 276, 72);
  // The fault text is set once, here, while mmRegOkMsg is left empty at this point.
  mmRegFaultMsg->setPlainText(Q(MessageText(kMessageAlreadyRegistered)));
  btRegFaultOK = Button("btRegFaultOK", QStringLiteral("Ok"), pRegFault, 107, 112);
  connect(btRegFaultOK, &QPushButton::clicked, this, [this] { btRegFaultOKClick(btRegFaultOK); });
  connect(pRegFault->CloseBox(), &QPushButton::clicked, this,
          [this] { btRegFaultOKClick(pRegFault->CloseBox()); });
}

// Needs the edits from BuildRegisterPanels and an existing settingsHost_. The host is handed on as
// a bare pointer; the window keeps ownership.
void TBLXF::InstallRegistrationFilters() {
  // The edits take only what the registration's own check accepts; a refused key says so once, and
  // pasted text meets the same rule.
  const std::pair<QLineEdit*, int> edits[] = {{edRegName, 64}, {edRegeMail, 64}, {edRegPassword, 32}};
  // The lengths 64, 64 and 32 repeat the numbers given to Edit when the form was built; change
  // them in both places.
  for (const auto& [edit, maxLength] : edits) {
    InstallInputFilter(edit, &kRegisterKeyFilter, maxLength, &kRegisterKeyFilter, settingsHost_.get());
  }
}

// Only closes the form and enables what lay behind it; nothing is sent to the server.
void TBLXF::btRegCancelClick(QObject*) {
  ClosePanel(pReg, true);
}

void TBLXF::btRegOKOKClick(QObject*) {
  ClosePanel(pRegOK, true);
}

void TBLXF::btRegFaultOKClick(QObject*) {
  // Back to the form, with what the user typed.
  ClosePanel(pRegFault, true);
  // Must come after the close: closing enables the fault overlay's background, and ShowPanel then
  // disables gPanel behind the form. In the other order the main panel could end up usable while
  // the form is open.
  ShowPanel(pReg, gPanel);
}
