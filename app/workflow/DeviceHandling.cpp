#include "app/workflow/DeviceHandling.h"

#include <chrono>
#include <exception>
#include <thread>

#include "app/workflow/FirmwareProgrammer.h"
#include "app/workflow/IdentityChecks.h"
#include "app/workflow/SelfUpdate.h"
#include "app/workflow/ServerConversation.h"
#include "app/workflow/WindowColors.h"
#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "app/workflow/WindowTiming.h"
#include "boxlink/BootLoader.h"
#include "boxlink/DeviceDiscovery.h"
#include "boxlink/TargetSelection.h"
#include "boxlink/families/ProductFamilies.h"
#include "serverclient/ClientState.h"
#include "serverclient/DeviceInfoCopy.h"
#include "settings/EditGate.h"
#include "tables/MessageTable.h"
#include "tables/ProductTable.h"
#include "tables/ToolVersion.h"

namespace workflow {

namespace {

void Pause(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string OrNotAvailable(const std::string& text) {
  return text.empty() ? "N/A" : text;
}

}  // namespace

bool DeviceHandling::EnsureDeviceConnected() {
  if (!ctx_.Box.IsDevicePresent()) ctx_.Box.ConnectDevice();
  return ctx_.Box.IsDevicePresent();
}

bool DeviceHandling::IsDeviceBusy() {
  return ctx_.Box.IsWorkerRunning();
}

void DeviceHandling::SetConnectionState(int state) {
  WindowState& s = ctx_.State;
  WindowPort& w = ctx_.Window;
  switch (state) {
    case kStateConnected:
      if (s.IsConnected) return;
      s.IsConnected = 1;
      w.SelectProduct(-1);
      w.SetConnectionLabel(MessageText(kMessageConnected), kConnectedColor);
      s.AuthAfterRead = 1;
      ReadClick();
      return;
    case kStateMarkConnected:
      s.IsConnected = 1;
      return;
    case kStateLeaveAsIs:
      return;
    default:
      break;
  }
  // The server road belongs to the box that was authenticated; a box swapped in starts without it.
  NivexClient::DeviceAuthorised = 0;
  NivexClient::DeviceBlacklisted = 0;
  if (!s.IsConnected) return;
  s.IsConnected = 0;
  w.SelectProduct(-1);
  ProductsClick(false);
  w.HideOverlays();
  w.SetEnabled(Control::MainPanel, true);
  // A blocked box disabled Reconnect; the next box may use it.
  w.SetEnabled(Control::Connect, true);
  for (IdentityBox box : {IdentityBox::ProductCode, IdentityBox::Serial, IdentityBox::Date,
                          IdentityBox::Reseller, IdentityBox::FwVersion1, IdentityBox::FwVersion2,
                          IdentityBox::HwVersion1, IdentityBox::HwVersion2, IdentityBox::FwType}) {
    w.SetIdentityText(box, std::string());
  }
  // The settings records keep the last box's values until the next read.
  w.OnWindowThread([] {
    NivexClient::stDeviceInfo& info = NivexClient::DeviceInfo;
    info.ProductCode.clear();
    info.Serial.clear();
    info.ProgDate.clear();
    info.Reseller.clear();
    info.FwVersion.clear();
    info.ClusterDescription.clear();
    info.VersionNumber = 0;
  });
  ctx_.Box.ClearDeviceInfo();
  s.IsConnected = 0;
  w.SetEnabled(Control::ProductList, false);
  w.SetEnabled(Control::Update, false);
  w.SetEnabled(Control::Factory, false);
  w.SetEnabled(Control::SendSettings, false);
  w.SetVisible(Control::SendSettings, false);
  // The settings overlays must not carry the last box's values over to the next one.
  w.SettingsBoxChanged();
  w.SetEnabled(Control::ConnectTimer, true);
  w.SetConnectionLabel(MessageText(kMessageDisconnected), kDisconnectedColor);
}

void DeviceHandling::ConnectTimerTick() {
  if (IsDeviceBusy()) return;
  if (!EnsureDeviceConnected()) {
    SetConnectionState(kStateDisconnected);
  } else if (!ctx_.State.IsConnected) {
    SetConnectionState(kStateConnected);
  }
}

void DeviceHandling::StatusTimerTick() {
  WindowState& s = ctx_.State;
  WindowPort& w = ctx_.Window;
  const bool boxBusy = IsDeviceBusy();
  // A server command started from the window blinks the light as a box operation does.
  if (boxBusy || s.ServerCommandRunning) {
    w.SetStatusInterval(Timing().StatusBusyMs);
    s.BusyTag = s.BusyTag ? 0 : 1;
    w.SetBusyLight(s.BusyTag == 1);
    if (boxBusy) {
      const int progress = ctx_.Box.GetProgress();
      if (!w.ProgressSweep()) w.SetProgress(progress);
    }
  } else {
    w.SetStatusInterval(Timing().StatusIdleMs);
    w.SetBusyLight(true);
  }
  // The status timer runs on the UI thread, where DeviceInfo lives.
  // One rule with the settings editor's own gate: a box that gets "Edit Settings" gets its settings.
  const NivexClient::stDeviceInfo& info = NivexClient::DeviceInfo;
  switch (EditSettingsButtonGate(info.ProductCode, info.VersionNumber)) {
    case EditButtonGate::EditableBox:
      w.SetEnabled(Control::EditSettings, true);
      w.SetEnabled(Control::ClusterType, false);
      break;
    case EditButtonGate::OtherBox:
      w.SetEnabled(Control::EditSettings, false);
      w.SetEnabled(Control::ClusterType, false);
      break;
    case EditButtonGate::NoBox:
      w.SetEnabled(Control::EditSettings, true);
      w.SetEnabled(Control::ClusterType, true);
      break;
  }
  w.ShowSecondTarget(boxlink::IsInFamily(info.ProductCode, boxlink::ProductFamily::TwoTargetBox));
  if (s.UpdaterOutOfDate && !s.UpdatePromptShown && !s.ClosePending && !IsDeviceBusy() &&
      !s.ServerCommandRunning) {
    s.UpdatePromptShown = 1;
    OfferSelfUpdate();
  }
}

void DeviceHandling::AuthenticateDevice() {
  if (server_) server_->AuthenticateDevice();
}

void DeviceHandling::OfferSelfUpdate() {
  if (selfUpdate_) selfUpdate_->Offer();
}

void DeviceHandling::ReconnectClick() {
  if (IsDeviceBusy()) return;
  SetConnectionState(kStateDisconnected);
  NivexClient::DeviceAuthorised = 0;
  NivexClient::DeviceBlacklisted = 0;
  ctx_.Window.SetEnabled(Control::Update, false);
  ctx_.Window.SetEnabled(Control::Factory, true);
  LogMessageId(ctx_.Window, 3, kMessageConnecting);
  if (!EnsureDeviceConnected()) {
    SetConnectionState(kStateDisconnected);
    LogMessageId(ctx_.Window, 3, kMessageNotConnected);
  } else if (!ctx_.State.IsConnected) {
    SetConnectionState(kStateConnected);
  }
}

int DeviceHandling::StartRead(int op) {
  ctx_.State.EventsEnabled = 1;
  if (!EnsureDeviceConnected()) {
    ctx_.Window.SetEnabled(Control::ConnectTimer, true);
    LogMessageId(ctx_.Window, 1, kMessageNotConnected);
    return -1;
  }
  boxlink::SelectTargets(ctx_.Box, boxlink::OperationTargets::Target0);
  return StartDeviceOperation(ctx_.Box, op);
}

int DeviceHandling::ReadClick() {
  return StartRead(boxlink::OpReadMemory);
}

int DeviceHandling::ResetClick() {
  return StartRead(boxlink::OpReset);
}

void DeviceHandling::FactoryClick() {
  if (IsDeviceBusy()) return;
  const bool twoTargets =
      boxlink::IsInFamily(NivexClient::DeviceInfo.ProductCode, boxlink::ProductFamily::TwoTargetBox);
  boxlink::SelectTargets(ctx_.Box,
                         twoTargets ? boxlink::OperationTargets::Both : boxlink::OperationTargets::Target0);
  // A click that cannot reach a box says so instead of doing nothing.
  if (StartDeviceOperation(ctx_.Box, boxlink::OpEraseUserData) != 0) {
    LogMessageId(ctx_.Window, 1, kMessageNotConnected);
  }
}

void DeviceHandling::ProductsClick(bool userClicked) {
  WindowPort& w = ctx_.Window;
  w.ClearLog();
  const int row = w.SelectedProduct();
  if (row >= 0 && row < ProductCount) {
    const stProduct& product = ProductTable[static_cast<size_t>(row)];
    w.Log(3, userClicked ? product.TextOnClick : product.TextOnDetect);
  } else {
    w.Log(3, kWelcomeLine);
  }
}

void DeviceHandling::ResetClusterSettings() {
  ctx_.Window.OnWindowThread([] { ::ResetClusterSettings(NivexClient::DeviceInfo.ClusterSettings); });
  ctx_.Window.RefreshSettingsPanel();
}

void DeviceHandling::OnBootLoaderEvent(int32_t kind, int32_t code, int32_t op, const std::string& message,
                                       int32_t) {
  if (!ctx_.State.EventsEnabled) return;
  // The callback runs on the box link's worker: an exception must not end the program there.
  try {
    HandleEvent(kind, code, op, message);
  } catch (const std::exception& e) {
    ctx_.Window.Log(1, std::string("Error: ") + e.what());
  } catch (...) {
    ctx_.Window.Log(1, "Error: unexpected failure in a box event");
  }
}

void DeviceHandling::HandleEvent(int32_t kind, int32_t code, int32_t op, const std::string& message) {
  WindowPort& w = ctx_.Window;
  const auto depth = static_cast<unsigned>(ctx_.State.OperationDepth);
  if (kind == boxlink::EventKindError) {
    w.Log(1, "Error (" + std::to_string(static_cast<uint32_t>(code)) + "): " + message, 0, depth);
    return;
  }
  if (kind != boxlink::EventKindOperation) return;
  switch (code) {
    case boxlink::EventOperationStarts:
      if (op == boxlink::OpProgram) w.ShowOverlay(Overlay::Update);
      return;
    case boxlink::EventOperationFault:
      OperationFailed(op);
      return;
    case boxlink::EventOperationOk:
      break;
    default:
      return;
  }
  switch (op) {
    case boxlink::OpReadMemory:
      // A read ends well even when the box never answered; only a complete read has an identity.
      if (ctx_.Box.ReadStatus != 1) {
        OperationFailed(op);
        return;
      }
      ReadEnded();
      break;
    case boxlink::OpWriteSettings:
      // The settings editor logs message 26 and tells its own log, where the write was announced.
      w.SettingsWriteEnded(true);
      break;
    case boxlink::OpProgram:
      ProgrammingEnded();
      break;
    case boxlink::OpEraseUserData:
      LogMessageId(w, 3, kMessageFactoryRestored);
      ResetClusterSettings();
      break;
    case boxlink::OpReset:
      // The box restarts in its boot loader and enumerates anew (from application mode, in update
      // mode): the polling timer finds it and reads it as a new connection.
      EndOperation();
      SetConnectionState(kStateDisconnected);
      return;
    default:
      break;
  }
  EndOperation();
}

void DeviceHandling::OperationFailed(int32_t op) {
  LogMessageId(ctx_.Window, 3, kMessageFailed, 0, static_cast<unsigned>(ctx_.State.OperationDepth));
  EndOperation();
  ctx_.Box.SetOptions(&ctx_.State.FormOptions);
  if (op == boxlink::OpProgram) ctx_.Window.CloseOverlay(Overlay::Update);
  if (op == boxlink::OpWriteSettings) ctx_.Window.SettingsWriteEnded(false);
}

void DeviceHandling::EndOperation() {
  if (ctx_.State.OperationDepth > 0) --ctx_.State.OperationDepth;
  ctx_.Window.ShowProgress(false);
  ctx_.Window.SetProgress(0);
}

void DeviceHandling::ReadEnded() {
  WindowPort& w = ctx_.Window;
  int32_t target = 0;
  ctx_.Box.GetTarget(&target);
  BootLoaderField field;
  ctx_.Box.GetField(boxlink::SelectDeviceFields + (target == 1 ? 1 : 0), &field);
  field.ProductCode = TrimIdentityText(field.ProductCode);
  field.ProgDate = TrimIdentityText(field.ProgDate);
  field.Serial = TrimIdentityText(field.Serial);

  const bool codeOk = IsValidText(field.ProductCode, 3, 64);
  const bool resellerOk = IsValidText(field.Reseller, 2, 64);
  const bool dateOk = IsValidText(field.ProgDate, 8, 64);
  const bool serialOk = IsValidText(field.Serial, 7, 64);
  if (!(codeOk && resellerOk && dateOk && serialOk)) {
    if (!boxlink::DamagedReread) {
      boxlink::DamagedReread = 1;
      // The second read is handled in full inside this call; only its outcome counts.
      if (ReadClick() == 0) return;
    }
    LogMessageId(w, 1, kMessageDamaged);
    field.ProductCode = "_FIX";
    if (!resellerOk) field.Reseller = "N/A";
    if (!dateOk) field.ProgDate = "N/A";
    if (!serialOk) field.Serial = "N/A";
  }
  if (!IsValidText(field.FwVersion, 0, 64)) field.FwVersion = "N/A";

  if (target == 1) {
    w.SetIdentityText(IdentityBox::FwVersion2, OrNotAvailable(field.FwVersion));
    w.SetIdentityText(IdentityBox::HwVersion2, HardwareVersionText(field.HwRevision));
  } else {
    ShowTargetZero(field);
  }
  w.SyncSettingsPanelIfFocused();
}

void DeviceHandling::ShowTargetZero(BootLoaderField& field) {
  WindowPort& w = ctx_.Window;
  WindowState& s = ctx_.State;
  w.SetIdentityText(IdentityBox::ProductCode, field.ProductCode);
  w.SetIdentityText(IdentityBox::Reseller, field.Reseller);
  w.SetIdentityText(IdentityBox::Date, field.ProgDate);
  w.SetIdentityText(IdentityBox::FwVersion1, OrNotAvailable(field.FwVersion));
  w.SetIdentityText(IdentityBox::HwVersion1, HardwareVersionText(field.HwRevision));
  w.SetIdentityText(IdentityBox::Serial, field.Serial);
  w.SetIdentityText(IdentityBox::FwType,
                    IsValidText(field.ClusterDescription, 1, 64) ? field.ClusterDescription : "N/A");
  w.OnWindowThread([&field] { NivexClient::CopyDeviceInfo(field, NivexClient::DeviceInfo); });
  w.SettingsBoxChanged();

  if (!s.DebugMode) {
    const int row = FindProductRow(field.ProductCode);
    if (row >= 0) {
      w.SetEnabled(Control::ProductList, false);
      w.SelectProduct(row);
      ProductsClick(false);
    }
    LogMessageId(w, 3, kMessageDeviceConnected, 0, static_cast<unsigned>(s.OperationDepth));
  }
  if (w.UpdateModeIndex() == 0) {
    w.SetEnabled(Control::Update, true);
  } else if (s.AuthAfterRead) {
    AuthenticateDevice();
    s.AuthAfterRead = 0;
  }

  const std::string& code = field.ProductCode;
  if (boxlink::IsInFamily(code, boxlink::ProductFamily::SettingsBox)) {
    w.SetEnabled(Control::Factory, true);
    if (boxlink::IsInFamily(code, boxlink::ProductFamily::TwoTargetBox)) {
      // Read target 1 now; its event is handled in full before this one goes on.
      ctx_.Box.SetTarget(1);
      StartDeviceOperation(ctx_.Box, boxlink::OpReadMemory);
    }
    // The box link writes a settings block only for the products it has a map for; for any other box
    // "Send to box" would erase the box's settings and write zeros. Offered only where both hold.
    const bool send =
        IsSendCapable(code, field.FwVersion) && boxlink::HasSettingsMap(code, field.VersionNumber);
    w.SetEnabled(Control::SendSettings, send);
    w.SetVisible(Control::SendSettings, send);
  } else {
    w.SetEnabled(Control::Factory, false);
    w.SetEnabled(Control::SendSettings, false);
    w.SetVisible(Control::SendSettings, false);
  }
}

void DeviceHandling::ProgrammingEnded() {
  WindowPort& w = ctx_.Window;
  WindowState& s = ctx_.State;
  if (s.PendingParts > 0) {
    ++s.OperationDepth;
    if (programmer_.ProgramNextPart() != 0) {
      LogMessageId(w, 1, kMessageProgramNextFailed);
      // The part that could not start leaves no overlay open and the options as the window keeps them.
      w.CloseOverlay(Overlay::Update);
      ctx_.Box.SetOptions(&s.FormOptions);
    }
    return;
  }
  w.SetProgressSweep(true);
  for (int position = w.Progress(); position <= 100; position += 5) {
    w.SetProgress(position);
    Pause(Timing().SweepStepMs);
  }
  Pause(Timing().SweepSettleMs);
  w.SetProgressSweep(false);

  w.CloseOverlay(Overlay::Update);
  LogMessageId(w, 3, kMessageFirmwareUpdated);
  w.SetEnabled(Control::Update, false);
  LogMessageId(w, 1, kMessageResetting);

  // The steps after programming address the targets of the parts that the package held.
  boxlink::SelectTargets(ctx_.Box, s.PartMask == 3   ? boxlink::OperationTargets::Both
                                   : s.PartMask == 2 ? boxlink::OperationTargets::Target1
                                                     : boxlink::OperationTargets::Target0);
  StartDeviceOperation(ctx_.Box, boxlink::OpEraseUserDataIfRequested);
  StartDeviceOperation(ctx_.Box, boxlink::OpRestartIfRequested);
  Pause(Timing().AfterProgrammingMs);
  SetConnectionState(kStateDisconnected);
  LogMessageId(w, 1, kMessageCompleted);
}

}  // namespace workflow
