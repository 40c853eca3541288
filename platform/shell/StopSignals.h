#pragma once

namespace platform::shell {

// The stop signals: SIGTERM (a logout, a shutdown, kill), SIGINT (Ctrl+C in the terminal the program
// was started from) and SIGHUP (that terminal went away). Left to their default action they end the
// process at once, and whatever it keeps in the temporary folder stays there. Caught, each one only
// writes a byte to a pipe; the program watches the pipe's read end on its UI thread and closes in
// order there (the window waits for a box operation, removes its private folders, and main returns).

// Installs the catching once for the whole process and returns the read end of its pipe, the same on
// every call (thread-safe). Call it early, before anything is made that must not be left behind. From
// then on the three signals stay caught for the life of the process (never reset to their default
// action), a handler may run on any thread, and system calls it interrupts are restarted where the
// system allows; a signal the process was started with ignored (nohup, a background job of a script)
// stays ignored. The read end is non-blocking and closed on exec; each signal adds a byte, and one that
// finds the pipe full adds none (the bytes waiting say the same). -1 when no pipe could be made: then
// the signals keep their default action.
int CatchStopSignals();

// Reads everything waiting in the pipe whose read end is readEnd (CatchStopSignals' result) without
// blocking. True when at least one stop signal came since the last drain; false otherwise and for -1.
bool DrainStopSignals(int readEnd);

}  // namespace platform::shell
