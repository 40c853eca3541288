/*
 * Keeps the current window's two interfaces in process-wide atomics, null while none is
 * registered. Release stores pair with acquire loads, so a thread that reads a pointer also sees
 * what was written before its registration.
 */
#include "app/WindowRegistry.h"

#include <atomic>

namespace {
std::atomic<workflow::DeviceHandling*> registeredDevice{nullptr};
std::atomic<workflow::WindowPort*> registeredPort{nullptr};
}  // namespace

void RegisterWindow(workflow::DeviceHandling* device, workflow::WindowPort* port) {
  registeredDevice.store(device, std::memory_order_release);
  registeredPort.store(port, std::memory_order_release);
}

void WithdrawWindow() {
  registeredDevice.store(nullptr, std::memory_order_release);
  registeredPort.store(nullptr, std::memory_order_release);
}

workflow::DeviceHandling* RegisteredDeviceHandling() {
  return registeredDevice.load(std::memory_order_acquire);
}

workflow::WindowPort* RegisteredWindowPort() {
  return registeredPort.load(std::memory_order_acquire);
}
