// The catching of the stop signals, each case in a child process of its own (a death-test child):
// the catching is for the whole process and is never taken back. A failed check ends the child with a
// message, which the test then shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/shell/StopSignals.h"

namespace platform::shell {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::_Exit(1);
}

// The child starts as a program started from a desktop does: the stop signals at their default
// action and not blocked, whatever the test program was started with.
void DefaultStopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : kStopSignals) {
    signal(s, SIG_DFL);
    sigaddset(&set, s);
  }
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

int Waiting(int readEnd) {
  int bytes = -1;
  Check(ioctl(readEnd, FIONREAD, &bytes) == 0, "FIONREAD failed");
  return bytes;
}

// Each signal is caught (the process goes on), adds a byte and is drained. A signal that finds the
// pipe full neither blocks its handler (the process would hang here) nor changes the errno of the code
// it interrupted.
void CatchFillAndDrain() {
  DefaultStopSignals();
  const int readEnd = CatchStopSignals();
  Check(readEnd > STDERR_FILENO, "no pipe, or one standing in for a standard stream");
  Check(CatchStopSignals() == readEnd, "a second call gave another pipe");
  Check(!DrainStopSignals(readEnd), "an empty pipe read as a signal");
  for (const int s : kStopSignals) {
    Check(raise(s) == 0, "raise failed");
    Check(DrainStopSignals(readEnd), "a caught signal left nothing in the pipe");
    Check(!DrainStopSignals(readEnd), "one drain left bytes behind");
  }
  const int capacity = fcntl(readEnd, F_GETPIPE_SZ);
  Check(capacity > 0, "the pipe's size cannot be told");
  for (int i = 0; i < capacity + 16; ++i) raise(SIGTERM);
  const int full = Waiting(readEnd);
  errno = EDOM;
  raise(SIGINT);
  Check(errno == EDOM, "the handler changed errno");
  Check(Waiting(readEnd) == full, "the pipe was not full");
  Check(DrainStopSignals(readEnd), "a full pipe read as no signal");
  Check(Waiting(readEnd) == 0 && !DrainStopSignals(readEnd), "a full pipe was not drained whole");
  std::exit(0);
}

// A program started with SIGHUP ignored (nohup) keeps it ignored; the others are caught.
void IgnoredSignalStaysIgnored() {
  DefaultStopSignals();
  signal(SIGHUP, SIG_IGN);
  const int readEnd = CatchStopSignals();
  Check(readEnd >= 0, "no pipe");
  raise(SIGHUP);
  Check(!DrainStopSignals(readEnd), "an ignored SIGHUP was caught");
  raise(SIGTERM);
  Check(DrainStopSignals(readEnd), "SIGTERM was not caught");
  std::exit(0);
}

TEST(StopSignalsTest, EachSignalIsCaughtAndAFullPipeNeitherBlocksNorChangesErrno) {
  EXPECT_EXIT(CatchFillAndDrain(), ::testing::ExitedWithCode(0), "");
}

TEST(StopSignalsTest, ASignalIgnoredAtStartStaysIgnored) {
  EXPECT_EXIT(IgnoredSignalStaysIgnored(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform::shell
