#include "platform/hid/HidDevice.h"
#include "platform/hid/LinuxHidrawBackend.h"

namespace platform::hid {

// The static is built once, on the first call, even with concurrent callers.
HidBackend& DefaultBackend() {
  static LinuxHidrawBackend backend("/sys", "/dev");
  return backend;
}

}  // namespace platform::hid
