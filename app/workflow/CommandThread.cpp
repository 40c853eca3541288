/*
 * Joins the two threads through one atomic flag, which the command's thread sets once the command
 * has ended and the caller tests between pumps.
 */
#include "app/workflow/CommandThread.h"

#include <atomic>
#include <exception>
#include <thread>

namespace workflow {

void RunWhilePumping(const std::function<void()>& command, const std::function<void()>& pump,
                     const std::function<void()>& wake) {
  std::atomic<bool> done{false};
  std::exception_ptr commandError;
  std::thread thread([&] {
    try {
      command();
    } catch (...) {
      commandError = std::current_exception();
    }
    // Set before wake, so the pump that wake ends finds it true.
    done.store(true, std::memory_order_release);
    wake();
  });
  std::exception_ptr pumpError;
  while (!done.load(std::memory_order_acquire)) {
    try {
      pump();
    } catch (...) {
      if (!pumpError) pumpError = std::current_exception();
    }
  }
  thread.join();
  // The command's exception wins; one from pump is then dropped.
  if (commandError) std::rethrow_exception(commandError);
  if (pumpError) std::rethrow_exception(pumpError);
}

}  // namespace workflow
