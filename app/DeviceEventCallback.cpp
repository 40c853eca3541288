#include "app/DeviceEventCallback.h"

#include "app/WindowRegistry.h"
#include "app/workflow/DeviceHandling.h"

void OnBootLoaderEvent(int32_t kind, int32_t code, int32_t op, std::string message, int32_t extra) {
  // Before the window exists and after it has gone, events have nobody to go to.
  if (workflow::DeviceHandling* device = RegisteredDeviceHandling()) {
    device->OnBootLoaderEvent(kind, code, op, message, extra);
  }
}
