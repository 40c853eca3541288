#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::tcp {

// Results of TcpClient's calls.
enum TcpResult : int {
  TcpOk = 0,
  TcpResolveFailed = 1,  // the host name cannot be resolved
  TcpConnectFailed = 2,  // refused, unreachable, or the connect time-out passed
  TcpNotConnected = 3,
  TcpTimeout = 4,      // the read (or write) time-out passed without progress
  TcpClosed = 5,       // the peer closed the connection before the line ended
  TcpIoError = 6,      // the socket failed
  TcpLineTooLong = 7,  // no terminator within the length cap
  TcpSinkFailed = 8,   // the receiver of ReadUntilClose refused the bytes
  TcpStopped = 9,      // the stop check asked the client to give up
};

// A blocking TCP client over POSIX sockets with connect and read time-outs. Reads are buffered:
// ReadLine keeps what follows its terminator for the next read. Not thread-safe; one user at a time.
class TcpClient {
 public:
  // Transfer events of ReadUntilClose: begin (expected byte count, 0 when unknown), a chunk went
  // through (bytes so far), end (always after a begin, also on failure).
  struct WorkEvents {
    std::function<void(int64_t expected)> Begin;
    std::function<void(int64_t countSoFar)> Work;
    std::function<void()> End;
  };

  TcpClient() = default;
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;
  ~TcpClient();

  // Resolves host and connects to port within timeoutMs (each address tried in turn). Resolving the
  // name is not bounded here: it takes as long as the system's resolver does.
  int Connect(const std::string& host, uint16_t port, int timeoutMs);
  bool Connected() const { return fd_ >= 0; }
  // Closes the connection (also done by the destructor); drops buffered bytes.
  void Close();

  // Time-out of each wait for bytes (and for room to write), in milliseconds; 0 waits forever.
  void SetReadTimeout(int ms) { readTimeoutMs_ = ms; }
  int ReadTimeout() const { return readTimeoutMs_; }

  // Bounds of every later wait (connecting, room to write, bytes to read), besides its own time-out:
  // no wait goes past deadline (TcpTimeout then), however steadily bytes arrive before it; and stop,
  // when set, is asked at least every kStopCheckMs while the client waits, and a true answer ends the
  // wait at once with TcpStopped. stop is called on the thread that uses the client.
  static constexpr int kStopCheckMs = 100;
  void SetDeadline(std::chrono::steady_clock::time_point deadline) {
    deadline_ = deadline;
    hasDeadline_ = true;
  }
  void SetStopCheck(std::function<bool()> stop) { stop_ = std::move(stop); }

  int WriteAll(const void* data, size_t size);

  // Reads up to terminator and returns in line the bytes before it (the terminator is consumed, not
  // returned). Fails with TcpLineTooLong when the line would be longer than maxLength bytes.
  int ReadLine(const std::string& terminator, size_t maxLength, std::string& line);

  // Hands everything that follows to sink in large blocks until the peer closes the connection
  // (TcpOk). sink returns false to stop with TcpSinkFailed. Reports through Events.
  int ReadUntilClose(const std::function<bool(const uint8_t* data, size_t size)>& sink, int64_t expected);

  WorkEvents Events;

 private:
  // Waits for fd_ to become readable (events POLLIN) or writable; TcpOk, TcpTimeout, TcpStopped or
  // TcpIoError.
  int Wait(short events);
  // TcpStopped when the stop check says so, TcpTimeout past the deadline, TcpOk otherwise.
  int CheckBounds() const;
  // Waits for events on fd for at most timeoutMs (0: no time-out of its own) within the deadline,
  // asking the stop check meanwhile.
  int WaitOn(int fd, short events, int timeoutMs);
  // Connects one resolved address within timeoutMs; the socket, or -1 with result set.
  int ConnectOne(const void* addressInfo, int timeoutMs, int& result);
  // One recv into buffer_ after its used part; TcpOk with n bytes, TcpClosed on end of stream.
  int FillBuffer(size_t& n);

  int fd_ = -1;
  int readTimeoutMs_ = 0;
  std::chrono::steady_clock::time_point deadline_{};
  bool hasDeadline_ = false;
  std::function<bool()> stop_;
  std::vector<uint8_t> buffer_;  // received, not yet consumed bytes: [start_, buffer_.size())
  size_t start_ = 0;
};

}  // namespace platform::tcp
