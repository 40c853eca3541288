#pragma once

#include <functional>
#include <mutex>

#include "app/workflow/WorkflowContext.h"

// Lets one server command run at a time. The client's module state (request id, server key, the
// selected file, the folder) is shared by every command, and the AUTH after a box read runs on the box
// link's worker while every other command is started on the UI thread.
//
// The UI thread never waits here: the worker's AUTH hands its log lines to the UI thread and waits
// for it, so a UI thread blocked on the gate would never let it finish. A UI-thread command therefore
// runs only when no box operation runs and the gate is free at once; the worker's AUTH waits for a
// UI-thread command that is still running (which never waits for the worker).
//
// A UI-thread command sends its request through the window's RunBlockingCommand, so that the window
// keeps repainting while the server takes its time. While it holds the gate the polling timer is
// paused (no box is found, read or let go while the request carries the box's identity) and the busy
// light blinks (WindowState::ServerCommandRunning); a timer that fires meanwhile gets no second command.
namespace workflow {

class WindowPort;
struct WindowState;

class ServerGate {
 public:
  // A UI-thread command's hold on the gate; empty when the command must not be sent. Giving it up
  // (its destruction) starts the polling timer again and ends the busy light's blinking.
  class UiHold {
   public:
    UiHold() = default;
    UiHold(const UiHold&) = delete;
    UiHold& operator=(const UiHold&) = delete;
    ~UiHold();

    bool Held() const { return gate_ != nullptr; }
    // Runs send, the blocking request, through the window's RunBlockingCommand (on a thread of its own
    // while the UI thread pumps). Only while held.
    void Send(const std::function<void()>& send);

   private:
    friend class ServerGate;
    UiHold(ServerGate& gate, std::unique_lock<std::mutex> lock, WindowPort& window, WindowState& state);

    ServerGate* gate_ = nullptr;
    std::unique_lock<std::mutex> lock_;
    WindowPort* window_ = nullptr;
    WindowState* state_ = nullptr;
  };

  // UI thread: the gate, held, when no box operation runs on the context's box and no command holds
  // it (one that the UI thread itself is running included); an empty hold otherwise.
  UiHold EnterFromUi(const WorkflowContext& context);
  // The box link's worker: waits for the gate.
  std::unique_lock<std::mutex> EnterFromWorker();

 private:
  std::mutex mutex_;
  bool uiHolds_ = false;  // UI thread only: a UI-thread command holds mutex_
};

}  // namespace workflow
