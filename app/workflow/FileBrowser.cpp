#include "app/workflow/FileBrowser.h"

#include "app/workflow/DeviceHandling.h"
#include "app/workflow/FirmwareProgrammer.h"
#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "boxlink/DeviceDiscovery.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/files/ReadWholeFile.h"
#include "serverclient/ClientState.h"

namespace workflow {

namespace {

constexpr int kMessageNotConnected = 6;
constexpr int kMessageOpenError = 13;
constexpr int kMessageOutOfMemory = 20;
constexpr const char* kHexFilter = "Hex files (*.hex)|*.hex|All files (*.*)|*.*";
constexpr const char* kApplicationModeCaption = "Device detected";
constexpr const char* kApplicationModeText =
    "Device detected, but it is on application mode. Do you want to change to update mode?\n\n"
    "Please note that after choose Yes, operation will be stopped until you exit update mode by "
    "disconnecting USB cable.";

}  // namespace

void FileBrowser::UpdateModeChanged(int index) {
  if (index != 1) {
    ctx_.Window.SetEnabled(Control::Update, true);
  } else if (!NivexClient::DeviceAuthorised) {
    device_.AuthenticateDevice();
  }
}

void FileBrowser::UpdateClick() {
  if (device_.IsDeviceBusy()) return;
  if (boxlink::ApplicationMode == 1) {
    if (platform::dialogs::Current().AskYesNo(kApplicationModeCaption, kApplicationModeText,
                                              platform::dialogs::Icon::Information)) {
      device_.ResetClick();
    }
    return;
  }
  if (boxlink::ApplicationMode != 0) return;
  if (ctx_.Window.UpdateModeIndex() == 0) {
    FileRoad();
  } else {
    ServerRoad();
  }
}

void FileBrowser::FileRoad() {
  ctx_.State.EventsEnabled = 1;
  if (!device_.EnsureDeviceConnected()) {
    LogMessageId(ctx_.Window, 1, kMessageNotConnected);
    return;
  }
  if (!platform::dialogs::Current().OpenFile(kHexFilter, fileName_)) return;
  std::string text;
  const int read = platform::files::ReadWholeFile(fileName_, text);
  if (read != platform::files::kReadOk) {
    LogMessageId(ctx_.Window, 1,
                 read == platform::files::kReadNoMemory ? kMessageOutOfMemory : kMessageOpenError);
    return;
  }
  programmer_.LoadFirmwareFile(2, text, fileName_);
}

}  // namespace workflow
