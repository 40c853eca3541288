#pragma once

#include <mutex>

namespace boxlink {
class BootLoader;
}

// Lets one server command run at a time. The client's module state (request id, server key, the
// selected file, the folder) is shared by every command, and the AUTH after a box read runs on the box
// link's worker while every other command runs on the UI thread.
//
// The UI thread never waits here: the worker's AUTH hands its log lines to the UI thread and waits
// for it, so a UI thread blocked on the gate would never let it finish. A UI-thread command therefore
// runs only when no box operation runs and the gate is free at once; the worker's AUTH waits for a
// UI-thread command that is still running (which never waits for the worker).
namespace workflow {

class ServerGate {
 public:
  // UI thread: the gate, held, when no box operation runs on box and no other command holds it; an
  // empty lock otherwise (the command must not be sent).
  std::unique_lock<std::mutex> EnterFromUi(boxlink::BootLoader& box);
  // The box link's worker: waits for the gate.
  std::unique_lock<std::mutex> EnterFromWorker();

 private:
  std::mutex mutex_;
};

}  // namespace workflow
