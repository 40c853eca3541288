// The Update button and the update-mode selector, forwarders to the workflow.
#include <QComboBox>

#include "app/TBLXF.h"
#include "app/workflow/FileBrowser.h"

void TBLXF::btUpdateClick(QObject*) {
  browser_->UpdateClick();
}

void TBLXF::cb_Update_ModeChange(QObject*) {
  browser_->UpdateModeChanged(cb_Update_Mode->currentIndex());
}
