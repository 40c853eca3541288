#include "app/workflow/ServerGate.h"

#include "boxlink/BootLoader.h"

namespace workflow {

std::unique_lock<std::mutex> ServerGate::EnterFromUi(boxlink::BootLoader& box) {
  if (box.IsWorkerRunning()) return {};
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return {};
  // The worker may have started between the test and the lock; it must find the gate free.
  if (box.IsWorkerRunning()) return {};
  return lock;
}

std::unique_lock<std::mutex> ServerGate::EnterFromWorker() {
  return std::unique_lock<std::mutex>(mutex_);
}

}  // namespace workflow
