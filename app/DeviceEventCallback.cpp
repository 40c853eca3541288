#include "app/DeviceEventCallback.h"

#include "app/WindowGlobals.h"

// Open: the handling of each event (identity display and checks, product selection, the second
// target, the steps after programming) lands with the window's device handling. Until then nothing
// in the window starts a box operation, so EventsEnabled stays clear and every event is ignored.
void OnBootLoaderEvent(int32_t, int32_t, int32_t, std::string, int32_t) {
  if (!EventsEnabled) return;
}
