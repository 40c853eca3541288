#pragma once

#include <string>

#include "app/workflow/ServerFileList.h"
#include "app/workflow/WorkflowContext.h"

// The Update button and the update-mode selector: a box in application mode is offered the switch to
// update mode; in file mode the user picks a local Intel HEX file, which is split and programmed; in
// server mode the update server's file list opens, from which a firmware package is downloaded into
// memory, checked, split and programmed, or any other file is saved where the user says.
//
// Server commands are started on the UI thread through the server gate: none while a box operation or
// another command runs. Each request, file list or download, runs through the window's
// RunBlockingCommand, so the window repaints and runs its timers while user input is dropped; for a download
// the list, its buttons and the update-mode selector are disabled as well, and the entry being fetched
// is a copy, so nothing the download uses can change under it.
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

  // lvListFWChange: the select button follows the selected row (enabled, its caption by the entry).
  void FileSelectionChanged();
  // lvListFWDblClick: the select button's action on the selected row, the button disabled meanwhile.
  void FileListDoubleClick();
  // btSelectFirmwareClick: a folder or link is opened, a firmware package (".hex") is downloaded into
  // memory and programmed, any other file is saved to a file the user names.
  void SelectFirmwareClick();

  const ServerFileList& FileList() const { return list_; }

 protected:
  // The server road of the Update button: FILELIST of the current folder into the browser (message
  // 40 when the box is not authorised, 41 when the folder is empty).
  virtual void ServerRoad();
  // Lists the folder or link open (null: the current folder) in the browser. A folder below the root
  // that lists nothing logs message 41 and makes the root the current folder again, so that the next
  // Update does not list it for good.
  void ListFolder(const NivexClient::FileInfo* open);

  WorkflowContext ctx_;
  DeviceHandling& device_;
  FirmwareProgrammer& programmer_;

 private:
  void FileRoad();
  // Downloads entry (GETFILE into memory, or into target when it is not empty); the result as the
  // dispatcher gives it, or the download failures found here: a refusal or a body that is not the
  // entry's size. answer gets the bytes of a download into memory.
  int Download(const NivexClient::FileInfo& entry, const std::string& target, std::string& answer);
  // Disables (or enables again) what the user could use to start another command during a transfer.
  void LockBrowser(bool locked);

  std::string fileName_;
  ServerFileList list_;
  // A download runs: the browser's handlers wait for it (timers may run them while it pumps events).
  bool transferring_ = false;
};

}  // namespace workflow
