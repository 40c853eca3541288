#pragma once

#include <string>

#include "app/workflow/WorkflowContext.h"

// The developer menu: switches for the server path's debug and envelope options, the debug log
// level, a virtual box identity for server tests without a box, programming an Intel HEX file
// directly, and a test of the envelope cipher. No control of the window opens the menu; the gesture
// on the status panel only shows a button that does nothing.
namespace workflow {

class DeviceHandling;

class DeveloperCommands {
 public:
  DeveloperCommands(WorkflowContext context, DeviceHandling& device) : ctx_(context), device_(device) {}

  // The status panel's mouse-down: a right click with Ctrl held shows btOps for the rest of the run.
  void Panel8MouseDown(bool rightButton, bool ctrlHeld);
  // "Read data": reads the box (operation 1).
  void ReadData();
  // "Load firmware...": programs a chosen Intel HEX file on the current target setting.
  void LoadFirmware();
  // "Virtual mode": disconnected state, then toggles the tick; ticked, DeviceInfo gets a fixed identity.
  void ToggleVirtualMode();
  // "Virtual Device" / "Real": disconnected state, "Virtual mode" unticked.
  void RealDevice();
  // "Virtual Device" / "NF01", "NF02", "NF03", "VIRN": disconnected state, "Virtual mode" ticked.
  void VirtualDevice();
  // "Server mode" / "Debug" and "Crypt": toggle the tick and set the script path.
  void ToggleServerDebug();
  void ToggleCrypt();
  // "Debug mode": LogLevel 8 and DebugMode set when ticked, LogLevel 3 and DebugMode clear otherwise.
  void ToggleDebugMode();
  // "Crypt test": a block through the envelope's triple DES and back, logged at level 4.
  void CryptTest();

  // The script path for the two switches.
  static std::string ScriptPath(bool debug, bool crypt);

  bool VirtualModeTicked() const { return virtualMode_; }
  bool ServerDebugTicked() const { return serverDebug_; }

 private:
  WorkflowContext ctx_;
  DeviceHandling& device_;
  bool virtualMode_ = false;
  bool serverDebug_ = false;
  bool debugMode_ = false;
  std::string fileName_;
};

}  // namespace workflow
