// Device handling: the two timers, the main panel's box commands and the connection states, each a
// forwarder to the workflow.
#include "app/TBLXF.h"
#include "app/workflow/DeviceHandling.h"

bool TBLXF::EnsureDeviceConnected() {
  return device_->EnsureDeviceConnected();
}

bool TBLXF::IsDeviceBusy() {
  return device_->IsDeviceBusy();
}

void TBLXF::SetConnectionState(int state) {
  device_->SetConnectionState(state);
}

void TBLXF::tmConnectTimer(QObject*) {
  // A box found now would be authenticated before the tool knows whether it is out of date; a window
  // that is about to close starts nothing new.
  if (versionCheckPending_ || State.ClosePending) return;
  device_->ConnectTimerTick();
}

void TBLXF::tmUpdateStatusTimer(QObject*) {
  device_->StatusTimerTick();
  // A close that came while a box operation ran goes ahead once it has ended.
  if (closeWaits_ && !CloseMustWait()) close();
}

void TBLXF::btConnectClick(QObject*) {
  device_->ReconnectClick();
}

void TBLXF::btFactoryClick(QObject*) {
  device_->FactoryClick();
}

void TBLXF::Read1Click(QObject*) {
  device_->ReadClick();
}

void TBLXF::ResetClick(QObject*) {
  device_->ResetClick();
}

void TBLXF::lbProductsClick(QObject* sender) {
  device_->ProductsClick(sender != nullptr);
}
