// The server in the window: the workflows of the version check, the server conversation and the
// self-update, the registration form's Send and the server's file browser, forwarders all.
#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>

#include "app/TBLXF.h"
#include "app/workflow/DeviceHandling.h"
#include "app/workflow/FileBrowser.h"
#include "app/workflow/SelfUpdate.h"
#include "app/workflow/ServerConversation.h"
#include "app/workflow/ServerGate.h"
#include "app/workflow/ToolVersionCheck.h"

// Creates the objects that deal with the server and passes the window's events to them. The gate
// comes first, because the version check and the conversation are both constructed with a
// reference to it. port_ and device_ must exist before CreateServerWorkflows runs. Clicks and
// selections then travel from the connections through the small handlers to server_ or browser_.
void TBLXF::CreateServerWorkflows(const workflow::WorkflowContext& context) {
  serverGate_ = std::make_unique<workflow::ServerGate>();
  versionCheck_ = std::make_unique<workflow::ToolVersionCheck>(context, *serverGate_);
  server_ = std::make_unique<workflow::ServerConversation>(context, *serverGate_);
  workflow::WindowPort* port = port_.get();
  // The lambda holds the bare port pointer, so port_ must outlive any call to it.
  selfUpdate_ = std::make_unique<workflow::SelfUpdate>(context, [port] { port->Quit(); });
  // Attach gets bare pointers while the window keeps ownership. Replacing either object later
  // would need another Attach.
  device_->Attach(server_.get(), selfUpdate_.get());
}

void TBLXF::ConnectServerHandlers() {
  connect(btSendReg, &QPushButton::clicked, this, [this] { btSendRegClick(btSendReg); });
  connect(lvListFW, &QTreeWidget::itemSelectionChanged, this, [this] { lvListFWChange(lvListFW); });
  connect(lvListFW, &QTreeWidget::itemDoubleClicked, this, [this] { lvListFWDblClick(lvListFW); });
  connect(btSelectFirmware, &QPushButton::clicked, this, [this] { btSelectFirmwareClick(btSelectFirmware); });
}

void TBLXF::btSendRegClick(QObject*) {
  // The form is read at the moment of the click, so the values sent are those the controls hold
  // then.
  server_->SendRegistration(port_->ReadRegistrationForm());
}

void TBLXF::lvListFWChange(QObject*) {
  browser_->FileSelectionChanged();
}

void TBLXF::lvListFWDblClick(QObject*) {
  browser_->FileListDoubleClick();
}

void TBLXF::btSelectFirmwareClick(QObject*) {
  browser_->SelectFirmwareClick();
}

void TBLXF::QuitRequested() {
  // Set before quit(), so that any code the quitting sets off already finds the flag true.
  quitRequested_ = true;
  QCoreApplication::quit();
}
