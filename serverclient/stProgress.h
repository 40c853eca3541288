#pragma once

#include <cstdint>
#include <functional>

namespace NivexClient {

// The progress hooks that a caller lends to one transfer. The progress adapters call them with the
// address of this record's Sender field as the sender and WorkMode as the work mode. A callback that
// is empty is not called. Value-initialise the record (stProgress p{}) and set the callbacks you
// want; they run synchronously on the thread that runs the transfer.
struct stProgress {
  using BeginCallback = std::function<void(void* sender, uint32_t workMode, int64_t expectedCount)>;
  using ProgressCallback = std::function<void(void* sender, uint32_t workMode, int64_t countSoFar)>;
  using EndCallback = std::function<void(void* sender, uint32_t workMode)>;

  uint32_t WorkMode = 0;   // passed unchanged to every callback
  void* Sender = nullptr;  // the hand-written download stores its connection here during the call
  uint8_t Flag = 0;        // not read by the client
  BeginCallback OnBegin;
  ProgressCallback OnProgress;
  EndCallback OnEnd;
};

}  // namespace NivexClient
