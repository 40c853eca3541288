#pragma once

#include <cstdint>
#include <string>

// The window's flags, in one record with one reset. The UI thread and the device-event callback on a
// box-link worker both use them, but never at the same time: the UI-thread handlers that act on the
// box do nothing while a box operation runs, and the status timer reads only the box link's atomics.
namespace workflow {

struct WindowState {
  // Device handling.
  uint8_t IsConnected = 0;    // the window treats a box as connected
  uint8_t AuthAfterRead = 0;  // authenticate after the next identity read (server mode)
  uint8_t EventsEnabled = 0;  // the device-event callback handles events once this is set
  int OperationDepth = 0;     // indent of the callback's progress lines, never below 0
  uint8_t FormOptions = 0;    // the window's copy of the box link's option flags
  int BusyTag = 0;            // the busy indicator's blink phase (0 or 1)
  // A server command started from the window runs (UI thread only): the busy light blinks.
  uint8_t ServerCommandRunning = 0;
  // The user closed the window (UI thread only): nothing new is offered or started from then on, also
  // while the close waits for a box operation or a server command to end.
  uint8_t ClosePending = 0;

  // Firmware parts (bit 0 part A for target 0, bit 1 part B for target 1).
  int PendingParts = 0;  // parts still to program
  int PartMask = 0;      // parts the last split found

  // Developer menu.
  uint8_t DebugMode = 0;  // skip the product selection after a read
  int LogLevel = 3;       // lines of a higher level are dropped; 8 in debug mode

  // Tool version check and self-update.
  uint8_t UpdaterOutOfDate = 0;   // the server lists a newer version of the tool
  uint8_t UpdatePromptShown = 0;  // the self-update has been offered in this run
  std::string LatestUpdaterVersion;

  // Back to the values at load.
  void Reset() { *this = WindowState{}; }
};

}  // namespace workflow
