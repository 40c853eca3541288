// The settings editor in the window: the control-unit lists filled at creation, "Edit Settings", and
// the hooks through which the device handling reaches the editor, each a forwarder to the settings host.
#include "app/TBLXF.h"
#include "app/WindowPanelHost.h"
#include "settings/panels/SettingsEditor.h"

void TBLXF::FillControlUnitLists() {
  settingsHost_->Editor().FillControlUnitLists();
}

void TBLXF::btEditSettingsClick(QObject*) {
  settingsHost_->Editor().btEditSettingsClick();
}

bool TBLXF::SettingsPanelHasFocus() {
  return settingsHost_->Editor().SettingsPanelHasFocus();
}

void TBLXF::SyncSettingsPanel(bool toControls) {
  settingsHost_->Editor().SyncSettingsPanel(toControls);
}

void TBLXF::SettingsBoxChanged() {
  settingsHost_->BoxChanged();
}

void TBLXF::SettingsWriteEnded(bool written) {
  if (written) {
    settingsHost_->Editor().SettingsWritten();
  } else {
    settingsHost_->Editor().SettingsWriteFailed();
  }
}
