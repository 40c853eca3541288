#include "app/workflow/ServerGate.h"

#include "app/workflow/WindowPort.h"
#include "app/workflow/WindowState.h"
#include "boxlink/BootLoader.h"

namespace workflow {

ServerGate::UiHold::UiHold(ServerGate& gate, std::unique_lock<std::mutex> lock, WindowPort& window,
                           WindowState& state)
    : gate_(&gate), lock_(std::move(lock)), window_(&window), state_(&state) {
  gate_->uiHolds_ = true;
  state_->ServerCommandRunning = 1;
  window_->SetEnabled(Control::ConnectTimer, false);
}

ServerGate::UiHold::~UiHold() {
  if (!gate_) return;
  window_->SetEnabled(Control::ConnectTimer, true);
  state_->ServerCommandRunning = 0;
  gate_->uiHolds_ = false;
}

void ServerGate::UiHold::Send(const std::function<void()>& send) {
  if (window_) window_->RunBlockingCommand(send);
}

ServerGate::UiHold ServerGate::EnterFromUi(const WorkflowContext& context) {
  // The UI thread may come back here from a timer while it pumps for its own command; locking the
  // mutex it holds would be undefined, so the flag answers first.
  if (uiHolds_ || context.Box.IsWorkerRunning()) return UiHold();
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return UiHold();
  // The worker may have started between the test and the lock; it must find the gate free.
  if (context.Box.IsWorkerRunning()) return UiHold();
  return UiHold(*this, std::move(lock), context.Window, context.State);
}

std::unique_lock<std::mutex> ServerGate::EnterFromWorker() {
  return std::unique_lock<std::mutex>(mutex_);
}

}  // namespace workflow
