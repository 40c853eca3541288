#pragma once

// The window's waits, in one place so that tests can shorten them. Production values are the
// defaults. Change them only while no box operation runs.
namespace workflow {

struct WindowTiming {
  int ConnectPollMs = 600;        // polling timer tmConnect
  int StatusStartMs = 500;        // status timer tmUpdateStatus at start
  int StatusBusyMs = 100;         // status timer while a box operation runs
  int StatusIdleMs = 600;         // status timer otherwise
  int SweepStepMs = 5;            // each step of the progress sweep after the last firmware part
  int SweepSettleMs = 100;        // pause at the end of the sweep
  int AfterProgrammingMs = 3000;  // wait for the restarted box before the disconnected state
  int BlockedPauseMs = 3000;      // pause after a box was reported blocked
  // The whole download of the self-update's archive, however steadily its bytes flow; far above what
  // the largest archive needs on a slow line.
  int SelfUpdateDownloadMs = 15 * 60 * 1000;
};

WindowTiming& Timing();

}  // namespace workflow
