#include "platform/shell/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::shell {
namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler reads it; set once before any handler is installed.
std::atomic<int> pipeWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free descriptor");

// Async-signal-safe: one write, errno as it was. A full pipe already holds a wake-up, so EAGAIN is
// no loss.
void OnStopSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(pipeWriteEnd.load(std::memory_order_relaxed), &byte, 1);
  errno = savedErrno;
}

// Moves fd above the standard streams: a program started with one of them closed would otherwise have
// the pipe stand in for it, and a warning written to its error output would read as a signal. The
// flags (non-blocking) travel with the open pipe; close-on-exec is set anew. -1 when it cannot.
int AboveStandardStreams(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  ::close(fd);
  return moved;
}

int Install() {
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
  const int readEnd = AboveStandardStreams(ends[0]);
  const int writeEnd = AboveStandardStreams(ends[1]);
  if (readEnd < 0 || writeEnd < 0) {
    if (readEnd >= 0) ::close(readEnd);
    if (writeEnd >= 0) ::close(writeEnd);
    return -1;
  }
  pipeWriteEnd.store(writeEnd);

  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // no SA_RESETHAND: a second signal is caught as the first
  for (const int number : kStopSignals) {
    struct sigaction current {};
    if (::sigaction(number, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
        current.sa_handler == SIG_IGN)
      continue;
    ::sigaction(number, &action, nullptr);
  }
  return readEnd;
}

}  // namespace

int CatchStopSignals() {
  static const int readEnd = Install();
  return readEnd;
}

bool DrainStopSignals(int readEnd) {
  if (readEnd < 0) return false;
  bool came = false;
  char buffer[64];
  for (;;) {
    const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
    if (got > 0) {
      came = true;
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    return came;  // EAGAIN: empty (the write end stays open, so there is no end of file)
  }
}

}  // namespace platform::shell
