/*
 * Moves bytes over one TCP connection whose socket is non-blocking: when send or recv reports
 * EAGAIN, the code waits in poll through WaitOn, which applies time-out, deadline and stop check
 * in one place. Connect must succeed first; without a socket the reading and writing calls answer
 * TcpNotConnected. ReadLine takes its lines out of buffer_, which FillBuffer refills, while
 * ReadUntilClose first hands over what is left there and then receives into a block of its own.
 */
#include "platform/tcp/TcpClient.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform::tcp {
namespace {

constexpr size_t ReadChunk = 256 * 1024;

}  // namespace

TcpClient::~TcpClient() {
  Close();
}

// Does no harm when already closed. Connect starts here, so the buffer has to go too: bytes left
// from the old connection would otherwise be read as the new one's. Time-out, deadline and stop
// check stay set.
void TcpClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  start_ = 0;
}

int TcpClient::ConnectOne(const void* addressInfo, int timeoutMs, int& result) {
  const auto* ai = static_cast<const addrinfo*>(addressInfo);
  result = TcpConnectFailed;
  int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
  if (fd < 0) return -1;
  int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
  // A non-blocking connect usually reports EINPROGRESS. The socket turns writable on failure as
  // well as on success, so SO_ERROR has to tell whether the connection stands.
  if (rc != 0 && errno == EINPROGRESS) {
    const int waited = WaitOn(fd, POLLOUT, timeoutMs);
    int err = 0;
    socklen_t len = sizeof err;
    if (waited == TcpOk && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) {
      rc = 0;
    } else {
      if (waited == TcpStopped) result = TcpStopped;
      rc = -1;
    }
  }
  if (rc != 0) {
    ::close(fd);
    return -1;
  }
  result = TcpOk;
  return fd;
}

int TcpClient::Connect(const std::string& host, uint16_t port, int timeoutMs) {
  Close();
  if (stop_ && stop_()) return TcpStopped;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) return TcpResolveFailed;
  int result = TcpConnectFailed;
  // The first address that connects ends the loop, and so does a stop; a refusal or time-out moves
  // on to the next. Each address gets the full timeoutMs, so two silent ones at 5000 can take 10
  // seconds.
  for (const addrinfo* ai = list; ai && fd_ < 0 && result != TcpStopped; ai = ai->ai_next)
    fd_ = ConnectOne(ai, timeoutMs, result);
  ::freeaddrinfo(list);
  if (fd_ < 0) return result == TcpStopped ? TcpStopped : TcpConnectFailed;
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return TcpOk;
}

int TcpClient::Wait(short events) {
  return WaitOn(fd_, events, readTimeoutMs_);
}

int TcpClient::CheckBounds() const {
  if (stop_ && stop_()) return TcpStopped;
  if (hasDeadline_ && std::chrono::steady_clock::now() >= deadline_) return TcpTimeout;
  return TcpOk;
}

int TcpClient::WaitOn(int fd, short events, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // Taken once, so that stop-check wake-ups and interrupted polls use up the time-out instead of
  // restarting it. With timeoutMs 5000, a deadline 80 ms away and a stop check, the slice is
  // min(5000, 80, 100) = 80.
  const Clock::time_point start = Clock::now();
  for (;;) {
    if (stop_ && stop_()) return TcpStopped;
    // The wait ends at the nearer of its own time-out and the deadline; with a stop check it wakes up
    // in between to ask it.
    long long sliceMs = -1;  // no bound
    const Clock::time_point now = Clock::now();
    if (timeoutMs > 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            start + std::chrono::milliseconds(timeoutMs) - now)
                            .count();
      if (left <= 0) return TcpTimeout;
      sliceMs = left;
    }
    if (hasDeadline_) {
      // Rounded up, so that a wait never ends a little before the deadline and spins.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - now).count();
      if (left <= 0) return TcpTimeout;
      sliceMs = sliceMs < 0 ? left : std::min(sliceMs, static_cast<long long>(left));
    }
    if (stop_) sliceMs = sliceMs < 0 ? kStopCheckMs : std::min(sliceMs, static_cast<long long>(kStopCheckMs));
    pollfd p{fd, events, 0};
    const int rc = ::poll(&p, 1, static_cast<int>(sliceMs));
    // Also reached on POLLERR or POLLHUP; the caller's next socket call then brings out the actual
    // error.
    if (rc > 0) return TcpOk;
    if (rc < 0 && errno != EINTR) return TcpIoError;
  }
}

int TcpClient::WriteAll(const void* data, size_t size) {
  if (fd_ < 0) return TcpNotConnected;
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // A peer that takes the bytes as fast as they come never makes the loop wait.
    if (int rc = CheckBounds(); rc != TcpOk) return rc;
    // May take only part of the bytes, hence the advance below. Without MSG_NOSIGNAL, writing to a
    // connection the peer has broken would raise SIGPIPE, which ends the process by default.
    ssize_t n = ::send(fd_, p, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return TcpIoError;
      if (int rc = Wait(POLLOUT); rc != TcpOk) return rc;
      continue;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return TcpOk;
}

// On failure the buffer shrinks back to its used part, so the zero-filled growth is not mistaken
// for received data and an unfinished line survives a time-out for a later ReadLine.
int TcpClient::FillBuffer(size_t& n) {
  n = 0;
  if (fd_ < 0) return TcpNotConnected;
  // Drop consumed bytes before growing.
  if (start_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  const size_t used = buffer_.size();
  buffer_.resize(used + ReadChunk);
  for (;;) {
    ssize_t got = ::recv(fd_, buffer_.data() + used, ReadChunk, 0);
    if (got > 0) {
      buffer_.resize(used + static_cast<size_t>(got));
      n = static_cast<size_t>(got);
      return TcpOk;
    }
    if (got == 0) {
      buffer_.resize(used);
      return TcpClosed;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      buffer_.resize(used);
      return TcpIoError;
    }
    if (int rc = Wait(POLLIN); rc != TcpOk) {
      buffer_.resize(used);
      return rc;
    }
  }
}

int TcpClient::ReadLine(const std::string& terminator, size_t maxLength, std::string& line) {
  line.clear();
  if (fd_ < 0) return TcpNotConnected;
  if (terminator.empty()) return TcpIoError;
  size_t searchFrom = 0;  // offset from start_ where the terminator may still begin
  for (;;) {
    const std::string_view pending(reinterpret_cast<const char*>(buffer_.data()) + start_,
                                   buffer_.size() - start_);
    const size_t at = pending.find(terminator, searchFrom);
    if (at != std::string_view::npos) {
      if (at > maxLength) return TcpLineTooLong;
      line.assign(pending.data(), at);
      start_ += at + terminator.size();
      return TcpOk;
    }
    // With maxLength 10 and a two-byte terminator, 12 bytes without a match rule out every start
    // from 0 to 10; with 11 bytes it could still begin at 10.
    if (pending.size() >= maxLength + terminator.size()) return TcpLineTooLong;
    // Finds a terminator split between two receives: with 10 bytes pending and a two-byte
    // terminator, the search resumes at 9. The offset survives FillBuffer because start_ moves
    // together with the bytes.
    searchFrom = pending.size() >= terminator.size() ? pending.size() - terminator.size() + 1 : 0;
    size_t n;
    if (int rc = FillBuffer(n); rc != TcpOk) return rc;
  }
}

int TcpClient::ReadUntilClose(const std::function<bool(const uint8_t*, size_t)>& sink, int64_t expected) {
  if (fd_ < 0) return TcpNotConnected;
  if (Events.Begin) Events.Begin(expected);
  int64_t total = 0;
  int result = TcpOk;
  // What ReadLine read ahead goes first.
  if (start_ < buffer_.size()) {
    const size_t n = buffer_.size() - start_;
    if (!sink(buffer_.data() + start_, n)) result = TcpSinkFailed;
    // Bytes read ahead count too: 300 of them and then a receive of 1000 give Work(300) and
    // Work(1300).
    total += static_cast<int64_t>(n);
    if (result == TcpOk && Events.Work) Events.Work(total);
  }
  buffer_.clear();
  start_ = 0;
  std::vector<uint8_t> chunk(ReadChunk);
  while (result == TcpOk) {
    // A peer that sends without pause never makes the loop wait.
    if (result = CheckBounds(); result != TcpOk) break;
    ssize_t got = ::recv(fd_, chunk.data(), chunk.size(), 0);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        result = Wait(POLLIN);
        continue;
      }
      result = TcpIoError;
      break;
    }
    if (!sink(chunk.data(), static_cast<size_t>(got))) {
      result = TcpSinkFailed;
      break;
    }
    total += got;
    if (Events.Work) Events.Work(total);
  }
  if (Events.End) Events.End();
  return result;
}

}  // namespace platform::tcp
