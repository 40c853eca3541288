#pragma once

namespace boxlink {
class BootLoader;
}

// What every workflow of the window works with: the one box link, the window (through its
// interface) and the window's flags. All three outlive the workflows.
namespace workflow {

class WindowPort;
struct WindowState;

struct WorkflowContext {
  boxlink::BootLoader& Box;
  WindowPort& Window;
  WindowState& State;
};

// The one entry through which the window and the settings editor start box operations: starts
// operation op on box and returns its start code unchanged (0 started; run nested inside the
// device-event callback, the operation's result).
int StartDeviceOperation(boxlink::BootLoader& box, int op);

// Logs message id of the message table at level, with code and indent, on the window's log.
void LogMessageId(WindowPort& window, int level, int id, unsigned code = 0, unsigned indent = 0);

}  // namespace workflow
