#pragma once

#include <cstdint>
#include <string>

// The window's callback for the box link's events (kind, code, operation, text, extra). It runs on
// the thread that posts the event, as a rule the box link's worker, and hands the event to the
// registered window's device handling (nothing while no window is registered).
void OnBootLoaderEvent(int32_t kind, int32_t code, int32_t op, std::string message, int32_t extra);
