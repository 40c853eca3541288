#include <atomic>

#include "platform/hid/HidDevice.h"

namespace platform::hid {

namespace {
// Read by the worker threads of box operations, replaced by tests and the demo.
std::atomic<HidBackend*> currentBackend{nullptr};
}  // namespace

HidBackend& CurrentBackend() {
  HidBackend* backend = currentBackend.load(std::memory_order_acquire);
  return backend != nullptr ? *backend : DefaultBackend();
}

void SetCurrentBackend(HidBackend* backend) {
  currentBackend.store(backend, std::memory_order_release);
}

}  // namespace platform::hid
