/*
 * Forwards a transfer's begin, work and end events to the callback fields of one progress record,
 * testing the record before its callback so that a null record is never dereferenced.
 */
#include "serverclient/ProgressAdapters.h"

namespace NivexClient {

void OnWorkBeginAdapter(stProgress* progress, int64_t expectedCount) {
  if (progress && progress->OnBegin) progress->OnBegin(&progress->Sender, progress->WorkMode, expectedCount);
}

void OnWorkAdapter(stProgress* progress, int64_t countSoFar) {
  if (progress && progress->OnProgress)
    progress->OnProgress(&progress->Sender, progress->WorkMode, countSoFar);
}

void OnWorkEndAdapter(stProgress* progress) {
  if (progress && progress->OnEnd) progress->OnEnd(&progress->Sender, progress->WorkMode);
}

}  // namespace NivexClient
