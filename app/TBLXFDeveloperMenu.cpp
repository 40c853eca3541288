// The developer menu pmOps and the gesture on the status panel, forwarders to the workflow. Nothing in
// the window opens pmOps.
#include "app/TBLXF.h"
#include "app/workflow/DeveloperCommands.h"

// Passes the developer actions on to developer_, which holds the logic; the sender is ignored
// throughout. Blacklist1, OK1, Error1 and Otro1 all make the same VirtualDevice call without an
// argument, so the call itself does not tell which entry was chosen. developer_ must exist before
// the first of these events arrives.
void TBLXF::Panel8MouseDown(QObject*, Qt::MouseButton button, Qt::KeyboardModifiers shift, int, int) {
  // The press is reduced to two flags and its position is dropped. testFlag looks at Ctrl alone,
  // so a right press with Ctrl and Shift held still gives true and true.
  developer_->Panel8MouseDown(button == Qt::RightButton, shift.testFlag(Qt::ControlModifier));
}

void TBLXF::btOpsClick(QObject*) {}

void TBLXF::Loadfirmware1Click(QObject*) {
  developer_->LoadFirmware();
}

void TBLXF::ckVirtualDeviceModeClick(QObject*) {
  developer_->ToggleVirtualMode();
}

void TBLXF::Real1Click(QObject*) {
  developer_->RealDevice();
}

void TBLXF::Blacklist1Click(QObject*) {
  developer_->VirtualDevice();
}

void TBLXF::OK1Click(QObject*) {
  developer_->VirtualDevice();
}

void TBLXF::Error1Click(QObject*) {
  developer_->VirtualDevice();
}

void TBLXF::Otro1Click(QObject*) {
  developer_->VirtualDevice();
}

void TBLXF::Debug1Click(QObject*) {
  developer_->ToggleServerDebug();
}

void TBLXF::ckCrypt1Click(QObject*) {
  developer_->ToggleCrypt();
}

void TBLXF::ckEditFieldsClick(QObject*) {}

void TBLXF::Establecer1Click(QObject*) {}

void TBLXF::Mododebug1Click(QObject*) {
  developer_->ToggleDebugMode();
}

void TBLXF::estcifrado1Click(QObject*) {
  developer_->CryptTest();
}
