/*
 * Holds one atomic flag; relaxed order is enough because no other data is published through it.
 */
#include "serverclient/CommandStop.h"

#include <atomic>

namespace NivexClient {
namespace {

std::atomic<bool> stopped{false};

}  // namespace

void StopCommands(bool stop) {
  stopped.store(stop, std::memory_order_relaxed);
}

bool CommandsStopped() {
  return stopped.load(std::memory_order_relaxed);
}

}  // namespace NivexClient
