#pragma once

#include <cstdint>
#include <string>

#include "app/workflow/WorkflowContext.h"

struct BootLoaderField;

// Keeps the window in step with the box: the polling and status timers, the connection states, the
// main panel's box commands and the device-event callback, which follows every box operation (the
// identity display and its checks, the product gating, the second target, the next firmware part,
// the steps after programming, the factory reset).
//
// Threads: the timers and click handlers run on the UI thread and, where they act on the box, do
// nothing while a box operation runs. OnBootLoaderEvent runs on the thread that posts the event (as a
// rule the box link's worker); everything it does to the window goes through the WindowPort.
namespace workflow {

class FirmwareProgrammer;
class SelfUpdate;
class ServerConversation;

// Arguments of SetConnectionState.
constexpr int kStateDisconnected = 0;
constexpr int kStateConnected = 1;
constexpr int kStateMarkConnected = 2;
constexpr int kStateLeaveAsIs = 4;

class DeviceHandling {
 public:
  DeviceHandling(WorkflowContext context, FirmwareProgrammer& programmer)
      : ctx_(context), programmer_(programmer) {}
  virtual ~DeviceHandling() = default;

  // The box link sees the box, or finds and attaches it now.
  bool EnsureDeviceConnected();
  // A box operation runs.
  bool IsDeviceBusy();
  void SetConnectionState(int state);

  // tmConnect: attach a box that appeared, leave the connected state when it is gone.
  void ConnectTimerTick();
  // tmUpdateStatus: busy light (blinking while a box operation or a server command started from the
  // window runs) and progress, edit gating, the second version column, the one self-update offer of a
  // run (made while nothing runs).
  void StatusTimerTick();

  // "Reconnect".
  void ReconnectClick();
  // Reads target 0 of the box (operation 1), resp. resets the box into its boot loader (operation 7).
  // Return the start code, or -1 when no box could be reached (message 6).
  int ReadClick();
  int ResetClick();
  // "Reset Settings": erases the box's settings (operation 14); message 6 when it cannot start.
  void FactoryClick();
  // The product list's description: logs the selected row's text (the click text when the user
  // clicked, the detect text when the window selected it), or the welcome line; empties the log first.
  void ProductsClick(bool userClicked);

  // The device-event callback. An exception inside it is logged and goes no further.
  void OnBootLoaderEvent(int32_t kind, int32_t code, int32_t op, const std::string& message, int32_t extra);

  // The window-level reset of the cluster settings after a factory reset: DeviceInfo's cluster
  // settings back to their defaults, and the settings panel refreshed.
  virtual void ResetClusterSettings();

  // The server conversation and the self-update that the hooks below call; either may be null (then
  // the hook does nothing). Both must outlive this object or be detached first.
  void Attach(ServerConversation* server, SelfUpdate* selfUpdate) {
    server_ = server;
    selfUpdate_ = selfUpdate;
  }
  ServerConversation* Server() const { return server_; }

  // Authenticates the box with the update server (after its first read in server mode, and when the
  // selector is switched to the server).
  virtual void AuthenticateDevice();
  // Offers the self-update, once per run, when the tool is out of date (the status timer asks only
  // while no box operation runs).
  virtual void OfferSelfUpdate();

 protected:
  WorkflowContext ctx_;

 private:
  void HandleEvent(int32_t kind, int32_t code, int32_t op, const std::string& message);
  void ReadEnded();
  void ShowTargetZero(BootLoaderField& field);
  void ProgrammingEnded();
  void OperationFailed(int32_t op);
  void EndOperation();
  int StartRead(int op);

  FirmwareProgrammer& programmer_;
  ServerConversation* server_ = nullptr;
  SelfUpdate* selfUpdate_ = nullptr;
};

}  // namespace workflow
