#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/hid/HidDevice.h"

namespace platform::hid {

// One open hidraw node (or a stand-in such as a named pipe or a SOCK_SEQPACKET socket in tests).
// The box has no numbered reports, so hidraw takes a written report with its leading report id 0
// and hands read reports over without one: each read delivers the 64 data bytes, which Read places
// at out[1..64] with out[0] = 0.
class LinuxHidrawDevice : public HidDevice {
 public:
  // Takes ownership of fd and closes it on destruction.
  explicit LinuxHidrawDevice(int fd);
  ~LinuxHidrawDevice() override;
  LinuxHidrawDevice(const LinuxHidrawDevice&) = delete;
  LinuxHidrawDevice& operator=(const LinuxHidrawDevice&) = delete;

  // One write of the kReportSize bytes. kOk, EINVAL for another length or a report id other than 0,
  // EIO for a partial write, otherwise the errno of the write (ENODEV, EIO, EPIPE when the device is
  // gone).
  int Write(const uint8_t* data, size_t length) override;
  // Waits for one report (timeoutMs < 0 blocks, 0 polls, > 0 waits at most that long) and reads it.
  // kOk; kPending when none arrived in time; EINVAL when capacity < kReportSize; EMSGSIZE for a
  // report shorter or longer than the box's 64 data bytes (that report is dropped and out is zeroed);
  // ENODEV when the device's end was closed; otherwise the errno of the wait or the read (EIO for
  // a hidraw device that was unplugged).
  int Read(uint8_t* out, size_t capacity, int timeoutMs) override;

 private:
  int fd_;
};

}  // namespace platform::hid
