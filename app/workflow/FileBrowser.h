#pragma once

#include <string>

#include "app/workflow/WorkflowContext.h"

// The Update button and the update-mode selector: a box in application mode is offered the switch to
// update mode; in file mode the user picks a local Intel HEX file, which is split and programmed; in
// server mode the update server's file list opens.
namespace workflow {

class DeviceHandling;
class FirmwareProgrammer;

class FileBrowser {
 public:
  FileBrowser(WorkflowContext context, DeviceHandling& device, FirmwareProgrammer& programmer)
      : ctx_(context), device_(device), programmer_(programmer) {}
  virtual ~FileBrowser() = default;

  // cb_Update_ModeChange: index 0 (file) enables Update; index 1 (server) authenticates a box that is
  // not authorised yet.
  void UpdateModeChanged(int index);
  // btUpdateClick. Does nothing while a box operation runs.
  void UpdateClick();

 protected:
  // The server road of the Update button (the update server's file list).
  virtual void ServerRoad() {}

  WorkflowContext ctx_;
  DeviceHandling& device_;
  FirmwareProgrammer& programmer_;

 private:
  void FileRoad();

  std::string fileName_;
};

}  // namespace workflow
