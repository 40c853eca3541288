#pragma once

namespace workflow {
class DeviceHandling;
class WindowPort;
}  // namespace workflow

// The window that the box link's events and the log lines of code without a window argument go to.
// The window registers itself when it is created and withdraws when it goes; any thread may read the
// registration.
void RegisterWindow(workflow::DeviceHandling* device, workflow::WindowPort* port);
void WithdrawWindow();
workflow::DeviceHandling* RegisteredDeviceHandling();
workflow::WindowPort* RegisteredWindowPort();
