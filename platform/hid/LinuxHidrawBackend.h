#pragma once

#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/hid/HidDevice.h"

namespace platform::hid {

// HID interfaces through Linux hidraw: enumeration from <sysRoot>/class/hidraw, report I/O on
// <devRoot>/hidrawN. Holds no state beyond its roots, so any thread may use it.
class LinuxHidrawBackend : public HidBackend {
 public:
  // Open's error for a node that is not a hidraw device (it does not answer the hidraw info request).
  static constexpr uint32_t kNotHidDevice = ENOTTY;

  // sysRoot and devRoot let tests point the backend at a fake tree. acceptFifoStandIns is for tests
  // only: Open then also accepts a named pipe in place of a hidraw node.
  explicit LinuxHidrawBackend(std::string sysRoot = "/sys", std::string devRoot = "/dev",
                              bool acceptFifoStandIns = false);

  // True when <sysRoot>/class/hidraw exists (the kernel's hidraw support is present).
  bool EnumerationAvailable() override;
  // Every hidrawN of the class folder in ascending N whose device/uevent names its HID id
  // (HID_ID=bus:vendor:product). HardwareId is "HID\VID_vvvv&PID_pppp" in upper-case hex, followed
  // by "&REV_rrrr" when the USB device's bcdDevice is known; Path is <devRoot>/hidrawN. Entries
  // without a readable id are left out.
  std::vector<HidInterface> Enumerate() override;
  // Opens the node write-only or read-only (close-on-exec). Errors: the errno of the opening, or
  // kNotHidDevice for anything that is not a hidraw device.
  std::unique_ptr<HidDevice> Open(const std::string& path, OpenMode mode, uint32_t* error) override;

 private:
  std::string sysRoot_;
  std::string devRoot_;
  bool acceptFifoStandIns_;
};

}  // namespace platform::hid
