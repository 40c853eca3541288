/*
 * Opens the box by DevicePath for one direction at a time and moves single reports over the
 * handle. The caller owns the returned handle, and dropping it closes the box again. Each open
 * records its outcome in the BootLoader, so a null handle comes with a nonzero code there.
 */
#include "boxlink/DeviceAccess.h"

#include <cerrno>

#include "boxlink/BootLoader.h"
#include "boxlink/DeviceDiscovery.h"

namespace boxlink {

using platform::hid::CurrentBackend;
using platform::hid::OpenMode;

std::unique_ptr<platform::hid::HidDevice> OpenForWriting(BootLoader& bl) {
  uint32_t error = ENODEV;  // no box found: nothing to open
  std::unique_ptr<platform::hid::HidDevice> device;
  if (!DevicePath.empty()) {
    error = 0;
    device = CurrentBackend().Open(DevicePath, OpenMode::Write, &error);
  }
  // Without this, a failed open that reported no code would be stored as 0, which stands for
  // success.
  if (!device && error == 0) error = ENODEV;  // the backend gave no code
  bl.WriteOpenError = device ? 0 : error;
  return device;
}

std::unique_ptr<platform::hid::HidDevice> OpenForReading(BootLoader& bl) {
  uint32_t error = ENODEV;  // no box found: nothing to open
  std::unique_ptr<platform::hid::HidDevice> device;
  if (!DevicePath.empty()) {
    error = 0;
    device = CurrentBackend().Open(DevicePath, OpenMode::Read, &error);
  }
  if (!device && error == 0) error = ENODEV;
  bl.ReadOpenError = device ? 0 : error;
  return device;
}

bool WriteReport(platform::hid::HidDevice& device, const uint8_t* report) {
  return device.Write(report, platform::hid::kReportSize) == platform::hid::kOk;
}

bool WriteCommand(platform::hid::HidDevice& device, uint8_t command) {
  // Zeroed first, so the report id in byte 0 and everything after the command go out as 0.
  ReportBuffer report{};
  report[1] = command;
  return WriteReport(device, report);
}

int ReadReport(platform::hid::HidDevice& device, uint8_t* report, int timeoutMs) {
  return device.Read(report, platform::hid::kReportSize, timeoutMs);
}

uint8_t TargetCommand(const BootLoader& bl, uint8_t command) {
  // Command 0x02 becomes 0x22 for target 1; other Target values, 2 included, send the code
  // unchanged.
  return static_cast<uint8_t>(bl.Target == 1 ? command + 0x20 : command);
}

int32_t EndWithStatus(BootLoader& bl, std::atomic<uint8_t>& status, uint8_t value, int32_t result) {
  status = value;
  bl.Progress = 100;
  return result;
}

}  // namespace boxlink
