/*
 * Sleeps for the envelope's pauses and hands every caller one shared, mutable timing record, built
 * on first use.
 */
#include "serverclient/ServerClientTiming.h"

#include <chrono>
#include <thread>

namespace NivexClient {

void ServerClientTiming::SleepForEnvelope(unsigned ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

ServerClientTiming& Timing() {
  static ServerClientTiming timing;
  return timing;
}

}  // namespace NivexClient
