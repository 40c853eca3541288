#pragma once

#include <cstdint>

#include "serverclient/stProgress.h"

// The three handlers that both transports bind to their transfer events. Each call binds them to its
// own progress record, or to none; with none, or with the record's callback empty, they do nothing.
// The callbacks get the address of the record's Sender field as the sender and the record's WorkMode;
// the transport's own sender and work mode are dropped.
namespace NivexClient {

void OnWorkBeginAdapter(stProgress* progress, int64_t expectedCount);
void OnWorkAdapter(stProgress* progress, int64_t countSoFar);
void OnWorkEndAdapter(stProgress* progress);

// Binds the adapters to a transport's WorkEvents (Begin, Work, End) for one call. Detach before
// progress goes out of scope when the transport lives longer than the call.
template <class WorkEvents>
void AttachProgressAdapters(WorkEvents& events, stProgress* progress) {
  events.Begin = [progress](int64_t expected) { OnWorkBeginAdapter(progress, expected); };
  events.Work = [progress](int64_t count) { OnWorkAdapter(progress, count); };
  events.End = [progress]() { OnWorkEndAdapter(progress); };
}

template <class WorkEvents>
void DetachProgressAdapters(WorkEvents& events) {
  events.Begin = nullptr;
  events.Work = nullptr;
  events.End = nullptr;
}

}  // namespace NivexClient
