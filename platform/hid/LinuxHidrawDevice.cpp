#include "platform/hid/LinuxHidrawDevice.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace platform::hid {

namespace {
// The data bytes of one box report, as hidraw delivers them (without the report id).
constexpr size_t kDataSize = kReportSize - 1;
}  // namespace

LinuxHidrawDevice::LinuxHidrawDevice(int fd) : fd_(fd) {}

LinuxHidrawDevice::~LinuxHidrawDevice() {
  if (fd_ >= 0) ::close(fd_);
}

int LinuxHidrawDevice::Write(const uint8_t* data, size_t length) {
  // The box has no numbered reports: hidraw would send any other first byte as part of the data.
  if (data == nullptr || length != kReportSize || data[0] != 0) return EINVAL;
  ssize_t written;
  do {
    written = ::write(fd_, data, kReportSize);
  } while (written < 0 && errno == EINTR);
  if (written < 0) return errno;
  return static_cast<size_t>(written) == kReportSize ? kOk : EIO;
}

int LinuxHidrawDevice::Read(uint8_t* out, size_t capacity, int timeoutMs) {
  if (out == nullptr || capacity < kReportSize) return EINVAL;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (ready == 0) return kPending;
    if (p.revents & POLLNVAL) return EBADF;
    // Readable, hung up or in error: the read tells which. It does not block: a hung-up or failed
    // node answers at once, and one more byte than a report lets an over-long report show.
    uint8_t buffer[kDataSize + 1];
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        if (timeoutMs >= 0 && Clock::now() >= deadline) return kPending;
        continue;
      }
      return errno;
    }
    if (got == 0) return ENODEV;  // the device's end is closed: hidraw itself never reads 0 bytes
    if (static_cast<size_t>(got) != kDataSize) {
      std::memset(out, 0, kReportSize);
      return EMSGSIZE;
    }
    out[0] = 0;
    std::memcpy(out + 1, buffer, kDataSize);
    return kOk;
  }
}

}  // namespace platform::hid
